#include "tests/notify/notifyfixture.h"

#include "map/device.h"
#include "notify/verification.h"

namespace corvix::test {
namespace {

using Verification = NotifyTest;

// The monitoring cycle's side of the confirmation: each ping result of the
// device, then the end of the cycle (a due device fires and settles).
// Returns the cycles (from 0) at which a notification fired, with its rule.
std::vector<std::pair<int, TNotification*>> Drive(TDevice& device, const std::vector<bool>& results)
{
    std::vector<std::pair<int, TNotification*>> fired;
    for (std::size_t cycle = 0; cycle < results.size(); ++cycle) {
        const bool changed = results[cycle] != device.Status.Alive;
        device.Status.Alive = results[cycle];
        if ((device.Status.Phase == 2 && !changed) || (device.Status.Phase == 1 && changed))
            ProcessDevice(device);
        else if (device.Status.Phase == 0 || device.Status.Phase == 2)
            device.Status.Phase = 1;
        if (device.Status.Phase == 3) {
            fired.emplace_back(int(cycle), device.Notify.PendingRule);
            device.Notify.PendingRule = nullptr;
            device.Status.Phase = 1;
        }
    }
    return fired;
}

TEST_F(Verification, WorkedCases)
{
    constexpr bool U = true, D = false;
    struct Case {
        const char* name;
        bool bound;
        bool verify;
        int count;
        bool notify;
        std::vector<bool> results; // the device starts settled and up
        std::vector<int> firedAt;
    } cases[] = {
        {"count 2: two more cycles down", false, true, 2, true, {D, D, D, D}, {2}},
        {"answers in between: nothing", false, true, 2, true, {D, D, U, D, U}, {}},
        {"count 1: one more cycle", false, true, 1, true, {D, D}, {1}},
        {"down again after recovering", false, true, 1, true, {D, U, D, D}, {3}},
        {"no verification: at once", false, false, 2, true, {D, D, U, D}, {0, 3}},
        {"bound device: at once", true, true, 5, true, {D, U, D}, {0, 2}},
        {"rule off: never", false, true, 2, false, {D, D, D, D}, {}},
    };
    for (const Case& c : cases) {
        Maps().FreeAndClear();
        TMap* map = LoadMap("A.map", {{1, c.bound ? "" : "10.0.0.1", "Dev", c.bound ? HubType : ServerType}});
        TDevice* device = map->Devices.FindById(1);
        TNotifications list;
        auto rule = DeviceRule("Maps\\A.map", 1, false);
        rule->Verify = c.verify;
        rule->VerifyCount = c.count;
        rule->Notify = c.notify;
        TNotification* down = list.Add(std::move(rule));
        list.LinkNotifications();
        device->Status.Alive = true;
        device->Status.Phase = 1; // settled: a verdict is known
        std::vector<int> firedAt;
        for (const auto& [cycle, firedRule] : Drive(*device, c.results)) {
            firedAt.push_back(cycle);
            EXPECT_EQ(firedRule, down) << c.name;
        }
        EXPECT_EQ(firedAt, c.firedAt) << c.name;
        EXPECT_NE(device->Status.Phase, 2) << c.name;
    }
}

// Only the first rule for an event counts; the type's rules only when the
// device has none for it; no rule settles the device.
TEST_F(Verification, RuleChoiceAndDueOrder)
{
    TMap* map = LoadMap("A.map", {{1, "10.0.0.1", "One"}, {2, "10.0.0.2", "Two"}, {3, "10.0.0.3", "Three"}});
    TDevice* one = map->Devices.FindById(1);
    TDevice* two = map->Devices.FindById(2);
    TDevice* three = map->Devices.FindById(3);
    TNotifications list;
    TNotification* anyDown = list.Add(TypeRule(ServerType, false));
    TNotification* threeDown = list.Add(DeviceRule("Maps\\A.map", 3, false));
    TNotification* oneDown = list.Add(DeviceRule("Maps\\A.map", 1, false));
    TNotification* oneDown2 = list.Add(DeviceRule("Maps\\A.map", 1, false));
    for (TNotification* rule : {anyDown, threeDown, oneDown, oneDown2})
        rule->Verify = false;
    list.SortNotifications(); // threeDown 0, oneDown 1, oneDown2 2, anyDown 3
    list.LinkNotifications();

    for (TDevice* device : {one, two, three}) {
        device->Status.Alive = false;
        ProcessDevice(*device);
        EXPECT_EQ(device->Status.Phase, 3);
    }
    EXPECT_EQ(one->Notify.PendingRule, oneDown);
    EXPECT_EQ(two->Notify.PendingRule, anyDown);
    EXPECT_EQ(three->Notify.PendingRule, threeDown);
    EXPECT_EQ(CollectDueDevices(Maps()), (std::vector<TDevice*>{three, one, two}));

    // Waking up: no rule for that event anywhere, so the device settles.
    one->Status.Alive = true;
    ProcessDevice(*one);
    EXPECT_EQ(one->Status.Phase, 1);
    EXPECT_TRUE(HasNotification(*one));
    list.Clear();
    EXPECT_FALSE(HasNotification(*one));
}

} // namespace
} // namespace corvix::test
