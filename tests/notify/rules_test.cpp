#include "tests/notify/notifyfixture.h"

#include "core/inifile.h"
#include "map/device.h"
#include "notify/notificationini.h"
#include "notify/rulelist.h"

namespace corvix::test {
namespace {

using Rules = NotifyTest;

TEST_F(Rules, FindDeviceLoadsTheNamedMapAndNamesTheDevice)
{
    LoadMap("B.map", {{0, "10.0.0.1", "Web"}, {4, "10.0.0.4", "Mail"}, {5, "", "Hub", HubType}});
    Maps().FreeAndClear(); // the rule's map is not loaded yet
    struct Case {
        int id;
        bool found;
        QString comment;
    } cases[] = {
        {4, true, "Mail (10.0.0.4)"},
        {5, true, "Hub"}, // bound devices show no address
        {9, false, "\?\?\?"},
    };
    for (const Case& c : cases) {
        TNotification rule;
        rule.Map = "Maps\\B.map";
        rule.DeviceID = c.id;
        EXPECT_EQ(rule.FindDevice() != nullptr, c.found) << c.id;
        EXPECT_EQ(rule.NotFound(), !c.found) << c.id;
        EXPECT_EQ(rule.GetComment(), c.comment) << c.id;
        EXPECT_EQ(rule.FindGroup(), nullptr);
    }
    EXPECT_EQ(Maps().Count(), 1); // loaded once, kept loaded
}

TEST_F(Rules, OlderRuleBindsByAddressOnTheShownMap)
{
    TMap* map = LoadMap("A.map", {{0, "10.0.0.1", "One"}, {3, "10.0.0.3", "Three", ServerType, "10.0.0.30"}});
    SetCurrentMap(map);
    TNotification byMain, byExtra, missing;
    byMain.HostName = "10.0.0.3";
    byExtra.HostName = "10.0.0.30";
    missing.HostName = "10.0.0.99";
    for (TNotification* rule : {&byMain, &byExtra}) {
        TDevice* device = rule->FindDevice();
        ASSERT_NE(device, nullptr) << qPrintable(rule->HostName);
        EXPECT_EQ(device->Id, 3);
        EXPECT_EQ(rule->Map, "Maps\\A.map");
        EXPECT_EQ(rule->DeviceID, 3);
    }
    EXPECT_TRUE(missing.NotFound());
    EXPECT_EQ(missing.DeviceID, -1);
}

TEST_F(Rules, FullCommentTexts)
{
    LoadMap("A.map", {{1, "10.0.0.1", "Web"}});
    const QString typeName = DeviceTypes().Find(ServerType)->Name;
    struct Case {
        bool device, wakesUp, longForm;
        QString text;
    } cases[] = {
        {true, true, true, "When 'Web (10.0.0.1)' wakes up"},
        {true, false, true, "When 'Web (10.0.0.1)' goes down"},
        {true, true, false, "'Web (10.0.0.1)' wakes up"},
        {true, false, false, "'Web (10.0.0.1)' goes down"},
        {false, true, true, "When any '" + typeName + "' wakes up"},
        {false, false, true, "When any '" + typeName + "' goes down"},
        {false, true, false, "Any '" + typeName + "' wakes up"},
        {false, false, false, "Any '" + typeName + "' goes down"},
    };
    for (const Case& c : cases) {
        auto rule = c.device ? DeviceRule("Maps\\A.map", 1, c.wakesUp) : TypeRule(ServerType, c.wakesUp);
        EXPECT_EQ(rule->GetFullComment(c.longForm), c.text);
    }
    auto lost = TypeRule(999);
    EXPECT_EQ(lost->GetFullComment(false), "Any '\?\?\?' goes down");
}

TEST_F(Rules, AssignCopiesAllButIndexAndNewRulesTakeTheDefaults)
{
    TRuleDefaults defaults;
    defaults.Remember("  ops@example.org  ", "Sounds\\Up.wav");
    TNotification source(defaults);
    EXPECT_EQ(source.SendTo, "ops@example.org");
    EXPECT_EQ(source.SoundFile, "Sounds\\Up.wav");
    source.Index = 5;
    source.ForDevice = false;
    source.GroupID = 7;
    source.WhenWakesUp = true;
    source.Verify = false;
    source.VerifyCount = 9;
    source.OnlyOnce = source.ShowMessage = source.AnimateTrayIcon = source.SendEmail = true;
    source.PlaySound = source.Execute = true;
    source.SaveToLogFile = false;
    source.Application = "/usr/bin/logger";
    source.Parameters = "%Name";
    TNotification copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Index, 0);
    copy.Index = 5;
    TMyIniFile a, b;
    a.CreateSection("N");
    b.CreateSection("N");
    SaveRule(a, source);
    SaveRule(b, copy);
    EXPECT_EQ(a.SaveToText(), b.SaveToText());
}

TEST_F(Rules, SortPutsDeviceRulesFirstAndKeepsEachKindsOrder)
{
    TNotifications list;
    // type A, device 1, type B, device 2, device 3
    list.Add(TypeRule(1));
    list.Add(DeviceRule("Maps\\A.map", 1));
    list.Add(TypeRule(2));
    list.Add(DeviceRule("Maps\\A.map", 2));
    list.Add(DeviceRule("Maps\\A.map", 3));
    list.SortNotifications();
    QStringList order;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Get(i)->Index, i);
        order << (list.Get(i)->ForDevice ? "d" + QString::number(list.Get(i)->DeviceID)
                                         : "t" + QString::number(list.Get(i)->GroupID));
    }
    EXPECT_EQ(order.join(' '), "d1 d2 d3 t1 t2");
}

