#include "mapfixture.h"

#include "map/laststatus.h"
#include "map/mapshistory.h"
#include "map/password.h"
#include "map/undo.h"

#include "core/filenames.h"
#include "core/userinterface.h"

#include <QFile>

#include <sys/resource.h>
#include <csignal>

using namespace corvix;
using namespace corvix::test;

namespace {

using MapFile = MapTest;

} // namespace

TEST_F(MapFile, SectionsAreSortedByNameIgnoringCase)
{
    TMap map;
    for (int i = 0; i < 11; ++i)
        AddDevice(map, i, QStringLiteral("D%1").arg(i));
    AddLine(map, {{0, 0}, {10, 10}});
    AddLabel(map, "Room", 0, 0);
    TMyIniFile ini;
    map.WriteTo(ini);
    EXPECT_EQ(ini.SectionNames(),
              (QStringList{"Appearance", "Device0", "Device1", "Device10", "Device2", "Device3", "Device4",
                           "Device5", "Device6", "Device7", "Device8", "Device9", "Label0", "Line0", "MapInfo"}));
    EXPECT_EQ(Keys(ini, "MapInfo"), (QStringList{"Author", "ModificationTime"}));
    EXPECT_EQ(Keys(ini, "Appearance"),
              (QStringList{"BackGroundColor", "BackGroundFileName", "TileBackGroundImage", "Indent", "NameFont",
                           "InactiveColor", "SelectedBevelColor"}));
}

