// The notification rules as the started program holds them: read with the
// settings at start, linked to the devices of the loaded maps and linked
// again when undo gives the map new device objects, saved at close.

#include "map/device.h"
#include "map/devicetypes.h"
#include "map/maps.h"
#include "map/undo.h"
#include "notify/notifymodule.h"
#include "notify/smtpconfig.h"
#include "shell/appcore.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

TDevice* DeviceWithId(int id)
{
    for (const auto& map : Maps())
        for (const auto& device : map->Devices)
            if (device->Id == id)
                return device.get();
    return nullptr;
}

} // namespace

TEST(NotificationWiring, StartLinksUndoRelinksCloseSavesAndUnlinks)
{
    QDir(test::Home()).removeRecursively();
    test::WriteHomeFile("Corvix.ini", "[Config]\nMapFile=Maps\\Test.map\n[Device0]\nID=1\nName=Server\nPollMode=2\n");
    test::WriteHomeFile("Maps/Test.map", "[Device0]\n Name=A\n Left=20\n Top=20\n Group=1\n ID=0\n Address=127.0.0.1\n"
                                         "[Device1]\n Name=B\n Left=120\n Top=20\n Group=1\n ID=1\n Address=127.0.0.1\n");
    test::WriteHomeFile("Notification.ini", "[EMail]\nSMPTAddress=127.0.0.1:2525\n"
                                            "[N0]\nMap=Maps\\Test.map\nDeviceID=1\nWhenWakesUp=0\n"
                                            "[N1]\nGroupID=1\nWhenWakesUp=1\n");
    TAppCore core;
    core.Start({});
    EXPECT_EQ(EMailCfg().SMPTAddress, "127.0.0.1:2525"); // the mail section came in with the rules
    ASSERT_EQ(core.Notifications().Rules().Count(), 2);
    TNotification* deviceRule = core.Notifications().Rules().Get(0);
    TNotification* typeRule = core.Notifications().Rules().Get(1);
    ASSERT_NE(DeviceWithId(1), nullptr);
    EXPECT_EQ(DeviceWithId(1)->Notify.Rules, std::vector<TNotification*>{deviceRule});
    EXPECT_TRUE(DeviceWithId(0)->Notify.Rules.empty());
    ASSERT_NE(DeviceTypes().Find(1), nullptr);
    EXPECT_EQ(DeviceTypes().Find(1)->Rules, std::vector<TNotification*>{typeRule});

    // Undo replaces the device objects: the new ones carry the rule too.
    TMap* map = CurrentMap();
    ClearUndo(*map);
    map->Devices.Get(1)->Left = 300;
    OnChanged(*map);
    const TDevice* before = DeviceWithId(1);
    ASSERT_TRUE(Undo(*map));
    ASSERT_NE(DeviceWithId(1), before);
    EXPECT_EQ(DeviceWithId(1)->Notify.Rules, std::vector<TNotification*>{deviceRule});

    // Close: the rules and the mail section are written, owner-only.
    deviceRule->Notify = false;
    EXPECT_TRUE(core.SaveSettings());
    const QString file = test::Home() + "Notification.ini";
    const QByteArray text = test::ReadFile(file);
    EXPECT_TRUE(text.contains("SMPTAddress=127.0.0.1:2525")) << text.constData();
    EXPECT_TRUE(text.contains("Notify=0")) << text.constData();
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);

    // Released: no device type keeps a rule that is gone.
    core.Release();
    EXPECT_EQ(core.Notifications().Rules().Count(), 0);
    EXPECT_TRUE(DeviceTypes().Find(1) == nullptr || DeviceTypes().Find(1)->Rules.empty());
}