TEST_F(Rules, LinkAndFind)
{
    TMap* map = LoadMap("A.map", {{1, "10.0.0.1", "Web"}, {2, "10.0.0.2", "Mail"}});
    TDevice* web = map->Devices.FindById(1);
    TDevice* mail = map->Devices.FindById(2);
    web->Status.Phase = 3;
    web->Notify.PendingRule = reinterpret_cast<TNotification*>(0x1); // stale: must be cleared
    TNotifications list;
    TNotification* webUp = list.Add(DeviceRule("Maps\\A.map", 1, true));
    TNotification* webDown = list.Add(DeviceRule("Maps\\A.map", 1, false));
    TNotification* webUp2 = list.Add(DeviceRule("Maps\\A.map", 1, true));
    TNotification* anyDown = list.Add(TypeRule(ServerType, false));
    list.Add(DeviceRule("Maps\\A.map", 77)); // not found: linked nowhere
    list.SortNotifications();
    list.LinkNotifications();

    EXPECT_EQ(web->Notify.Rules, (std::vector<TNotification*>{webUp, webDown, webUp2}));
    EXPECT_EQ(web->Notify.PendingRule, nullptr);
    EXPECT_EQ(web->Status.Phase, 1);
    EXPECT_EQ(mail->Status.Phase, 0); // no verdict yet: its first one stays no event
    EXPECT_TRUE(mail->Notify.Rules.empty());
    TGroup* servers = DeviceTypes().Find(ServerType);
    EXPECT_EQ(servers->Rules, std::vector<TNotification*>{anyDown});

    struct Case {
        TDevice* device;
        TGroup* type;
        bool wakesUp;
        int position;
    } cases[] = {
        {web, servers, true, 0},    {web, servers, false, 1}, {mail, servers, false, 0},
        {mail, servers, true, -1},  {nullptr, servers, false, 0}, {web, nullptr, true, 0},
        {nullptr, nullptr, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TNotifications::FindNotification(c.device, c.type, c.wakesUp), c.position)
            << c.device << ' ' << c.wakesUp;

    map->SetFileName("Maps\\Renamed.map");
    TNotifications::OnMapFileNameChanged(*map);
    EXPECT_EQ(webUp->Map, "Maps\\Renamed.map");
    EXPECT_EQ(webDown->Map, "Maps\\Renamed.map");
}

// Rules may be freed while devices and types still refer to them: the list
// dialog replaces every rule on OK, a rule is deleted, the program ends.
// No device or type may keep a pointer to a freed rule, and a pending
// notification of such a rule is dropped.
TEST_F(Rules, FreedRulesAreUnlinkedFromEveryDeviceAndType)
{
    TMap* a = LoadMap("A.map", {{1, "10.0.0.1", "Web"}, {2, "10.0.0.2", "Mail"}});
    TMap* b = LoadMap("B.map", {{1, "10.0.1.1", "Far"}});
    TDevice* web = a->Devices.FindById(1);
    TDevice* mail = a->Devices.FindById(2);
    TDevice* far = b->Devices.FindById(1);
    TGroup* servers = DeviceTypes().Find(ServerType);

    const auto fill = [](TNotifications& list) {
        list.Add(DeviceRule("Maps\\A.map", 1));
        list.Add(DeviceRule("Maps\\B.map", 1));
        list.Add(TypeRule(ServerType));
        list.SortNotifications();
        list.LinkNotifications();
    };
    const auto pend = [&](TNotifications& list) {
        web->Notify.PendingRule = list.Get(0);
        web->Status.Phase = 3;
        far->Notify.PendingRule = list.Get(1);
        far->Status.Phase = 3;
        mail->Notify.PendingRule = list.Get(2); // a type rule pending on a device
        mail->Status.Phase = 3;
    };
    const auto expectClean = [&](const char* step) {
        for (TDevice* device : {web, mail, far}) {
            EXPECT_TRUE(device->Notify.Rules.empty()) << step;
            EXPECT_EQ(device->Notify.PendingRule, nullptr) << step;
            EXPECT_EQ(device->Status.Phase, 1) << step;
        }
        EXPECT_TRUE(servers->Rules.empty()) << step;
    };

    {
        TNotifications list;
        fill(list);
        pend(list);
        ASSERT_EQ(web->Notify.Rules.size(), 1u);
        ASSERT_EQ(servers->Rules.size(), 1u);
        list.Replace({}); // the list dialog's OK with every rule deleted
        expectClean("replace");

        fill(list);
        pend(list);
        list.Delete(2);
        EXPECT_EQ(mail->Notify.PendingRule, nullptr);
        EXPECT_TRUE(servers->Rules.empty());
        EXPECT_EQ(web->Notify.PendingRule, list.Get(0)); // the others stay
        list.Clear();
        expectClean("clear");

        fill(list);
        pend(list);
    } // the program ends
    expectClean("destroy");
}

} // namespace
} // namespace corvix::test
