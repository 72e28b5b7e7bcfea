#include "monitor/monitorcycle.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/strholder.h"
#include "map/devicetypes.h"
#include "map/maps.h"

#include <algorithm>

namespace corvix {
namespace {

// Without a notification module: a changed device settles at once (no rule
// matches), and only rules attached to the device or its type count.
class TNoNotifications : public INotificationDispatch {
public:
    void Process(TDevice& device) override { device.Status.Phase = 1; }
    void DoNotify() override {}
    bool HasNotification(const TDevice& device) const override
    {
        return !device.Notify.Rules.empty() || device.Notify.PendingRule != nullptr ||
               (device.DeviceType && !device.DeviceType->Rules.empty());
    }
};

} // namespace

TMonitor::TMonitor(TMaps& maps, std::function<TMap*()> currentMap, QObject* parent)
    : TMonitor(maps, std::move(currentMap), SystemClock(), parent)
{
}

TMonitor::TMonitor(TMaps& maps, std::function<TMap*()> currentMap, IClock& clock, QObject* parent)
    : QObject(parent), maps_(maps), currentMap_(std::move(currentMap)),
      defaultNotifications_(std::make_unique<TNoNotifications>()),
      notifications_(defaultNotifications_.get()), clock_(clock),
      timer1_(clock.CreateTimer(IClock::TimerKind::Periodic, [this] { Timer1Timer(); }))
{
}

TMonitor::~TMonitor() = default;

void TMonitor::SetNotifications(INotificationDispatch* dispatch)
{
    notifications_ = dispatch ? dispatch : defaultNotifications_.get();
}

void TMonitor::AddObserver(IMonitorObserver* observer)
{
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TMonitor::RemoveObserver(IMonitorObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

TMap* TMonitor::FindMap(int mapId) const { return maps_.Find(mapId); }

bool TMonitor::HasNotification(const TDevice& device) const
{
    return notifications_->HasNotification(device);
}

bool TMonitor::AnyDeviceInPhase(unsigned char phase) const
{
    for (const auto& map : maps_)
        for (const auto& device : map->Devices)
            if (device->Status.Phase == phase)
                return true;
    return false;
}

void TMonitor::Timer1Timer()
{
    Checkpoint("M.TTMF.Timer1Timer");
    if (!host_->NotReady() && pingCount_ == 0)
        PingAll(true, PingPeriodic, settings_.EcomonyPingMode);
}

void TMonitor::PingTotally()
{
    Checkpoint("M.TTMF.PingTotally");
    if (pingCount_ == 0)
        PingAll(true, PingPeriodic, false);
}

void TMonitor::PingNow()
{
    Checkpoint("M.TTMF.actPingExecute");
    if (!host_->NotReady() && pingCount_ == 0)
        PingAll(false, PingPeriodic, false);
}

void TMonitor::CollectRequests(TMap& map, bool current, PingKind kind, bool economy,
                               std::vector<std::unique_ptr<TPingInfo>>& infos)
{
    const bool exporting = settings_.ExportToBitmap || settings_.ExportToGif;
    for (const auto& owned : map.Devices) {
        TDevice& device = *owned;
        const bool notified = HasNotification(device);
        // A periodic cycle checks every device of every loaded map: the
        // history and the metrics speak for all of them.
        const bool chosen = kind == PingPeriodic   ? true
                            : kind == PingSelected ? device.Selected && current
                                                   : device.Status.Phase == 2;
        if (!chosen)
            continue;
        if (economy && host_->Minimized() && !notified && !exporting)
            continue;

        if (device.IsCheckable() && device.DeviceType->PluginMissing()) {
            if (MarkUnchecked(device))
                uncheckedChanged_ = true;
        } else if (device.IsCheckable()) {
            auto info = std::make_unique<TPingInfo>();
            info->Plugin = device.DeviceType ? device.DeviceType->Plugin : nullptr;
            info->Address = device.Address;
            if (info->Plugin) {
                info->Port = device.Port;
                info->UserName = device.UserName;
                info->Password = device.Password;
                info->Params = device.Params;
            }
            info->FeedBacks.push_back({map.MapId, device.Id, -1});
            infos.push_back(std::move(info));
        }

        const bool extraKind = kind == PingPeriodic || (kind == PingSelected && device.Selected);
        if (current && device.HasExtraAddresses() && !device.Status.Suspended && extraKind) {
            for (int k = 0; k < device.ExtraAddresses.Count(); ++k) {
                const QString& address = device.ExtraAddresses[k]->Address;
                if (address.isEmpty())
                    continue;
                auto info = std::make_unique<TPingInfo>();
                info->Address = address;
                info->FeedBacks.push_back({map.MapId, device.Id, k});
                infos.push_back(std::move(info));
            }
        }
    }
}

bool TMonitor::MarkUnchecked(TDevice& device)
{
    const QString name = device.DeviceType->PluginName.trimmed();
    const QString text = QStringLiteral("Not checked: the plug-in %1 is not loaded").arg(name);
    const QString key = name.toCaseFolded();
    if (!missingPluginsReported_.contains(key)) {
        missingPluginsReported_.insert(key);
        AddError(QStringLiteral("The plug-in %1 is not loaded: devices of the type \"%2\" are not checked.")
                     .arg(name, device.DeviceType->Name));
    }
    // No verdict will come: the device leaves the verification phases.
    device.Status.Phase = 1;
    const bool changed = device.Status.Alive || device.Status.Text != text;
    device.Status.Alive = false;
    device.Status.Text = text;
    return changed;
}

void TMonitor::PingAll(bool checkPaused, PingKind kind, bool economy)
{
    Checkpoint("M.TTMF.PingAll");
    if (host_->Closing() || (checkPaused && paused_))
        return;
    timer1_->Stop();
    std::vector<std::unique_ptr<TPingInfo>> collected;
    TMap* current = currentMap_ ? currentMap_() : nullptr;
    uncheckedChanged_ = false;
    for (const auto& map : maps_)
        CollectRequests(*map, map.get() == current, kind, economy, collected);
    if (uncheckedChanged_)
        host_->RepaintMapView();
    TPingInfos infos;
    infos.AddAll(std::move(collected));

    const int n = infos.Count();
    if (n > 0 && dispatcher_) {
        if (pingCount_ == 0 && kind != PingVerify)
            cycleStartMs_ = clock_.NowMs();
        IncPingCount(n);
        dispatcher_->MultyPing(infos);
    }
    timer1_->Start(std::max(1, settings_.PingPeriod) * 1000);
    lastPingMs_ = clock_.NowMs();
}

void TMonitor::IncPingCount(int n)
{
    Checkpoint("M.TTMF.IncPingCount");
    if (n <= 0)
        return;
    const bool wasIdle = pingCount_ == 0;
    pingCount_ += n;
    if (wasIdle) {
        host_->ShowStatus(GetItem(QStringLiteral("Pinging")));
        host_->UpdateTrayIcon();
    }
}

void TMonitor::DecPingCount(bool isError, std::unique_ptr<TPingInfo> info, const QString& text, bool alive)
{
    Checkpoint("M.TTMF.DecPingCount");
    if (host_->NotReady())
        return;
    if (isError) {
        AddError(text);
        pingCount_ = 0;
        host_->Reset(false);
    } else if (info) {
        TMap* current = currentMap_ ? currentMap_() : nullptr;
        const bool visible = !host_->Minimized();
        bool locked = false;
        auto redraw = [&](auto&& paint) {
            if (!locked) {
                host_->LockCanvas();
                locked = true;
            }
            paint();
        };
        for (const TFeedBack& feedback : info->FeedBacks) {
            TMap* map = FindMap(feedback.MapId);
            TDevice* device = map ? map->Devices.FindById(feedback.DeviceId) : nullptr;
            if (!device)
                continue;
            if (feedback.AddressIndex < 0) {
                const bool changed = device->Status.Alive != alive;
                device->Status.Alive = alive;
                device->Status.Text = text;
                for (IMonitorObserver* observer : observers_)
                    observer->DeviceChecked(*map, *device, *info, alive, text);
                if (changed && visible && map == current)
                    redraw([&] { host_->RedrawDevice(*map, *device); });
                if ((device->Status.Phase == 2 && !changed) || (device->Status.Phase == 1 && changed))
                    notifications_->Process(*device);
                else if (device->Status.Phase == 0 || device->Status.Phase == 2)
                    device->Status.Phase = 1;
            } else {
                const int k = feedback.AddressIndex;
                if (k >= device->ExtraAddresses.Count())
                    continue;
                TAddress& extra = *device->ExtraAddresses[k];
                if (extra.Address != info->Address)
                    continue; // edited while the check ran
                const bool changed = extra.Alive != alive;
                extra.Alive = alive;
                extra.StatusText = text;
                if (changed && visible && map == current)
                    redraw([&] { host_->RedrawExtraAddress(*map, *device, k); });
            }
        }
        if (locked)
            host_->UnlockCanvas();
    }
    if (--pingCount_ <= 0) {
        pingCount_ = 0;
        OnPingComplete();
    }
}

void TMonitor::OnPingComplete()
{
    Checkpoint("M.TTMF.OnPingComplete");
    host_->UpdateTrayIcon();
    for (const auto& map : maps_)
        UpdateBoundDevices(*map, true);
    host_->RepaintMapView();
    if (AnyDeviceInPhase(2)) {
        PingAll(false, PingVerify, false);
        return;
    }
    host_->Reset(pingCount_ > 0);
    host_->DoPeriodicallyExport();
    notifications_->DoNotify();
    if (cycleStartMs_ >= 0) {
        const qint64 duration = clock_.NowMs() - cycleStartMs_;
        cycleStartMs_ = -1;
        for (IMonitorObserver* observer : observers_)
            observer->CycleCompleted(duration);
    }
}

void TMonitor::UpdateBoundDevices(TMap& map, bool notify)
{
    Checkpoint("M.TTMF.UpdateBoundDevices");
    for (const auto& device : map.Devices)
        device->Status.Visited = 0;
    enum class Result { Down, Up, Undetermined };
    std::vector<TDevice*> component;
    std::vector<TDevice*> stack;
    for (const auto& owned : map.Devices) {
        TDevice* start = owned.get();
        if (!start->IsBindType() || start->Status.Visited)
            continue;
        component.clear();
        stack.assign(1, start);
        start->Status.Visited = 1;
        Result result = Result::Down;
        // An explicit stack: long chains of bound devices cannot overflow the call stack.
        while (!stack.empty()) {
            TDevice* device = stack.back();
            stack.pop_back();
            component.push_back(device);
            for (TDevice* bound : device->BoundDevices) {
                if (!bound)
                    continue;
                if (bound->IsBindType()) {
                    if (!bound->Status.Visited) {
                        bound->Status.Visited = 1;
                        stack.push_back(bound);
                    }
                    continue;
                }
                if (result == Result::Undetermined)
                    continue;
                if (bound->Status.Phase == 0 || bound->Status.Phase == 2)
                    result = Result::Undetermined;
                else if (bound->Status.Alive)
                    result = Result::Up;
            }
        }
        if (result == Result::Undetermined)
            continue;
        const bool up = result == Result::Up;
        for (TDevice* device : component) {
            if (device->Status.Alive == up)
                continue;
            device->Status.Alive = up;
            if (notify && !device->Status.Suspended)
                notifications_->Process(*device);
        }
    }
}

void TMonitor::IncExecuteCount()
{
    if (host_->Closing())
        return;
    ++executeCount_;
    host_->ShowStatus(GetItem(QStringLiteral("Executing")));
}

void TMonitor::DecExecuteCount()
{
    if (host_->Closing())
        return;
    if (executeCount_-- == 1)
        host_->Reset(pingCount_ > 0);
}

void TMonitor::SetPaused(bool paused)
{
    paused_ = paused;
    host_->UpdateTrayIcon();
}

void TMonitor::SuspendSelected()
{
    Checkpoint("M.TTMF.actSuspendExecute");
    TMap* current = currentMap_ ? currentMap_() : nullptr;
    if (!current)
        return;
    for (const auto& device : current->Devices)
        if (device->Selected && device->IsPolled())
            device->Status.Suspended = true;
    host_->RepaintMapView();
}

void TMonitor::ResumeSelected()
{
    Checkpoint("M.TTMF.actResumeExecute");
    TMap* current = currentMap_ ? currentMap_() : nullptr;
    if (!current)
        return;
    for (const auto& device : current->Devices)
        if (device->Selected)
            device->Status.Suspended = false;
    PingAll(true, PingSelected, false);
    host_->RepaintMapView();
}

qint64 TMonitor::RemainingMs() const
{
    const qint64 period = qint64(std::max(1, settings_.PingPeriod)) * 1000;
    if (lastPingMs_ < 0 || paused_)
        return period;
    const qint64 left = lastPingMs_ + period - clock_.NowMs();
    return left > 0 ? left : period;
}

QString TMonitor::FormatCountdown(qint64 ms)
{
    const qint64 seconds = (ms + 999) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TMonitor::Counts() const
{
    TMap* current = currentMap_ ? currentMap_() : nullptr;
    if (!current)
        return QStringLiteral("0/0/0");
    int pingable = 0, up = 0;
    for (const auto& device : current->Devices) {
        if (device->IsCheckable()) {
            ++pingable;
            if (device->Status.Alive)
                ++up;
        }
    }
    return QStringLiteral("%1/%2/%3").arg(up).arg(pingable).arg(current->Devices.Count());
}

} // namespace corvix
