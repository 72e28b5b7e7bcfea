#include "shell/window/windownotify.h"

#include "core/checkpoint.h"
#include "map/device.h"
#include "map/maps.h"
#include "shell/window/messagenotify.h"

namespace corvix {

TWindowNotifyPresenter::TWindowNotifyPresenter(TNotificationConfig& config, QObject* parent)
    : QObject(parent), config_(config)
{
}

TWindowNotifyPresenter::~TWindowNotifyPresenter() { Close(); }

void TWindowNotifyPresenter::ShowMessages(const QString& title, const std::vector<TMessageItem>& items)
{
    Checkpoint("MNU.DMNDoMessageNotify");
    if (closed_)
        return;
    title_ = title;
    items_ = items;
    Show([](const TMap*) { return true; }, false);
}

void TWindowNotifyPresenter::Update(const TMap* currentMap)
{
    Checkpoint("MNU.UUpdate");
    if (closed_ || !window_)
        return;
    Show([currentMap](const TMap* map) { return map == currentMap; }, true);
}

void TWindowNotifyPresenter::Show(const std::function<bool(const TMap*)>& mapShown, bool keepPlace)
{
    if (window_) {
        window_->ItemClicked = {};
        if (keepPlace)
            window_->close(); // the new window takes the place this one has now
        delete window_.data();
    }
    // Looked up by identifiers each time: the device may be gone.
    const auto stateOf = [mapShown](const TMessageItem& item) {
        const TMap* map = Maps().Find(item.MapId);
        const TDevice* device = map && mapShown(map) ? map->Devices.FindById(item.DeviceId) : nullptr;
        if (!device)
            return TMessageNotificationForm::TDeviceState::Gone;
        return device->Status.Alive ? TMessageNotificationForm::TDeviceState::Up
                                    : TMessageNotificationForm::TDeviceState::Down;
    };
    window_ = new TMessageNotificationForm(title_, items_, &config_, stateOf);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->ItemClicked = [this](const TMessageItem& item) {
        if (!closed_ && OnItemClicked)
            OnItemClicked(item);
    };
    window_->show();
}

void TWindowNotifyPresenter::PlaySound(const QString& fileName)
{
    if (!closed_)
        sound_.Play(fileName);
}

void TWindowNotifyPresenter::AnimateTrayIcon()
{
    if (!closed_ && OnAnimateTray)
        OnAnimateTray();
}

void TWindowNotifyPresenter::Close()
{
    closed_ = true;
    if (window_) {
        window_->ItemClicked = {};
        window_->close();
    } // remembers its place, then deletes itself
}

} // namespace corvix
