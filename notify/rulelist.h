#pragma once

#include "notify/rules.h"

#include <functional>
#include <memory>
#include <vector>

namespace corvix {

class TDevice;
class TGroup;
class TMap;

// The global, priority-ordered notification list.  It owns its rules.
// Devices and device types hold plain pointers to rules in their Rules
// lists and PendingRule; every routine here that frees a rule first takes
// it out of every device and type of the scope, so no device is ever left
// pointing at a freed rule.
class TNotifications {
public:
    using TScopeSource = std::function<TRuleScope()>;

    // The scope is asked afresh each time (the shown map changes); by
    // default the program's maps and device types.
    explicit TNotifications(TScopeSource scope = &TRuleScope::Program);
    TNotifications(const TNotifications&) = delete;
    TNotifications& operator=(const TNotifications&) = delete;
    ~TNotifications();

    int Count() const { return int(rules_.size()); }
    TNotification* Get(int i) const { return rules_[std::size_t(i)].get(); }
    auto begin() const { return rules_.begin(); }
    auto end() const { return rules_.end(); }

    TNotification* Add(std::unique_ptr<TNotification> rule);
    TNotification* Insert(int index, std::unique_ptr<TNotification> rule);

    // Device rules first, type rules after them, each kind in its previous
    // order; Index := position.
    void SortNotifications();

    // The position, within the device's Rules, of the first rule for the
    // event; else its position within the type's Rules; else -1.
    static int FindNotification(const TDevice* device, const TGroup* type, bool wakesUp);

    // Rebuilds every device's and type's Rules (PendingRule cleared,
    // Phase 1) from the rules that find their device or type.
    void LinkNotifications();
    // The shown map was saved under a new file name.
    static void OnMapFileNameChanged(TMap& map);

    // Takes every rule away from the devices and types of the scope: no Rules
    // entry and no PendingRule refers to it afterwards (a pending
    // notification of that rule is dropped: Phase back to 1).
    static void UnlinkRule(const TNotification* rule, const TRuleScope& scope);
    void UnlinkRule(const TNotification* rule) const { UnlinkRule(rule, scope_()); }
    // The same for every rule of the list.
    void UnlinkAll() const;

    // Frees one rule (unlinked first) / every rule (unlinked first).
    void Delete(int index);
    void Clear();
    // Replaces the whole list by new rules (the list dialog's OK): the old
    // rules are unlinked before they are freed.
    void Replace(std::vector<std::unique_ptr<TNotification>> rules);
    // Hands the rules over (unlinked first), leaving the list empty.
    std::vector<std::unique_ptr<TNotification>> TakeAll();

    TRuleScope Scope() const { return scope_(); }

private:
    TScopeSource scope_;
    std::vector<std::unique_ptr<TNotification>> rules_;
};

} // namespace corvix
