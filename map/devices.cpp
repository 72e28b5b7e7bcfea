#include "map/device.h"

#include "core/checkpoint.h"

#include <algorithm>

namespace corvix {

TDevice* TDevices::Add(std::unique_ptr<TDevice> device)
{
    if (!device->Appearance)
        device->Appearance = appearance_;
    return TObjectList<TDevice>::Add(std::move(device));
}

void TDevices::SortById()
{
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
}

TDevice* TDevices::FindById(int id) const
{
    const auto it = std::lower_bound(items_.begin(), items_.end(), id,
                                     [](const auto& d, int value) { return d->Id < value; });
    return it != items_.end() && (*it)->Id == id ? it->get() : nullptr;
}

void TDevices::NormalizeIds()
{
    Checkpoint("DU.TD.NormalizeIds");
    IdsChanged = false;
    if (items_.empty())
        return;
    const int largest = (*std::max_element(items_.begin(), items_.end(),
                                           [](const auto& a, const auto& b) { return a->Id < b->Id; }))->Id;
    if (largest < MaxId)
        NextDeviceId = std::max(NextDeviceId, largest + 1);
    for (const auto& d : items_)
        if (d->Id == -1) {
            d->Id = NewId();
            IdsChanged = true;
        }
    SortById();
    bool renumbered = false;
    for (size_t k = 0; k + 1 < items_.size(); ++k)
        if (items_[k]->Id == items_[k + 1]->Id) {
            items_[k]->Id = NewId();
            renumbered = true;
        }
    if (renumbered) {
        IdsChanged = true;
        SortById();
    }
}

std::unique_ptr<TDevice> TDevices::ExtractDevice(TDevice* device)
{
    const int index = IndexOf(device);
    if (index < 0)
        return nullptr;
    for (const auto& d : items_) {
        auto& bound = d->BoundDevices;
        bound.erase(std::remove(bound.begin(), bound.end(), device), bound.end());
    }
    return Extract(index);
}

void TDevices::ToggleBinding(TDevice& device, TDevice& other)
{
    if (&device == &other)
        return;
    auto& list = device.BoundDevices;
    const auto it = std::find(list.begin(), list.end(), &other);
    const bool remove = it != list.end();
    auto apply = [remove](std::vector<TDevice*>& bound, TDevice* d) {
        const auto at = std::find(bound.begin(), bound.end(), d);
        if (remove && at != bound.end())
            bound.erase(at);
        else if (!remove && at == bound.end())
            bound.push_back(d);
    };
    apply(list, &other);
    if (other.IsBindType())
        apply(other.BoundDevices, &device);
}

void TDevices::UpdateShownAsBound()
{
    TDevice* only = nullptr;
    int selected = 0;
    for (const auto& d : items_)
        if (d->Selected) {
            ++selected;
            only = d.get();
        }
    const bool show = selected == 1 && only->IsBindType();
    for (const auto& d : items_)
        d->View.ShownAsBound = show && std::find(only->BoundDevices.begin(), only->BoundDevices.end(), d.get()) !=
                                      only->BoundDevices.end();
}

} // namespace corvix
