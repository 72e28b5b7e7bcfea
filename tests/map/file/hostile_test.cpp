#include "mapfixture.h"

#include <QElapsedTimer>

using namespace corvix;
using namespace corvix::test;

namespace {

using HostileMap = MapTest;

struct Hostile {
    const char* what;
    QByteArray text;
    int devices;
    int lines;
    int labels;
    int errors; // error-list entries expected
};

QByteArray ManyNodes(int count)
{
    QByteArray nodes = "[Line0]\r\n Nodes=";
    for (int i = 0; i < count; ++i)
        nodes += '[' + QByteArray::number(i) + ';' + QByteArray::number(-i) + ']';
    return nodes + "\r\n";
}

} // namespace

// Map files come from other computers: none of these may crash, hang or
// leave a half-built map.
TEST_F(HostileMap, LoadsWithoutHarm)
{
    const Hostile cases[] = {
        {"huge coordinates",
         "[Device0]\r\n ID=1\r\n Left=2147483647\r\n Top=-2147483648\r\n"
         "[Line0]\r\n Nodes=[2147483647;2147483647][-2147483648;0][99999999999999999999;1]\r\n"
         "[Label0]\r\n Left=2147483647\r\n Top=2147483647\r\n AutoSize=0\r\n Width=2147483647\r\n Height=-5\r\n",
         1, 1, 1, 0},
        {"negative counts",
         "[Device0]\r\n ID=1\r\n [Name]\r\n  Count=-3\r\n  Item0=x\r\n"
         "[Label0]\r\n [Text]\r\n  Count=-2147483648\r\n",
         1, 0, 1, 0},
        {"count far beyond its items",
         "[Device0]\r\n ID=1\r\n [Hint]\r\n  Count=2000000000\r\n  Item0=a\r\n  Item5=b\r\n",
         1, 0, 0, 0},
        {"text sub-section with a missing item",
         "[Device0]\r\n ID=1\r\n [Name]\r\n  Count=3\r\n  Item0=a\r\n  Item2=c\r\n", 1, 0, 0, 0},
        {"100,000 nodes", ManyNodes(100000), 0, 1, 0, 0},
        {"duplicate ids, self and missing bindings",
         "[Device0]\r\n ID=1\r\n Group=15\r\n Binded=1;1;2;777;x;-1;;\r\n"
         "[Device1]\r\n ID=1\r\n Group=1\r\n[Device2]\r\n ID=2147483647\r\n Binded=0;1\r\n",
         3, 0, 0, 0},
        {"password that is not hexadecimal",
         "[Device0]\r\n ID=1\r\n Password=this is no hex!\r\n[Device1]\r\n ID=2\r\n Password=ABC\r\n", 2, 0, 0, 1},
        {"colours that are neither name nor number",
         "[Appearance]\r\n BackGroundColor=clNoSuchColour\r\n"
         "[Line0]\r\n Color=#xyz\r\n Nodes=[0;0][1;1]\r\n"
         "[Label0]\r\n BrushColor=pink\r\n FrameColor=$$$\r\n",
         0, 1, 1, 4},
        {"port and ids out of range",
         "[Device0]\r\n ID=-7\r\n Port=-1\r\n Group=99999999999\r\n[Device1]\r\n ID=99999999999\r\n Port=70000\r\n",
         2, 0, 0, 0},
        {"binary garbage", QByteArray("[Device0]\r\n\0\xff\xfe ID=\x01\r\n", 20) + QByteArray(3000, '\xff'), 1, 0,
         0, 0},
        {"no sections at all", "Name=x\r\n[\r\n]\r\n[]\r\n", 0, 0, 0, 0},
    };
    int n = 0;
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorList().TakeErrors();
        QElapsedTimer timer;
        timer.start();
        TMap* map = LoadText(QStringLiteral("Hostile%1.map").arg(n++), c.text);
        EXPECT_LT(timer.elapsed(), 30000);
        EXPECT_EQ(map->Devices.Count(), c.devices);
        EXPECT_EQ(map->Lines.Count(), c.lines);
        EXPECT_EQ(map->GrLabels.Count(), c.labels);
        const QStringList errors = ErrorList().TakeErrors();
        EXPECT_EQ(errors.size(), c.errors) << errors.join('\n').toStdString();
        for (const QString& e : errors)
            EXPECT_TRUE(e.contains(map->FileName.mid(5))) << e.toStdString(); // names the file

        // Identifiers are distinct and sorted; bindings name other devices of the map.
        for (int i = 0; i < map->Devices.Count(); ++i) {
            const TDevice* d = map->Devices.Get(i);
            if (i > 0) {
                EXPECT_LT(map->Devices.Get(i - 1)->Id, d->Id);
            }
            for (const TDevice* bound : d->BoundDevices) {
                EXPECT_NE(bound, d);
                EXPECT_GE(map->Devices.IndexOf(bound), 0);
            }
        }
        // Every object is usable: geometry, saving and a snapshot.
        TGrObjects objects = map->Objects();
        for (int i = 0; i < objects.Count(); ++i) {
            (void)objects.Get(i)->FullRight();
            (void)objects.Get(i)->FullBottom();
            objects.Get(i)->Move(10, 10);
        }
        TMyIniFile out;
        map->WriteTo(out);
        OnChanged(*map);
    }
}

