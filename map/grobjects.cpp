#include "map/grobjects.h"

namespace corvix {

int TGrObjects::Count() const
{
    return devices_.Count() + lines_.Count() + labels_.Count();
}

TGrObject* TGrObjects::Get(int i) const
{
    const int d = devices_.Count();
    const int l = lines_.Count();
    if (i < d)
        return devices_.Get(i);
    if (i < d + l)
        return lines_.Get(i - d);
    return labels_.Get(i - d - l);
}

TGrObject* TGrObjects::Add(std::unique_ptr<TGrObject> object)
{
    if (auto* device = dynamic_cast<TDevice*>(object.get())) {
        object.release();
        return devices_.Add(std::unique_ptr<TDevice>(device));
    }
    if (auto* line = dynamic_cast<TPolyLine*>(object.get())) {
        object.release();
        return lines_.Add(std::unique_ptr<TPolyLine>(line));
    }
    if (auto* label = dynamic_cast<TGrLabel*>(object.get())) {
        object.release();
        return labels_.Add(std::unique_ptr<TGrLabel>(label));
    }
    return nullptr; // no other kind of map object exists
}

bool TGrObjects::SelectionExist() const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (Get(i)->Selected)
            return true;
    return false;
}

void TGrObjects::ClearSelected() const
{
    for (int i = 0, n = Count(); i < n; ++i)
        Get(i)->SetSelected(false);
}

void TGrObjects::SelectObject(const TGrObject* object) const
{
    for (int i = 0, n = Count(); i < n; ++i) {
        TGrObject* o = Get(i);
        o->SetSelected(o == object);
    }
}

void TGrObjects::FreeItems() const
{
    devices_.Clear();
    lines_.Clear();
    labels_.Clear();
}

std::unique_ptr<TDevice> TGrObjects::ExtractDevice(TDevice* device) const
{
    for (const auto& line : lines_)
        for (TNode& node : line->Nodes)
            if (node.AttachedDevice == device)
                node.AttachedDevice = nullptr;
    return devices_.ExtractDevice(device);
}

std::vector<TPolyLine*> SelectedLines(const TLines& lines)
{
    std::vector<TPolyLine*> out;
    for (const auto& l : lines)
        if (l->Selected)
            out.push_back(l.get());
    return out;
}

std::vector<TGrLabel*> SelectedGrLabels(const TGrLabels& labels)
{
    std::vector<TGrLabel*> out;
    for (const auto& l : labels)
        if (l->Selected)
            out.push_back(l.get());
    return out;
}

int CountSelectedDevices(const TDevices& devices)
{
    int n = 0;
    for (const auto& d : devices)
        n += d->Selected ? 1 : 0;
    return n;
}

TDevice* FirstSelectedDevice(const TDevices& devices)
{
    for (const auto& d : devices)
        if (d->Selected)
            return d.get();
    return nullptr;
}

} // namespace corvix
