#include "map/laststatus.h"
#include "map/mapshistory.h"

#include "core/filenames.h"
#include "core/inifile.h"

#include "tests/support/testenv.h"

#include <gtest/gtest.h>

using namespace corvix;

TEST(LastStatus, Values)
{
    struct Case {
        QString value;
        int phase;
        bool alive;
        std::optional<bool> suspended;
    };
    const Case cases[] = {
        {"1", 1, true, false},   {"0", 1, false, false}, {"-1", 1, true, true},
        {"-0", 1, false, true},  {"", 0, false, {}},     {"2", 0, false, {}},
        {"--1", 0, false, {}},   {" 1", 0, false, {}},
    };
    for (const Case& c : cases) {
        const TStoredStatus s = ParseStoredStatus(c.value);
        EXPECT_EQ(s.Phase, c.phase) << c.value.toStdString();
        EXPECT_EQ(s.Alive, c.alive);
        EXPECT_EQ(s.Suspended, c.suspended);
        EXPECT_EQ(s.ExtraAddressesAlive, c.alive);
        if (c.phase == 1) {
            EXPECT_EQ(StoredStatusValue(c.alive, *c.suspended), c.value);
        }
    }
}

TEST(MapsHistory, RegisterFindAndTrim)
{
    TMapsHistory history;
    for (int i = 0; i < 12; ++i)
        test::WriteHomeFile(QStringLiteral("Maps/m%1.map").arg(i), "[MapInfo]\r\n");
    for (int i = 0; i < 12; ++i)
        history.RegisterFileName(QStringLiteral("Maps\\m%1.map").arg(i));
    history.RegisterFileName("Maps\\gone.map");
    ASSERT_EQ(history.Count(), 13);
    EXPECT_EQ(history.Get(0).FileName, "Maps\\gone.map");
    // A known name, in another letter case, swaps with the first entry.
    EXPECT_EQ(history.FindByFileName(AbsoluteFileName("maps\\M3.MAP").replace("M3.MAP", "m3.map")), 9);
    history.RegisterFileName("Maps\\m3.map");
    EXPECT_EQ(history.Get(0).FileName, "Maps\\m3.map");
    EXPECT_EQ(history.Get(9).FileName, "Maps\\gone.map");
    EXPECT_EQ(history.Count(), 13);

    history.RegisterPosition("Maps\\m3.map", 40, 50);
    history.RegisterPosition("Maps\\absent.map", 1, 1);
    history.DeleteOld();
    EXPECT_EQ(history.Count(), 10);
    EXPECT_EQ(history.FindByFileName("Maps\\gone.map"), -1);
    EXPECT_EQ(history.Get(0).Pos, QPoint(40, 50));

    TMyIniFile ini;
    ini.LoadFromText(u"[Map10]\r\n File=stale\r\n[Map11]\r\n File=stale\r\n");
    history.SaveConfig(ini);
    ASSERT_TRUE(ini.OpenSection("Map0"));
    EXPECT_EQ(ini.ReadString("Pos"), "40,50");
    ASSERT_TRUE(ini.OpenSection("Map1"));
    EXPECT_FALSE(ini.ValueExists("Pos"));
    TMapsHistory again;
    again.LoadConfig(ini);
    ASSERT_EQ(again.Count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(again.Get(i).FileName, history.Get(i).FileName);
        EXPECT_EQ(again.Get(i).Pos, history.Get(i).Pos);
    }
    EXPECT_EQ(TMapsHistory::MenuCaption(2, "Maps\\a.map"), "&2: Maps\\a.map");
}