TEST_F(MapFile, DeviceKeySets)
{
    TMap map;
    TDevice* plain = AddDevice(map, 0, "Server");
    TDevice* twoLines = AddDevice(map, 1, "Server\r\n%Address");
    TDevice* full = AddDevice(map, 2, "Full");
    full->Address = "127.0.0.2";
    full->Port = 80;
    full->UserName = "admin";
    full->Password = "sixteen-chars!!!";
    full->Params = "-x";
    full->MapFile = "Maps\\Sub.map";
    full->BoundDevices = {plain, twoLines};
    full->ExtraAddresses.AddAddress("127.0.0.3", 4, 5);
    full->ImageFileName = "Images\\x.png";
    full->HintText = "<b>hint</b>";
    TMyIniFile ini;
    map.WriteTo(ini);

    EXPECT_EQ(Keys(ini, "Device0"), (QStringList{"Name", "Left", "Top", "Group", "ID"}));
    EXPECT_EQ(Keys(ini, "Device1"), (QStringList{"Left", "Top", "Group", "ID"}));
    const TSubSection* name = ini.CurrentSection()->FindSubSection("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Names, (QStringList{"Count", "Item0", "Item1"}));
    EXPECT_EQ(name->Values, (QStringList{"2", "Server", "%Address"}));
    EXPECT_EQ(Keys(ini, "Device2"),
              (QStringList{"Name", "Left", "Top", "Group", "ID", "Address", "Port", "UserName", "Password", "Params",
                           "MapFile", "Binded", "Addresses", "AddressesPos", "Image", "Hint"}));
    EXPECT_EQ(ini.ReadString("Password").size(), 64);
    EXPECT_EQ(ini.ReadString("Binded"), "0;1");
}

TEST_F(MapFile, LineKeysAndNegativeNodes)
{
    TMap map;
    TPolyLine* plain = AddLine(map, {{-5, 0}, {10, 20}});
    plain->Color = clLime;
    plain->Style = 0;
    plain->Thickness = 1;
    plain->TypeId = 0;
    TPolyLine* full = AddLine(map, {{1, 2}, {3, 4}, {5, 6}});
    full->Style = 2;
    full->Thickness = 3;
    full->Length = 40;
    full->CabiningDate = "2024-02-29";
    full->TypeId = 2;
    full->HintText = "two\r\nlines";
    TMyIniFile ini;
    map.WriteTo(ini);
    EXPECT_EQ(Keys(ini, "Line0"), (QStringList{"Color", "Nodes"}));
    EXPECT_EQ(ini.ReadString("Nodes"), "[-5;0][10;20]");
    EXPECT_EQ(Keys(ini, "Line1"),
              (QStringList{"Color", "Style", "Thickness", "Length", "CabiningDate", "TypeID", "Nodes"}));
    EXPECT_NE(ini.CurrentSection()->FindSubSection("Hint"), nullptr);
}

// Every stored field of every object survives a save and a load.
TEST_F(MapFile, WrittenAndReadBackIdentical)
{
    TMap* map = Maps().Add(std::make_unique<TMap>());
    map->SetFileName("Maps\\RoundTrip.map");
    map->HasFile = true;
    map->Author = "Net admin\r\nsecond line dropped by the key";
    map->Author = "Net admin";
    map->Appearance.BackGroundColor = clNavy;
    map->Appearance.Indent = -7;
    map->Appearance.BackGroundFileName = "Images\\bg.png";
    map->Appearance.TileBackGroundImage = false;
    TDevice* a = AddDevice(*map, 3, "Gateway\r\n%Address", -20, 30000);
    a->Address = "127.0.0.1";
    a->Port = 65535;
    a->Password = "pässwörd with spaces";
    a->HintText = "line 1\r\nline 2";
    a->ExtraAddresses.AddAddress("127.0.0.5", 10, -10);
    a->ExtraAddresses.AddAddress("127.0.0.6", 20, 0);
    TDevice* b = AddDevice(*map, 7, "Hub", 100, 100, HubType);
    TDevice* c = AddDevice(*map, 9, "C", 200, 100);
    b->BoundDevices = {a, c};
    TPolyLine* line = AddLine(*map, {{-5, 0}, {100, 7}, {100, 200}});
    line->Color = clRed;
    line->Style = 4;
    line->Thickness = 2;
    line->Length = 15;
    line->CabiningDate = "2020-01-31";
    line->TypeId = 3;
    line->HintText = "fibre";
    TGrLabel* label = AddLabel(*map, "Room 1\r\nFloor 2", 5, 6);
    label->AutoSize = false;
    label->Width = 300;
    label->Height = 200;
    label->VAlign = 1;
    label->HAlign = 2;
    label->BrushColor = clYellow;
    label->Shadow = 3;
    label->FrameThickness = 4;
    ASSERT_TRUE(map->Save());
    EXPECT_FALSE(NeedSave(*map));
    EXPECT_EQ(MapsHistory().Get(0).FileName, "Maps\\RoundTrip.map");

    TMap back;
    ASSERT_TRUE(back.Load("Maps\\RoundTrip.map", true));
    EXPECT_TRUE(ErrorList().Entries().isEmpty()) << ErrorList().Entries().join('\n').toStdString();
    EXPECT_EQ(back.Author, map->Author);
    EXPECT_EQ(back.ModificationTime, map->ModificationTime);
    EXPECT_EQ(back.Appearance.BackGroundColor, clNavy);
    EXPECT_EQ(back.Appearance.Indent, -7);
    EXPECT_EQ(back.Appearance.BackGroundFileName, "Images\\bg.png");
    EXPECT_FALSE(back.Appearance.TileBackGroundImage);
    EXPECT_EQ(back.Appearance.NameFont, map->Appearance.NameFont);
    ASSERT_EQ(back.Devices.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TDevice* x = map->Devices.Get(i);
        const TDevice* y = back.Devices.Get(i);
        EXPECT_EQ(y->Id, x->Id);
        EXPECT_EQ(y->Name, x->Name);
        EXPECT_EQ(QPoint(y->Left, y->Top), QPoint(x->Left, x->Top));
        EXPECT_EQ(y->GroupId, x->GroupId);
        EXPECT_EQ(y->Address, x->Address);
        EXPECT_EQ(y->Port, x->Port);
        EXPECT_EQ(y->Password, x->Password);
        EXPECT_EQ(y->HintText, x->HintText);
        EXPECT_EQ(y->BoundIdsAsText(), x->BoundIdsAsText());
        EXPECT_EQ(y->ExtraAddresses.GetAddressesAsStr(), x->ExtraAddresses.GetAddressesAsStr());
        EXPECT_EQ(y->ExtraAddresses.GetPositionsAsStr(), x->ExtraAddresses.GetPositionsAsStr());
    }
    EXPECT_EQ(back.Devices.Get(1)->BoundIdsAsText(), "3;9");
    ASSERT_EQ(back.Lines.Count(), 1);
    const TPolyLine* l = back.Lines.Get(0);
    EXPECT_EQ(l->Color, clRed);
    EXPECT_EQ(l->Style, 4);
    EXPECT_EQ(l->Thickness, 2);
    EXPECT_EQ(l->Length, 15);
    EXPECT_EQ(l->CabiningDate, "2020-01-31");
    EXPECT_EQ(l->TypeId, 3);
    EXPECT_EQ(l->HintText, "fibre");
    ASSERT_EQ(l->Nodes.size(), 3u);
    EXPECT_EQ(l->Nodes[0].X, -5);
    ASSERT_EQ(back.GrLabels.Count(), 1);
    const TGrLabel* g = back.GrLabels.Get(0);
    EXPECT_EQ(g->Text, label->Text);
    EXPECT_EQ(QRect(g->Left, g->Top, g->Width, g->Height), QRect(5, 6, 300, 200));
    EXPECT_EQ(g->VAlign, 1);
    EXPECT_EQ(g->HAlign, 2);
    EXPECT_EQ(g->BrushColor, clYellow);
    EXPECT_EQ(g->Shadow, 3);
    EXPECT_EQ(g->FrameThickness, 4);

    // Saving the loaded map again gives the same bytes.
    TMyIniFile first, second;
    map->WriteTo(first);
    back.WriteTo(second);
    EXPECT_EQ(second.SaveToText(), first.SaveToText());
}

TEST_F(MapFile, ReadingRules)
{
    TMap* map = LoadText("Rules.map",
                         "[Device0]\r\n ID=5\r\n Group=1\r\n Addresses=a; a;;b\r\n AddressesPos=[1;2]x[3;4][5;6]\r\n"
                         "[Device2]\r\n ID=9\r\n"
                         "[Line0]\r\n Nodes=[1;1]\r\n[Line1]\r\n Nodes=[-5;0][7;8]\r\n[Line2]\r\n Nodes=[0;0][1;1]\r\n"
                         "[Label1]\r\n Text=never read\r\n");
    ASSERT_EQ(map->Devices.Count(), 1); // the gap at Device1 ends the devices
    const TDevice* d = map->Devices.Get(0);
    ASSERT_EQ(d->ExtraAddresses.Count(), 2);
    EXPECT_EQ(d->ExtraAddresses.GetAddressesAsStr(), "a; b");
    EXPECT_EQ(d->ExtraAddresses.GetPositionsAsStr(), "[1;2][3;4]");
    ASSERT_EQ(map->Lines.Count(), 2); // the 1-node line is dropped
    EXPECT_EQ(map->Lines.Get(0)->Nodes[0].X, -5);
    EXPECT_EQ(map->GrLabels.Count(), 0);
    EXPECT_TRUE(map->HasFile);
    // Without [MapInfo] the modification time stays unset.
    EXPECT_FALSE(map->ModificationTime.isValid());
}

TEST_F(MapFile, ModificationTimes)
{
    const QDateTime now(QDate(2025, 6, 7), QTime(8, 9, 10));
    const std::pair<QString, QDateTime> cases[] = {
        {"2024-01-02 03:04:05", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))},
        {"2024-01-02 3:04:05", now},                                          // 18 characters
        {"2024-13-02 03:04:05", QDateTime(QDate(2025, 6, 7), QTime(3, 4, 5))}, // bad date: today
        {"2024-01-02 xx:04:05", QDateTime(QDate(2024, 1, 2), QTime(8, 4, 5))}, // bad hour: this hour
        {"2024-01-02 25:04:05", QDateTime(QDate(2024, 1, 2), QTime(8, 9, 10))},
        {"", now},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseModificationTime(text, now), expected) << text.toStdString();
    EXPECT_EQ(ModificationTimeToStr(QDateTime(QDate(987, 6, 5), QTime(4, 3, 2))), "0987-06-05 04:03:02");
}

