#include "map/undo.h"
#include "mapview/edit/editgeometry.h"

#include "tests/mapview/edit/editorfixture.h"
#include "tests/support/scriptedquestions.h"

namespace corvix::test {
namespace {

TEST(EditGeometry, RoundToGridGoesToTheNearestLineForEitherSign)
{
    struct Case {
        int value, expected;
    } cases[] = {
        {0, 0},     {4, 0},     {5, 10},    {14, 10},   {15, 20},  {-1, 0},  {-5, 0},
        {-6, -10},  {-14, -10}, {-15, -10}, {-16, -20}, {-25, -20}, {-26, -30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToGrid(c.value), c.expected) << c.value;
}

TEST(EditGeometry, PageKeysPickTheBarByVisibilityAndModifier)
{
    EXPECT_TRUE(PageScrollsVertically(true, false));
    EXPECT_FALSE(PageScrollsVertically(true, true));
    EXPECT_FALSE(PageScrollsVertically(false, false)); // only a horizontal bar
    EXPECT_TRUE(PageScrollsVertically(false, true));
}

TEST_F(EditorTest, DragThresholdGridAndAxisRules)
{
    struct Case {
        const char* what;
        QPoint offset;
        Qt::KeyboardModifiers mods;
        QPoint moved;
    } cases[] = {
        {"within 5 pixels", {5, 0}, Qt::NoModifier, {0, 0}},
        {"6 pixels", {6, 0}, Qt::NoModifier, {6, 0}},
        {"ctrl 14", {14, 0}, Qt::ControlModifier, {10, 0}},
        {"ctrl 15", {15, 0}, Qt::ControlModifier, {20, 0}},
        {"ctrl -16", {-16, 0}, Qt::ControlModifier, {-20, 0}},
        {"shift 30 right 8 down", {30, 8}, Qt::ShiftModifier, {30, 0}},
        {"shift 8 right 30 down", {8, 30}, Qt::ShiftModifier, {0, 30}},
    };
    for (const Case& c : cases) {
        map->FreeItems();
        TDevice* d = AddDevice(*map, WorkStationType, QStringLiteral("pc"), 200, 200);
        const QPoint start = Centre(*d);
        Drag(start, start + c.offset, c.mods);
        EXPECT_EQ(QPoint(d->Left, d->Top) - QPoint(200, 200), c.moved) << c.what;
        EXPECT_TRUE(d->Selected) << c.what;
    }
}

TEST_F(EditorTest, DragStopsAtTheMapOriginAndMovesTheWholeSelection)
{
    TDevice* a = AddDevice(*map, WorkStationType, QStringLiteral("a"), 40, 40);
    TDevice* b = AddDevice(*map, WorkStationType, QStringLiteral("b"), 200, 200);
    TGrLabel* label = AddLabel(*map, QStringLiteral("x"), QRect(300, 50, 40, 20), clAqua);
    a->SetSelected(true);
    b->SetSelected(true);
    label->SetSelected(true);
    const int leftmost = std::min({a->FullLeft(), b->FullLeft(), label->FullLeft()});
    a->Move(3 - leftmost, 0); // the leftmost painted pixel at 3
    const int aLeft = a->Left;
    const QPoint start = Centre(*b);
    Drag(start, start + QPoint(-10, 0), Qt::NoModifier);
    EXPECT_EQ(a->FullLeft(), 0);
    EXPECT_EQ(a->Left, aLeft - 3);
    EXPECT_EQ(b->Left, 197);
    EXPECT_EQ(label->Left, 297);
    EXPECT_TRUE(NeedSave(*map)); // the drag is one undo step
}

TEST_F(EditorTest, DraggedDevicesTakeTheLineEndsOnTheirPicturesWhenLinkLinesIsOn)
{
    for (const bool linkLines : {true, false}) {
        map->FreeItems();
        Config().LinkLines = linkLines;
        TDevice* a = AddDevice(*map, WorkStationType, QStringLiteral("a"), 100, 100);
        TDevice* b = AddDevice(*map, WorkStationType, QStringLiteral("b"), 400, 100);
        TPolyLine* line = AddLine(*map, {Centre(*a), QPoint(250, 300), Centre(*b)});
        const QPoint end = Centre(*a);
        Drag(end, end + QPoint(30, 20));
        const QPoint moved = linkLines ? end + QPoint(30, 20) : end;
        EXPECT_EQ(QPoint(line->Nodes[0].X, line->Nodes[0].Y), moved) << linkLines;
        EXPECT_EQ(QPoint(line->Nodes[1].X, line->Nodes[1].Y), QPoint(250, 300)) << linkLines;
        EXPECT_EQ(QPoint(line->Nodes[2].X, line->Nodes[2].Y), Centre(*b)) << linkLines;
    }
}

TEST_F(EditorTest, NoDragInViewModeOrWhenLocked)
{
    TDevice* d = AddDevice(*map, WorkStationType, QStringLiteral("pc"), 100, 100);
    map->EditMode = false;
    Drag(Centre(*d), Centre(*d) + QPoint(30, 0));
    map->EditMode = true;
    host.IsLocked = true;
    Drag(Centre(*d), Centre(*d) + QPoint(30, 0));
    EXPECT_EQ(d->Left, 100);
    EXPECT_FALSE(NeedSave(*map));
}

TEST_F(EditorTest, HitOrderNodesBeforeDevicesBeforeSegmentsBeforeLabels)
{
    TGrLabel* label = AddLabel(*map, QStringLiteral("area"), QRect(50, 50, 300, 300), clAqua);
    label->AutoSize = true;
    TDevice* d = AddDevice(*map, WorkStationType, QStringLiteral("pc"), 100, 100);
    TPolyLine* line = AddLine(*map, {Centre(*d), QPoint(300, 110)});

    EXPECT_EQ(editor.FindSelected(Centre(*d)).Device, d); // unselected line: the device
    line->SetSelected(true);
    const TEditorHit& node = editor.FindSelected(Centre(*d));
    EXPECT_EQ(node.Line, line);
    EXPECT_EQ(node.Node, 0);
    const TEditorHit& segment = editor.FindSelected(QPoint(250, line->Nodes[0].Y + (250 - line->Nodes[0].X) *
                                                                 (110 - line->Nodes[0].Y) / (300 - line->Nodes[0].X)));
    EXPECT_EQ(segment.Line, line);
    EXPECT_EQ(segment.Segment, 0);
    EXPECT_EQ(editor.FindSelected(QPoint(80, 300)).Label, label);
    label->SetSelected(true);
    const TEditorHit& corner = editor.FindSelected(QPoint(50, 50));
    EXPECT_EQ(corner.Label, label);
    EXPECT_EQ(corner.Corner, 1);
    EXPECT_FALSE(editor.FindSelected(QPoint(600, 600)).Any());
}

TEST_F(EditorTest, DraggingANodeMovesOnlyThatNode)
{
    TPolyLine* line = AddLine(*map, {QPoint(100, 100), QPoint(200, 100)});
    line->SetSelected(true);
    Drag(QPoint(200, 100), QPoint(220, 140));
    EXPECT_EQ(line->Nodes[0].X, 100);
    EXPECT_EQ(QPoint(line->Nodes[1].X, line->Nodes[1].Y), QPoint(220, 140));
}

TEST_F(EditorTest, LineDrawingSequences)
{
    struct Step {
        QPoint p;
        Qt::MouseButton button;
    };
    struct Case {
        const char* what;
        std::vector<Step> clicks;
        int lines;
        int nodes;
    } cases[] = {
        {"right click first cancels", {{{10, 10}, Qt::RightButton}}, 0, 0},
        {"right click after the first node cancels", {{{10, 10}, Qt::LeftButton}, {{50, 10}, Qt::RightButton}}, 0, 0},
        {"right click after the second node finishes",
         {{{10, 10}, Qt::LeftButton}, {{50, 10}, Qt::LeftButton}, {{60, 60}, Qt::RightButton}}, 1, 2},
        {"three nodes",
         {{{10, 10}, Qt::LeftButton}, {{50, 10}, Qt::LeftButton}, {{50, 50}, Qt::LeftButton}, {{0, 0}, Qt::RightButton}},
         1, 3},
    };
    for (const Case& c : cases) {
        map->FreeItems();
        ClearUndo(*map);
        editor.StartLine();
        ASSERT_TRUE(editor.DrawingLine());
        for (const Step& s : c.clicks)
            Click(s.p, s.button);
        EXPECT_FALSE(editor.DrawingLine()) << c.what;
        ASSERT_EQ(map->Lines.Count(), c.lines) << c.what;
        EXPECT_EQ(NeedSave(*map), c.lines > 0) << c.what;
        if (c.lines) {
            EXPECT_EQ(static_cast<int>(map->Lines.Get(0)->Nodes.size()), c.nodes) << c.what;
        }
    }
    // Esc and Delete cancel a line being drawn; Ctrl snaps nodes to the grid.
    editor.StartLine();
    Click(QPoint(10, 10));
    EXPECT_TRUE(editor.KeyPress(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(editor.DrawingLine());
    EXPECT_EQ(map->Lines.Count(), 1);
    editor.StartLine();
    Click(QPoint(14, 26), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(QPoint(editor.LineBeingDrawn()->Nodes[0].X, editor.LineBeingDrawn()->Nodes[0].Y), QPoint(10, 30));
    editor.DeleteSelected(true);
    EXPECT_FALSE(editor.DrawingLine());
    EXPECT_EQ(map->Lines.Count(), 1);
}

TEST_F(EditorTest, RightDragPansWithoutPopupAndRightClickShowsTheMenu)
{
    TDevice* d = AddDevice(*map, WorkStationType, QStringLiteral("pc"), 100, 100);
    Drag(QPoint(300, 200), QPoint(310, 200), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(host.Scrolled, QPoint(-10, 0));
    EXPECT_TRUE(host.Popups.empty());

    struct Case {
        QPoint at;
        bool editMode;
        TEditPopup popup;
    } cases[] = {
        {Centre(*d), true, TEditPopup::Device},
        {{300, 250}, true, TEditPopup::Map},
        {{300, 250}, false, TEditPopup::ViewMap},
        {Centre(*d), false, TEditPopup::Device},
    };
    for (const Case& c : cases) {
        host.Popups.clear();
        map->EditMode = c.editMode;
        Click(c.at, Qt::RightButton);
        ASSERT_EQ(host.Popups.size(), 1u);
        EXPECT_EQ(host.Popups[0], c.popup);
    }
    EXPECT_TRUE(d->Selected);
}

TEST_F(EditorTest, RubberBandSelectsWhatLiesInsideAndEscCancelsIt)
{
    TDevice* in = AddDevice(*map, WorkStationType, QStringLiteral("in"), 100, 100);
    TDevice* out = AddDevice(*map, WorkStationType, QStringLiteral("out"), 300, 100);
    // Dragged up and left: the rectangle is normalised.
    Drag(QPoint(250, 250), QPoint(50, 50));
    EXPECT_TRUE(in->Selected);
    EXPECT_FALSE(out->Selected);

    editor.MousePress(QPoint(600, 600), Qt::LeftButton, Qt::NoModifier);
    editor.MouseMove(QPoint(10, 10), Qt::NoModifier);
    EXPECT_TRUE(editor.KeyPress(Qt::Key_Escape, Qt::NoModifier));
    editor.MouseRelease(QPoint(10, 10), Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(in->Selected);
    EXPECT_FALSE(out->Selected);
}

TEST_F(EditorTest, ShiftClickTogglesAndPlainClickSelectsOnlyTheObject)
{
    TDevice* a = AddDevice(*map, WorkStationType, QStringLiteral("a"), 100, 100);
    TDevice* b = AddDevice(*map, WorkStationType, QStringLiteral("b"), 300, 100);
    Click(Centre(*a));
    Click(Centre(*b), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(a->Selected && b->Selected);
    Click(Centre(*a), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(a->Selected);
    Click(Centre(*a));
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(b->Selected);
}

TEST_F(EditorTest, DeleteAsksByTheFirstKindAndClearsBindingsAndAttachments)
{
    TDevice* hub = AddDevice(*map, SwitchType, QStringLiteral("hub"), 100, 100);
    TDevice* pc = AddDevice(*map, WorkStationType, QStringLiteral("pc"), 300, 100);
    TPolyLine* line = AddLine(*map, {Centre(*pc), QPoint(400, 300)});
    line->Nodes[0].AttachedDevice = pc;
    hub->BoundDevices.push_back(pc);
    TPolyLine* other = AddLine(*map, {QPoint(10, 300), QPoint(100, 300)});
    AddLabel(*map, QStringLiteral("l"), QRect(10, 400, 30, 20), clAqua);

    struct Case {
        bool devices, lines, labels;
        const char* question;
    } cases[] = {
        {true, true, false, "Delete selected devices?"},
        {false, true, true, "Delete selected lines?"},
        {false, false, true, "Delete selected labels?"},
    };
    for (const Case& c : cases) {
        ScriptedQuestions questions;
        questions.Answer(false);
        pc->SetSelected(c.devices);
        other->SetSelected(c.lines);
        map->GrLabels.Get(0)->SetSelected(c.labels);
        EXPECT_FALSE(editor.DeleteSelected(true));
        EXPECT_EQ(questions.Questions, QStringList{QString::fromLatin1(c.question)});
    }
    EXPECT_EQ(map->Devices.Count(), 2);
    EXPECT_EQ(map->Lines.Count(), 2);
    EXPECT_EQ(map->GrLabels.Count(), 1);

    {
        ScriptedQuestions questions;
        questions.Answer(true);
        map->Objects().SelectObject(pc);
        other->SetSelected(true);
        EXPECT_TRUE(editor.DeleteSelected(true));
    }
    EXPECT_EQ(map->Devices.Count(), 1);
    EXPECT_TRUE(hub->BoundDevices.empty());
    EXPECT_EQ(line->Nodes[0].AttachedDevice, nullptr);
    EXPECT_EQ(map->Lines.Count(), 1);
    EXPECT_EQ(host.DeviceChanges, 1);
    EXPECT_TRUE(NeedSave(*map));

    ScriptedQuestions questions;
    map->Objects().ClearSelected();
    EXPECT_FALSE(editor.DeleteSelected(true));
    EXPECT_TRUE(questions.Questions.isEmpty());
    EXPECT_EQ(questions.Messages, QStringList{QStringLiteral("There are no selected devices or lines")});
}

TEST_F(EditorTest, AltClickBindsAndUnbindsOnlyInEditModeAfterTheLockCheck)
{
    TDevice* hub = AddDevice(*map, SwitchType, QStringLiteral("hub"), 100, 100);
    TDevice* pc = AddDevice(*map, WorkStationType, QStringLiteral("pc"), 300, 100);
    Click(Centre(*hub));
    Click(Centre(*pc), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(hub->BoundDevices, std::vector<TDevice*>{pc});
    EXPECT_TRUE(hub->Selected);
    EXPECT_TRUE(NeedSave(*map));
    Click(Centre(*pc), Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(hub->BoundDevices.empty());

    host.LockCheckPasses = false;
    Click(Centre(*pc), Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(hub->BoundDevices.empty());
    EXPECT_GT(host.LockChecks, 0);

    host.LockCheckPasses = true;
    map->EditMode = false;
    Click(Centre(*pc), Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(hub->BoundDevices.empty());
}

TEST_F(EditorTest, KeyboardStepsMoveOrScroll)
{
    TDevice* d = AddDevice(*map, WorkStationType, QStringLiteral("pc"), 100, 100);
    d->SetSelected(true);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QPoint moved, scrolled;
    } cases[] = {
        {Qt::Key_Right, Qt::ShiftModifier, {1, 0}, {}},
        {Qt::Key_Up, Qt::ShiftModifier, {0, -1}, {}},
        {Qt::Key_Down, Qt::ControlModifier, {0, 10}, {}},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, {-1, 0}, {}},
        {Qt::Key_Left, Qt::NoModifier, {}, {-20, 0}},
        {Qt::Key_Down, Qt::NoModifier, {}, {0, 20}},
    };
    for (const Case& c : cases) {
        const QPoint before(d->Left, d->Top);
        host.Scrolled = {};
        EXPECT_TRUE(editor.KeyPress(c.key, c.mods));
        EXPECT_EQ(QPoint(d->Left, d->Top) - before, c.moved) << c.key;
        EXPECT_EQ(host.Scrolled, c.scrolled) << c.key;
    }
    EXPECT_TRUE(NeedSave(*map));
    EXPECT_FALSE(editor.KeyPress(Qt::Key_Right, Qt::AltModifier));
    host.IsLocked = true;
    editor.KeyPress(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(d->Left, 100);
}

TEST_F(EditorTest, DoubleClickAsksForTheObjectsAction)
{
    TDevice* d = AddDevice(*map, WorkStationType, QStringLiteral("pc"), 100, 100);
    TPolyLine* line = AddLine(*map, {QPoint(10, 300), QPoint(200, 300)});
    editor.DoubleClick(Centre(*d), Qt::LeftButton);
    editor.MouseRelease(Centre(*d), Qt::LeftButton, Qt::NoModifier); // the double click's release
    editor.DoubleClick(QPoint(100, 300), Qt::LeftButton);
    EXPECT_EQ(host.DefaultActions, std::vector<TDevice*>{d});
    EXPECT_EQ(host.Configured, std::vector<TGrObject*>{line});
}

TEST_F(EditorTest, HoverSetsTheDeviceHint)
{
    TDevice* d = AddDevice(*map, WorkStationType, QStringLiteral("pc"), 100, 100);
    editor.MouseMove(Centre(*d), Qt::NoModifier);
    EXPECT_EQ(host.Hint, d->GetHint());
    EXPECT_FALSE(host.Hint.isEmpty());
    editor.MouseMove(QPoint(500, 500), Qt::NoModifier);
    EXPECT_TRUE(host.Hint.isEmpty());
}

TEST_F(EditorTest, AutoScrollFollowsAPointerOutsideTheView)
{
    AddDevice(*map, WorkStationType, QStringLiteral("pc"), 100, 100);
    editor.MousePress(QPoint(300, 200), Qt::LeftButton, Qt::NoModifier); // rubber band
    editor.MouseMove(QPoint(450, 100), Qt::NoModifier);
    editor.AutoScrollTick();
    EXPECT_EQ(host.Scrolled, QPoint(20, 0));
    editor.MouseRelease(QPoint(470, 100), Qt::LeftButton, Qt::NoModifier);
    editor.AutoScrollTick();
    EXPECT_EQ(host.Scrolled, QPoint(20, 0));
}

} // namespace
} // namespace corvix::test
