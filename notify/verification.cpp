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
    if (TNotification* rule = FirstFor(device.Rules, device.Alive))
        return rule;
    return device.DeviceType ? FirstFor(device.DeviceType->Rules, device.Alive) : nullptr;
}

void ProcessDevice(TDevice& device)
{
    Checkpoint("NU.PDProcessDevice");
    TNotification* rule = MatchingRule(device);
    if (!rule) {
        if (device.Phase == 2 || device.Phase == 3)
            device.Phase = 1;
        return;
    }
    if (!rule->Notify) {
        device.Phase = 1;
        return;
    }
    const bool verify = rule->Verify && !device.IsBindType();
    if (verify && device.Phase == 2) {
        ++device.VerifyCounter;
        if (device.VerifyCounter < rule->VerifyCount)
            return;
    } else if (verify && device.Phase == 1) {
        device.Phase = 2;
        device.VerifyCounter = 0;
        return;
    }
    device.Phase = 3;
    device.PendingRule = rule;
}

bool HasNotification(const TDevice& device)
{
    return !device.Rules.empty() || device.PendingRule != nullptr ||
           (device.DeviceType && !device.DeviceType->Rules.empty());
}

std::vector<TDevice*> CollectDueDevices(const TMaps& maps)
{
    std::vector<TDevice*> due;
    for (const auto& map : maps)
        for (const auto& device : map->Devices)
            if (device->Phase == 3 && device->PendingRule)
                due.push_back(device.get());
    std::stable_sort(due.begin(), due.end(),
                     [](const TDevice* a, const TDevice* b) { return a->PendingRule->Index < b->PendingRule->Index; });
    return due;
}

} // namespace corvix
