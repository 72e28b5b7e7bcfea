#include "notify/rulelist.h"

#include "core/checkpoint.h"
#include "map/device.h"
#include "map/devicetypes.h"
#include "map/maps.h"

#include <algorithm>
#include <utility>

namespace corvix {

TNotifications::TNotifications(TScopeSource scope) : scope_(std::move(scope)) {}

TNotifications::~TNotifications() { UnlinkAll(); }

TNotification* TNotifications::Add(std::unique_ptr<TNotification> rule)
{
    rules_.push_back(std::move(rule));
    return rules_.back().get();
}

TNotification* TNotifications::Insert(int index, std::unique_ptr<TNotification> rule)
{
    index = std::clamp(index, 0, Count());
    return rules_.insert(rules_.begin() + index, std::move(rule))->get();
}

void TNotifications::SortNotifications()
{
    Checkpoint("NU.SNSortNotifications");
    std::stable_partition(rules_.begin(), rules_.end(), [](const auto& rule) { return rule->ForDevice; });
    for (int i = 0; i < Count(); ++i)
        rules_[std::size_t(i)]->Index = i;
}

int TNotifications::FindNotification(const TDevice* device, const TGroup* type, bool wakesUp)
{
    const auto find = [wakesUp](const std::vector<TNotification*>& rules) {
        for (std::size_t i = 0; i < rules.size(); ++i)
            if (rules[i]->WhenWakesUp == wakesUp)
                return int(i);
        return -1;
    };
    if (device) {
        const int i = find(device->Notify.Rules);
        if (i >= 0)
            return i;
    }
    return type ? find(type->Rules) : -1;
}

void TNotifications::LinkNotifications()
{
    Checkpoint("NU.LNLinkNotifications");
    const TRuleScope scope = scope_();
    if (scope.Maps)
        for (const auto& map : *scope.Maps)
            for (const auto& device : map->Devices) {
                device->Notify.Rules.clear();
                device->Notify.PendingRule = nullptr;
                // A device without a verdict yet (just loaded or pasted)
                // keeps phase 0: its first verdict is no event.
                if (device->Status.Phase != 0)
                    device->Status.Phase = 1;
            }
    // FindDevice may load a map a rule names; the loop above has not seen
    // its devices, which start with empty lists anyway.
    for (const auto& rule : rules_)
        if (TDevice* device = rule->FindDevice(scope))
            device->Notify.Rules.push_back(rule.get());
    if (scope.Types) {
        for (const auto& type : *scope.Types)
            type->Rules.clear();
        for (const auto& rule : rules_)
            if (TGroup* type = rule->FindGroup(scope))
                type->Rules.push_back(rule.get());
    }
}

void TNotifications::OnMapFileNameChanged(TMap& map)
{
    for (const auto& device : map.Devices)
        for (TNotification* rule : device->Notify.Rules)
            if (rule->ForDevice)
                rule->Map = map.FileName;
}

void TNotifications::UnlinkRule(const TNotification* rule, const TRuleScope& scope)
{
    const auto unlink = [rule](std::vector<TNotification*>& rules) {
        rules.erase(std::remove(rules.begin(), rules.end(), rule), rules.end());
    };
    if (scope.Maps)
        for (const auto& map : *scope.Maps)
            for (const auto& device : map->Devices) {
                unlink(device->Notify.Rules);
                if (device->Notify.PendingRule == rule) {
                    device->Notify.PendingRule = nullptr;
                    device->Status.Phase = 1;
                }
            }
    if (scope.Types)
        for (const auto& type : *scope.Types)
            unlink(type->Rules);
}

void TNotifications::UnlinkAll() const
{
    if (rules_.empty())
        return;
    const TRuleScope scope = scope_();
    for (const auto& rule : rules_)
        UnlinkRule(rule.get(), scope);
}

void TNotifications::Delete(int index)
{
    UnlinkRule(Get(index));
    rules_.erase(rules_.begin() + index);
}

void TNotifications::Clear()
{
    UnlinkAll();
    rules_.clear();
}

void TNotifications::Replace(std::vector<std::unique_ptr<TNotification>> rules)
{
    UnlinkAll();
    rules_ = std::move(rules);
}

std::vector<std::unique_ptr<TNotification>> TNotifications::TakeAll()
{
    UnlinkAll();
    return std::exchange(rules_, {});
}

} // namespace corvix
