#include "mapfixture.h"

#include "map/undo.h"

#include "core/userinterface.h"

using namespace corvix;
using namespace corvix::test;

namespace {

using UndoRedo = MapTest;
using ObjectClipboard = MapTest;

QList<QPoint> Positions(const TMap& map)
{
    QList<QPoint> points;
    for (const auto& d : map.Devices)
        points << QPoint(d->Left, d->Top);
    return points;
}

} // namespace

TEST_F(UndoRedo, HistorySequences)
{
    TMap* map = LoadText("U.map", "[Device0]\r\n ID=0\r\n Group=1\r\n Left=10\r\n");
    SetCurrentMap(map);
    int enabledCalls = 0;
    MapHooks().UpdateEnabled = [&](TMap& m) {
        EXPECT_EQ(&m, map);
        ++enabledCalls;
    };
    ClearUndo(); // shown for the first time
    EXPECT_EQ(map->UndoIndex, 0);
    EXPECT_FALSE(NeedSave(*map));
    EXPECT_FALSE(CanRedo(*map));

    struct Step {
        const char* action;
        int left;         // the device's Left afterwards
        bool needSave, canRedo;
        int snapshots;
    };
    const Step steps[] = {
        {"move 20", 20, true, false, 2},  {"move 30", 30, true, false, 3}, {"undo", 20, true, true, 3},
        {"undo", 10, false, true, 3},     {"undo", 10, false, true, 3},   {"redo", 20, true, true, 3},
        {"move 40", 40, true, false, 3},  {"redo", 40, true, false, 3},   {"clear", 40, false, false, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        const std::string action = s.action;
        if (action.starts_with("move")) {
            map->Devices.Get(0)->SetLeftTop(s.left, 0);
            OnChanged();
        } else if (action == "undo") {
            Undo();
        } else if (action == "redo") {
            Redo();
        } else {
            ClearUndo();
        }
        ASSERT_EQ(map->Devices.Count(), 1);
        EXPECT_EQ(map->Devices.Get(0)->Left, s.left);
        EXPECT_EQ(NeedSave(*map), s.needSave);
        EXPECT_EQ(CanRedo(*map), s.canRedo);
        EXPECT_EQ(int(map->UndoList->size()), s.snapshots);
    }
    EXPECT_GT(enabledCalls, 5);
}

TEST_F(UndoRedo, RestoresSelectionBindingsAndLinks)
{
    WriteHomeFile("Maps/Sub.map", "[Device0]\r\n ID=0\r\n Group=1\r\n");
    TMap* map = LoadText("Sel.map", "[Device0]\r\n ID=0\r\n Group=15\r\n Binded=1\r\n"
                                    "[Device1]\r\n ID=1\r\n Group=1\r\n"
                                    "[Device2]\r\n ID=2\r\n Group=31\r\n MapFile=Maps\\Sub.map\r\n"
                                    "[Line0]\r\n Nodes=[0;0][5;5]\r\n[Label0]\r\n Text=Room\r\n");
    SetCurrentMap(map);
    UpdateMaps();
    int refreshed = 0;
    MapHooks().DevicesChanged = [&](TMap&) { ++refreshed; };
    map->Devices.Get(1)->SetSelected(true);
    map->GrLabels.Get(0)->SetSelected(true);
    ClearUndo();
    TGrObjects objects = map->Objects();
    objects.ClearSelected();
    DeleteSelectedObjects(*map); // nothing selected: nothing deleted
    objects.FreeItems();
    OnChanged();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(refreshed, 1);
    ASSERT_EQ(map->Devices.Count(), 3);
    EXPECT_FALSE(map->Devices.Get(0)->Selected);
    EXPECT_TRUE(map->Devices.Get(1)->Selected);
    EXPECT_TRUE(map->GrLabels.Get(0)->Selected);
    ASSERT_EQ(map->Devices.Get(0)->BoundDevices.size(), 1u);
    EXPECT_EQ(map->Devices.Get(0)->BoundDevices[0], map->Devices.Get(1));
    EXPECT_EQ(map->Devices.Get(2)->Map, Maps().Get(1));
    EXPECT_EQ(map->Devices.Get(1)->Appearance, &map->Appearance);
}

TEST_F(UndoRedo, NothingWhileClosing)
{
    TMap map;
    MapHooks().Closing = [] { return true; };
    OnChanged(map);
    EXPECT_EQ(map.UndoIndex, -1);
    EXPECT_FALSE(NeedSave(map));
}

TEST_F(ObjectClipboard, CopyAndPasteInTheSameMap)
{
    TMap* map = Maps().Add(std::make_unique<TMap>());
    SetCurrentMap(map);
    TDevice* hub = AddDevice(*map, 0, "Hub", 100, 100, HubType);
    TDevice* server = AddDevice(*map, 1, "Server", 200, 100);
    hub->BoundDevices = {server};
    AddLine(*map, {{0, 0}, {50, 50}});
    ClearUndo();
    map->Objects().SelectObject(hub);
    map->Lines.Get(0)->SetSelected(true);
    CopyToClipboard(false);
    EXPECT_TRUE(CanPaste());
    EXPECT_EQ(map->Devices.Count(), 2); // copy keeps the originals
    PasteFromClipboard();
    PasteFromClipboard(); // twice: two identical sets at the same place
    ASSERT_EQ(map->Devices.Count(), 4);
    EXPECT_EQ(map->Lines.Count(), 3);
    EXPECT_EQ(Positions(*map), (QList<QPoint>{{100, 100}, {200, 100}, {110, 110}, {110, 110}}));
    EXPECT_EQ(map->Devices.Get(2)->Id, 2);
    EXPECT_EQ(map->Devices.Get(3)->Id, 3);
    for (int i = 2; i < 4; ++i) {
        ASSERT_EQ(map->Devices.Get(i)->BoundDevices.size(), 1u);
        EXPECT_EQ(map->Devices.Get(i)->BoundDevices[0], server);
        EXPECT_EQ(map->Devices.Get(i)->Selected, i == 3); // each paste selects only its own set
    }
    EXPECT_FALSE(hub->Selected);
    EXPECT_EQ(map->Lines.Get(1)->Nodes[0].X, 10);
    EXPECT_EQ(map->UndoIndex, 2);
}

TEST_F(ObjectClipboard, PasteIntoAnotherMapDropsBindings)
{
    TMap* first = Maps().Add(std::make_unique<TMap>());
    TMap* second = Maps().Add(std::make_unique<TMap>());
    TDevice* hub = AddDevice(*first, 0, "Hub", 100, 100, HubType);
    hub->BoundDevices = {AddDevice(*first, 1, "Server", 200, 100)};
    AddDevice(*second, 0, "Taken", 0, 0);
    hub->SetSelected(true);
    Clipboard().CopyFrom(*first, false);
    Clipboard().PasteTo(*second);
    ASSERT_EQ(second->Devices.Count(), 2);
    const TDevice* pasted = second->Devices.Get(1);
    EXPECT_EQ(pasted->Name, "Hub");
    EXPECT_EQ(pasted->Id, 1);
    EXPECT_TRUE(pasted->BoundDevices.empty());
    EXPECT_EQ(pasted->Appearance, &second->Appearance);
}

TEST_F(ObjectClipboard, CutAsksNothingAndPastesInPlace)
{
    TMap* map = Maps().Add(std::make_unique<TMap>());
    SetCurrentMap(map);
    int questions = 0;
    SetUserInterface({{}, [&](const QString&, QuestionButtons, Answer answer) { ++questions; return answer; }});
    TDevice* a = AddDevice(*map, 0, "A", 10, 10);
    AddDevice(*map, 1, "B", 50, 10);
    AddLabel(*map, "Room", 5, 5)->SetSelected(true);
    TPolyLine* line = AddLine(*map, {{10, 10}, {50, 10}});
    line->Nodes[0].AttachedDevice = a;
    a->SetSelected(true);
    CopyToClipboard(true);
    OnChanged();
    SetUserInterface({});
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(map->Devices.Count(), 1);
    EXPECT_EQ(map->GrLabels.Count(), 0);
    EXPECT_EQ(line->Nodes[0].AttachedDevice, nullptr);
    PasteFromClipboard();
    ASSERT_EQ(map->Devices.Count(), 2);
    EXPECT_EQ(Positions(*map), (QList<QPoint>{{10, 10}, {50, 10}})); // in place, identifier kept
    EXPECT_EQ(map->Devices.Get(0)->Id, 0);
    EXPECT_EQ(map->GrLabels.Get(0)->Left, 5);
    ClearClipboard();
    EXPECT_FALSE(CanPaste());
}
