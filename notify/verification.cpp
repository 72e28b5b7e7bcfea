#include "notify/verification.h"

#include "core/checkpoint.h"
#include "map/device.h"
#include "map/devicetypes.h"
#include "map/maps.h"
#include "notify/rules.h"

#include <algorithm>

namespace corvix {
namespace {

TNotification* FirstFor(const std::vector<TNotification*>& rules, bool wakesUp)
{
    for (TNotification* rule : rules)
        if (rule->WhenWakesUp == wakesUp)
            return rule;
    return nullptr;
}

} // namespace

TNotification* MatchingRule(const TDevice& device)
{
    if (TNotification* rule = FirstFor(device.Notify.Rules, device.Status.Alive))
        return rule;
    return device.DeviceType ? FirstFor(device.DeviceType->Rules, device.Status.Alive) : nullptr;
}

void ProcessDevice(TDevice& device)
{
    Checkpoint("NU.PDProcessDevice");
    TNotification* rule = MatchingRule(device);
    if (!rule) {
        if (device.Status.Phase == 2 || device.Status.Phase == 3)
            device.Status.Phase = 1;
        return;
    }
    if (!rule->Notify) {
        device.Status.Phase = 1;
        return;
    }
    const bool verify = rule->Verify && !device.IsBindType();
    if (verify && device.Status.Phase == 2) {
        ++device.Status.VerifyCounter;
        if (device.Status.VerifyCounter < rule->VerifyCount)
            return;
    } else if (verify && device.Status.Phase == 1) {
        device.Status.Phase = 2;
        device.Status.VerifyCounter = 0;
        return;
    }
    device.Status.Phase = 3;
    device.Notify.PendingRule = rule;
}

bool HasNotification(const TDevice& device)
{
    return !device.Notify.Rules.empty() || device.Notify.PendingRule != nullptr ||
           (device.DeviceType && !device.DeviceType->Rules.empty());
}

std::vector<TDueDevice> CollectDueDevicesWithMaps(const TMaps& maps)
{
    std::vector<TDueDevice> due;
    for (const auto& map : maps)
        for (const auto& device : map->Devices)
            if (device->Status.Phase == 3 && device->Notify.PendingRule)
                due.push_back({map.get(), device.get()});
    std::stable_sort(due.begin(), due.end(), [](const TDueDevice& a, const TDueDevice& b) {
        return a.Device->Notify.PendingRule->Index < b.Device->Notify.PendingRule->Index;
    });
    return due;
}

std::vector<TDevice*> CollectDueDevices(const TMaps& maps)
{
    std::vector<TDevice*> due;
    for (const TDueDevice& d : CollectDueDevicesWithMaps(maps))
        due.push_back(d.Device);
    return due;
}

} // namespace corvix
