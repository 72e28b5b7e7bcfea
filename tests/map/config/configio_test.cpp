#include "map/configio.h"

#include "core/config.h"
#include "core/errorlist.h"
#include "core/inifile.h"
#include "map/appearance.h"
#include "map/linetype.h"
#include "map/map.h"
#include "map/maps.h"
#include "map/mapsettings.h"
#include "map/mapshistory.h"

#include "tests/support/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

// Init and SaveConfig on Corvix.ini in the test's program folder, with the
// map document's parts connected as at program start.
class ConfigIoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetConfig();
        ConfigHooks() = {};
        DeviceTypes().Clear();
        LineTypes().Clear();
        DefaultAppearance() = TAppearance{};
        MapSettings() = TMapSettings{};
        NewLineDefaults() = TNewLineDefaults{};
        MapsHistory().Clear();
        SetCurrentMap(nullptr);
        ErrorList().TakeErrors();
        QFile::remove(IniPath());
        InstallMapConfigHooks();
    }
    void TearDown() override
    {
        SetCurrentMap(nullptr);
        ConfigHooks() = {};
    }

    static QString IniPath() { return test::Home() + "Corvix.ini"; }
    static void InitFrom(const QByteArray& text)
    {
        test::WriteHomeFile("Corvix.ini", text);
        Init();
    }
    static TMyIniFile Saved()
    {
        EXPECT_TRUE(SaveConfig());
        TMyIniFile ini;
        ini.LoadFromText(QString::fromUtf8(test::ReadFile(IniPath())));
        return ini;
    }
};

} // namespace

TEST_F(ConfigIoTest, MissingFileGivesTheStandardTypes)
{
    Init();
    EXPECT_EQ(DeviceTypes().Count(), 37);
    EXPECT_EQ(DeviceTypes().Get(0)->Id, 1);
    EXPECT_EQ(LineTypes().Count(), 7);
    EXPECT_EQ(DefaultAppearance().BackGroundColor, clTeal);
    EXPECT_EQ(MapSettings().MapFile, "Maps\\Demo.map");
    EXPECT_TRUE(MapSettings().EditMode);
    EXPECT_TRUE(ErrorList().Entries().isEmpty());

    // The first save creates the file with all of them.
    TMyIniFile ini = Saved();
    EXPECT_TRUE(ini.FindSection("Device36"));
    EXPECT_FALSE(ini.FindSection("Device37"));
    EXPECT_TRUE(ini.FindSection("LineType6"));
}

TEST_F(ConfigIoTest, DeviceTypesAreReadSortedAndWrittenRenumbered)
{
    InitFrom("[Device0]\nID=7\nName=WorsStation big\nMainImage=Images\\Off\\WorsStation.gif\nPoolMode=1\n"
             "[Device1]\nName=Hub\nID=3\nScan=0\n"
             "[Device2]\nPollMode=0\n"
             "[Device4]\nID=99\nName=after a gap\n");
    ASSERT_EQ(DeviceTypes().Count(), 3);
    EXPECT_EQ(DeviceTypes().Get(0)->Name, "Hub");
    const TGroup* work = DeviceTypes().Find(7);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->Name, "WorkStation big");
    EXPECT_EQ(work->MainImageFileName(), "Images\\Off\\WorkStation.gif");
    EXPECT_EQ(work->PollMode, 1);
    // No "ID": one more than the largest seen so far; no "Name": the section's.
    const TGroup* unnamed = DeviceTypes().Find(8);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->Name, "Device2");
    EXPECT_EQ(DeviceTypes().NextId(), 9);

    TMyIniFile ini = Saved();
    ASSERT_TRUE(ini.OpenSection("Device0"));
    EXPECT_EQ(ini.ReadString("Name"), "Hub");
    EXPECT_EQ(ini.ReadString("Scan"), "0");
    ASSERT_TRUE(ini.OpenSection("Device1"));
    EXPECT_EQ(ini.ReadString("PollMode"), "1");
    EXPECT_FALSE(ini.ValueExists("PoolMode"));
    EXPECT_FALSE(ini.FindSection("Device3"));
}

TEST_F(ConfigIoTest, LineTypesKeepTheirOrderAndIdentifiers)
{
    InitFrom("[LineType0]\nName=Copper\nID=5\n[LineType1]\nName=Air\n");
    ASSERT_EQ(LineTypes().Count(), 2);
    EXPECT_EQ(LineTypes().Get(1)->Id, 6);
    LineTypes().Extract(0);
    TMyIniFile ini = Saved();
    ASSERT_TRUE(ini.OpenSection("LineType0"));
    EXPECT_EQ(ini.ReadString("Name"), "Air");
    EXPECT_EQ(ini.ReadString("ID"), "6");
    EXPECT_FALSE(ini.FindSection("LineType1"));
}