TEST_F(HostileMap, BadValuesReadAsEmptyOrDefault)
{
    TMap* map = LoadText("Bad.map", "[Appearance]\r\n BackGroundColor=nonsense\r\n InactiveColor=clRed\r\n"
                                    "[Device0]\r\n ID=1\r\n Name=kept\r\n Password=zz\r\n Address=127.0.0.1\r\n");
    EXPECT_EQ(map->Appearance.BackGroundColor, DefaultAppearance().BackGroundColor);
    EXPECT_EQ(map->Appearance.InactiveColor, clRed); // the keys after the bad one are read
    ASSERT_EQ(map->Devices.Count(), 1);
    EXPECT_TRUE(map->Devices.Get(0)->Password.isEmpty());
    EXPECT_EQ(map->Devices.Get(0)->Name, "kept");
    EXPECT_EQ(map->Devices.Get(0)->Address, "127.0.0.1");
    const QStringList errors = ErrorList().Entries();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains("BackGroundColor") && errors[0].contains("Bad.map"));
    EXPECT_TRUE(errors[1].contains("Password") && errors[1].contains("Bad.map"));
    EXPECT_FALSE(errors[1].contains("zz")); // the stored value stays out of the list
}

TEST_F(HostileMap, LinkCyclesAndSelfLinks)
{
    WriteHomeFile("Maps/A.map", "[Device0]\r\n ID=1\r\n Group=31\r\n MapFile=Maps\\B.map\r\n"
                                "[Device1]\r\n ID=2\r\n Group=31\r\n MapFile=Maps\\A.map\r\n"
                                "[Device2]\r\n ID=3\r\n Group=31\r\n MapFile=maps\\a.MAP\r\n");
    WriteHomeFile("Maps/B.map", "[Device0]\r\n ID=1\r\n Group=31\r\n MapFile=Maps\\A.map\r\n"
                                "[Device1]\r\n ID=2\r\n Group=31\r\n MapFile=Maps\\Missing.map\r\n");
    TMap* a = Maps().GetMap("Maps\\A.map", true);
    UpdateMaps();
    ASSERT_EQ(Maps().Count(), 3); // A, B and the empty map of the missing file
    TMap* b = Maps().Get(1);
    EXPECT_EQ(a->Devices.Get(0)->Map, b);
    EXPECT_EQ(a->Devices.Get(1)->Map, a);
    EXPECT_EQ(b->Devices.Get(0)->Map, a);
    EXPECT_TRUE(ErrorList().Entries().isEmpty()); // linked maps load quietly
    UpdateMaps();
    EXPECT_EQ(Maps().Count(), 3);
}
