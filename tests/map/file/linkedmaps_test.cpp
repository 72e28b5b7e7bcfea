#include "mapfixture.h"

using namespace corvix;
using namespace corvix::test;

namespace {

using LinkedMaps = MapTest;

QByteArray LinkTo(const char* file, int type = NetworkType)
{
    return "[Device0]\r\n ID=0\r\n Group=" + QByteArray::number(type) + "\r\n MapFile=" + file + "\r\n";
}

} // namespace

TEST_F(LinkedMaps, EveryReachableMapIsLoadedOnce)
{
    WriteHomeFile("Maps/A.map", LinkTo("Maps\\B.map"));
    WriteHomeFile("Maps/B.map", LinkTo("Maps\\C.map"));
    WriteHomeFile("Maps/C.map", LinkTo("Maps\\A.map"));
    WriteHomeFile("Maps/D.map", LinkTo("Maps\\C.map", ServerType)); // a server does not open maps
    TMap* a = Maps().GetMap("Maps\\A.map", true);
    TMap* d = Maps().GetMap("Maps\\D.map", true);
    UpdateMaps();
    ASSERT_EQ(Maps().Count(), 4);
    QStringList names;
    for (const auto& map : Maps())
        names << map->FileName;
    EXPECT_EQ(names, (QStringList{"Maps\\A.map", "Maps\\D.map", "Maps\\B.map", "Maps\\C.map"}));
    EXPECT_EQ(a->Devices.Get(0)->Map, Maps().Get(2));
    EXPECT_EQ(Maps().Get(3)->Devices.Get(0)->Map, a);
    EXPECT_EQ(d->Devices.Get(0)->Map, nullptr);
}

TEST_F(LinkedMaps, OpenAndUpOneMap)
{
    WriteHomeFile("Maps/A.map", LinkTo("Maps\\B.map"));
    WriteHomeFile("Maps/B.map", LinkTo("Maps\\C.map") + "[Device1]\r\n ID=1\r\n Group=1\r\n");
    WriteHomeFile("Maps/C.map", "[Device0]\r\n ID=0\r\n Group=1\r\n");
    MapSettings().MapFile = "Maps\\A.map";
    InitMaps();
    TMap* a = CurrentMap();
    EXPECT_FALSE(CanGoUpOneMap());

    TShownMap b = OpenLinkedMap(*a->Devices.Get(0));
    ASSERT_NE(b.Map, nullptr);
    EXPECT_EQ(b.Map->FileName, "Maps\\B.map");
    SetCurrentMap(b.Map);
    // A device that opens no map opens nothing and remembers nothing.
    EXPECT_EQ(OpenLinkedMap(*b.Map->Devices.Get(1)).Map, nullptr);
    EXPECT_EQ(MapSettings().PrevMapFile, "Maps\\A.map");

    TShownMap c = OpenLinkedMap(*b.Map->Devices.Get(0));
    ASSERT_NE(c.Map, nullptr);
    SetCurrentMap(c.Map);
    ASSERT_TRUE(CanGoUpOneMap());
    TShownMap up = UpOneMap();
    EXPECT_EQ(up.Map, b.Map); // one level only: back to B, not A
    EXPECT_FALSE(up.IsNew);
    EXPECT_FALSE(CanGoUpOneMap());
    EXPECT_EQ(UpOneMap().Map, nullptr);
    DestroyMaps();
}

TEST_F(LinkedMaps, ForcedLoadReloadsTheFile)
{
    WriteHomeFile("Maps/R.map", "[Device0]\r\n ID=0\r\n Group=1\r\n");
    TShownMap first = LoadMapForShow("Maps\\R.map", false);
    EXPECT_TRUE(first.IsNew);
    EXPECT_EQ(first.Map->Devices.Count(), 1);
    WriteHomeFile("Maps/R.map", "[Device0]\r\n ID=0\r\n Group=1\r\n[Device1]\r\n ID=1\r\n Group=1\r\n");
    TShownMap again = LoadMapForShow("Maps\\R.map", false);
    EXPECT_EQ(again.Map, first.Map);
    EXPECT_FALSE(again.IsNew);
    EXPECT_EQ(again.Map->Devices.Count(), 1);
    TShownMap forced = LoadMapForShow("Maps\\R.map", true);
    EXPECT_EQ(forced.Map, first.Map);
    EXPECT_TRUE(forced.IsNew);
    EXPECT_EQ(forced.Map->Devices.Count(), 2);
}