TEST_F(MapFile, MissingIdsGetFreshOnesAndReadNoResult)
{
    WriteHomeFile("Status.dat", "[Maps\\Ids.map]\r\n 0=1\r\n-1=1\r\n");
    InitMaps(); // reads the status file; the start map itself does not exist
    ErrorList().TakeErrors();
    TMap* map = LoadText("Ids.map", "[Device0]\r\n Group=1\r\n Address=127.0.0.1\r\n"
                                    "[Device1]\r\n ID=4\r\n Group=1\r\n Address=127.0.0.1\r\n"
                                    "[Device2]\r\n ID=4\r\n Group=1\r\n Address=127.0.0.1\r\n");
    ASSERT_EQ(map->Devices.Count(), 3);
    EXPECT_TRUE(map->Devices.IdsChanged);
    QList<int> ids;
    for (const auto& d : map->Devices) {
        ids << d->Id;
        EXPECT_EQ(d->Status.Phase, 0);
        EXPECT_FALSE(d->Status.Alive);
    }
    EXPECT_EQ(ids, (QList<int>{4, 5, 6}));
    DestroyMaps();
}

TEST_F(MapFile, StatusFileReadAndWritten)
{
    WriteHomeFile("Status.dat", "[Maps\\Other.map]\r\n 1=1\r\n"
                                "[Maps\\States.map]\r\n 0=1\r\n 1=0\r\n 2=-1\r\n 3=-0\r\n 4=x\r\n 5=1\r\n");
    WriteHomeFile("Maps/States.map", "[Device0]\r\n ID=0\r\n Group=1\r\n Address=127.0.0.1\r\n"
                                     "[Device1]\r\n ID=1\r\n Group=1\r\n Address=127.0.0.1\r\n"
                                     "[Device2]\r\n ID=2\r\n Group=1\r\n Address=127.0.0.1\r\n"
                                     "[Device3]\r\n ID=3\r\n Group=1\r\n Address=127.0.0.1\r\n"
                                     " Addresses=127.0.0.9\r\n"
                                     "[Device4]\r\n ID=4\r\n Group=1\r\n Address=127.0.0.1\r\n"
                                     "[Device5]\r\n ID=5\r\n Group=28\r\n");
    MapSettings().MapFile = "Maps\\States.map";
    InitMaps();
    TMap* map = CurrentMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->Devices.Count(), 6);
    struct Expect {
        int phase;
        bool alive, suspended;
    };
    const Expect expected[] = {{1, true, false}, {1, false, false}, {1, true, true},
                               {1, false, true}, {0, false, false}, {1, true, false}};
    for (int i = 0; i < 6; ++i) {
        const TDevice* d = map->Devices.Get(i);
        EXPECT_EQ(d->Status.Phase, expected[i].phase) << i;
        EXPECT_EQ(d->Status.Alive, expected[i].alive) << i;
        EXPECT_EQ(d->Status.Suspended, expected[i].suspended) << i;
    }
    EXPECT_FALSE(map->Devices.Get(3)->ExtraAddresses.Get(0)->Alive);

    map->Devices.Get(4)->Status.Alive = true;
    map->Devices.Get(4)->Status.Suspended = true;
    DestroyMaps();
    TMyIniFile status("Status.dat");
    ASSERT_TRUE(status.Load());
    ASSERT_TRUE(status.OpenSection("Maps\\States.map"));
    EXPECT_EQ(status.CurrentSection()->Names, (QStringList{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(status.CurrentSection()->Values, (QStringList{"1", "0", "-1", "-0", "-1", "1"}));
    ASSERT_TRUE(status.OpenSection("Maps\\Other.map")); // not loaded: kept
    EXPECT_EQ(status.ReadString("1"), "1");
}

TEST_F(MapFile, UnreadableFileGivesEmptyMapAndOneError)
{
    bool created = false;
    TMap* map = Maps().GetMap("Maps\\Missing.map", created, true);
    EXPECT_TRUE(created);
    EXPECT_TRUE(map->HasFile);
    EXPECT_EQ(map->FileName, "Maps\\Missing.map");
    EXPECT_EQ(map->Devices.Count(), 0);
    ASSERT_EQ(ErrorList().Entries().size(), 1);
    EXPECT_TRUE(ErrorList().Entries()[0].contains("Missing.map"));
    // Asked again, it is the same map; quietly asked, no entry.
    EXPECT_EQ(Maps().GetMap("maps\\MISSING.map", created, true), map);
    EXPECT_FALSE(created);
    Maps().GetMap("Maps\\Quiet.map", false);
    EXPECT_EQ(ErrorList().Entries().size(), 1);
}

TEST_F(MapFile, FindAndDeleteIdenticalMaps)
{
    TMap* a = Maps().GetMap("Maps\\A.map", false);
    TMap* b = Maps().GetMap("Maps\\B.map", false);
    TMap* other = Maps().Add(std::make_unique<TMap>());
    EXPECT_EQ(Maps().Find(b->MapId), b);
    EXPECT_EQ(Maps().Find(other->MapId + 100), nullptr);
    // "Save As" of the other map onto A's file while A is shown and linked.
    TDevice* link = AddDevice(*b, 0, "to A", 0, 0, NetworkType);
    link->Map = a;
    SetCurrentMap(a);
    other->SetFileName("Maps\\A.map");
    other->HasFile = true;
    Maps().DeleteIdenticalMaps(other);
    EXPECT_EQ(Maps().Count(), 2);
    EXPECT_EQ(CurrentMap(), other);
    EXPECT_EQ(link->Map, other);
}

// The old file stays when the new one cannot be written: the file size
// limit makes the write fail for any user, root included.
TEST_F(MapFile, FailedSaveKeepsTheOldFile)
{
    const QByteArray old = "[MapInfo]\r\n Author=old\r\n";
    TMap* map = LoadText("Keep.map", old);
    for (int i = 0; i < 200; ++i)
        AddDevice(*map, i, QStringLiteral("Device %1").arg(i));
    ClearUndo(*map);
    OnChanged(*map);
    ASSERT_TRUE(NeedSave(*map));

    QStringList shown;
    SetUserInterface({[&](MessageKind, const QString& text) { shown << text; }, {}});
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = map->Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    SetUserInterface({});

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFile(AbsoluteFileName("Maps\\Keep.map")), old);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("Keep.map"));
    EXPECT_TRUE(NeedSave(*map)); // still unsaved
    ASSERT_TRUE(map->Save());
    EXPECT_FALSE(NeedSave(*map));
}