TEST_F(ConfigIoTest, ConfigSectionHoldsTheMapDocumentKeys)
{
    InitFrom("[Config]\nBackGroundColor=clNavy\nIndent=101\nTileBackGroundImage=0\nNameFont=Mono,12,B,0,255,1\n"
             "MapFile=Maps\\Office.map\nPrevMapFile=Maps\\Top.map\nEditMode=0\n"
             "LineColor=clRed\nLineStyle=2\nLineThickness=3\nLineTypeID=4\nPingPeriod=30\n"
             "[Map0]\nFile=Maps\\Office.map\nPos=10,20\n[Map1]\nFile=Maps\\Top.map\n");
    EXPECT_EQ(DefaultAppearance().BackGroundColor, clNavy);
    EXPECT_EQ(DefaultAppearance().Indent, 0); // outside -100..100
    EXPECT_FALSE(DefaultAppearance().TileBackGroundImage);
    EXPECT_EQ(DefaultAppearance().NameFont.Size, 12);
    EXPECT_EQ(MapSettings().MapFile, "Maps\\Office.map");
    EXPECT_EQ(MapSettings().PrevMapFile, "Maps\\Top.map");
    EXPECT_FALSE(MapSettings().EditMode);
    EXPECT_EQ(NewLineDefaults().LineColor, clRed);
    EXPECT_EQ(NewLineDefaults().LineThickness, 3);
    EXPECT_EQ(NewLineDefaults().LineTypeID, 4);
    EXPECT_EQ(Config().PingPeriod, 30);
    ASSERT_EQ(MapsHistory().Count(), 2);
    EXPECT_EQ(MapsHistory().Get(0).Pos, QPoint(10, 20));

    const QByteArray before = test::ReadFile(IniPath());
    TMyIniFile ini = Saved();
    ASSERT_TRUE(ini.OpenSection("Config"));
    for (const char* key : {"BackGroundColor", "BackGroundFileName", "TileBackGroundImage", "Indent", "NameFont",
                            "InactiveColor", "SelectedBevelColor", "MapFile", "PrevMapFile", "EditMode",
                            "LineColor", "LineStyle", "LineThickness", "LineTypeID", "PingPeriod", "Version"})
        EXPECT_TRUE(ini.ValueExists(key)) << key;
    EXPECT_EQ(ini.ReadString("MapFile"), "Maps\\Office.map");
    EXPECT_EQ(ini.ReadString("LineStyle"), "2");
    EXPECT_EQ(ini.ReadString("Indent"), "0");
    ASSERT_TRUE(ini.OpenSection("Map1"));
    EXPECT_EQ(ini.ReadString("File"), "Maps\\Top.map");

    // Read back, everything is as before.
    ResetConfig();
    Init();
    EXPECT_EQ(DefaultAppearance().BackGroundColor, clNavy);
    EXPECT_EQ(MapSettings().PrevMapFile, "Maps\\Top.map");
    EXPECT_EQ(MapsHistory().Count(), 2);
    EXPECT_NE(before, test::ReadFile(IniPath())); // rewritten in the program's own form
}

TEST_F(ConfigIoTest, ShownMapGivesTheSavedLookFileAndEditMode)
{
    TMap map;
    map.FileName = test::Home() + "Maps/Plant.map"; // inside the program folder: stored relative
    map.HasFile = true;
    map.EditMode = false;
    map.Appearance.BackGroundColor = clMaroon;
    map.Appearance.Indent = -40;
    SetCurrentMap(&map);

    TMyIniFile ini = Saved();
    ASSERT_TRUE(ini.OpenSection("Config"));
    EXPECT_EQ(ini.ReadString("MapFile"), "Maps\\Plant.map");
    EXPECT_EQ(ini.ReadString("EditMode"), "0");
    EXPECT_EQ(ini.ReadString("Indent"), "-40");
    // The settings in memory stay as they were until the next start.
    EXPECT_EQ(DefaultAppearance().BackGroundColor, clTeal);
    EXPECT_EQ(MapSettings().MapFile, "Maps\\Demo.map");

    SetCurrentMap(nullptr);
    Init();
    EXPECT_EQ(DefaultAppearance().BackGroundColor, clMaroon);
    EXPECT_EQ(DefaultAppearance().Indent, -40);
    EXPECT_FALSE(MapSettings().EditMode);
}

TEST_F(ConfigIoTest, MapsServerMakesViewModeTheDefault)
{
    struct Case {
        const char* text;
        bool editMode;
    } cases[] = {
        {"[MapsServer]\nType=Update\n", false},
        {"[MapsServer]\nType=upload\n", false},
        {"[MapsServer]\nType=Upload\n[Config]\nEditMode=1\n", true}, // the user's choice stands
        {"[MapsServer]\nType=elsewhere\n", true},
        {"[Config]\nPingPeriod=9\n", true},
    };
    for (const auto& c : cases) {
        ResetConfig();
        MapSettings() = TMapSettings{};
        InitFrom(c.text);
        EXPECT_EQ(MapSettings().EditMode, c.editMode) << c.text;
    }
}

TEST_F(ConfigIoTest, DialogEditsACopyOfTheDeviceTypes)
{
    InitFrom("[Device0]\nID=4\nName=Hub\n[Device1]\nID=9\nName=Router 2\n");
    TGroups edited = CopyDeviceTypes(DeviceTypes());
    edited.Extract(0);
    const TGroup* copy = AddDeviceTypeCopy(edited, *edited.Get(0));
    EXPECT_EQ(copy->Name, "Router 3");
    EXPECT_EQ(copy->Id, 10);

    // Cancel: the program's list is untouched.
    ASSERT_EQ(DeviceTypes().Count(), 2);
    EXPECT_EQ(DeviceTypes().Get(0)->Name, "Hub");

    // OK: the edited list replaces it, sorted by ID, and the counter goes on.
    edited.Get(0)->Id = 20;
    ReplaceDeviceTypes(DeviceTypes(), std::move(edited));
    ASSERT_EQ(DeviceTypes().Count(), 2);
    EXPECT_EQ(DeviceTypes().Get(0)->Id, 10);
    EXPECT_EQ(DeviceTypes().Get(1)->Name, "Router 2");
    EXPECT_EQ(DeviceTypes().NextId(), 21);
}
