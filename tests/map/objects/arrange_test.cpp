#include "objectfixture.h"

#include "map/arrange.h"
#include "map/map.h"

using namespace corvix;
using namespace corvix::test;

namespace {

class ArrangeTest : public ObjectTest {
protected:
    std::unique_ptr<TGroups> types = MakeTypes();
    TMap map;

    TGrLabel* Label(int left, int top, int width, int height = 10, bool selected = true)
    {
        auto label = std::make_unique<TGrLabel>();
        label->AutoSize = false;
        label->Left = left;
        label->Top = top;
        label->Width = width;
        label->Height = height;
        label->SetSelected(selected);
        return map.GrLabels.Add(std::move(label));
    }
    TDevice* Device(int left, int top, bool selected = true, const QString& name = {})
    {
        TDevice* d = map.Devices.Add(MakeDevice(*types, 1, map.Devices.NewId(), name));
        d->SetPosition(left, top);
        d->SetSelected(selected);
        return d;
    }
    TPolyLine* Line(std::initializer_list<QPoint> nodes, bool selected = false)
    {
        auto line = std::make_unique<TPolyLine>();
        for (QPoint p : nodes)
            line->AddNode(p.x(), p.y());
        line->SetSelected(selected);
        return map.Lines.Add(std::move(line));
    }
};

TEST(RoundToGrid, NearestLineHalvesUpNegativesBelow)
{
    const std::pair<int, int> cases[] = {{0, 0},   {4, 0},    {5, 10},   {14, 10},  {15, 20},
                                         {-4, 0},  {-5, 0},   {-6, -10}, {-14, -10}, {-15, -10},
                                         {-16, -20}, {-10, -10}};
    for (auto [in, out] : cases)
        EXPECT_EQ(RoundToGrid(in), out) << in;
}

// Even spacing keeps the outer objects and rounds half to even.
TEST_F(ArrangeTest, ArrangeSpacesEvenly)
{
    struct Case {
        std::vector<int> lefts;
        int width;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{0, 10, 100}, 20, {0, 50, 100}},
        {{0, 10, 20, 35}, 10, {0, 12, 23, 35}},
        {{100, 0, 10}, 20, {100, 0, 50}}, // sorted by position, not list order
        {{0, 10}, 20, {0, 10}},           // two objects: nothing moves
    };
    for (bool vertical : {false, true})
        for (bool byLabels : {false, true})
            for (const Case& c : cases) {
                map.FreeItems();
                for (int left : c.lefts)
                    vertical ? Label(7, left, 5, c.width) : Label(left, 7, c.width);
                ASSERT_TRUE(ArrangeSelected(map, vertical, {true, byLabels}));
                for (size_t i = 0; i < c.expected.size(); ++i) {
                    const TGrLabel* l = map.GrLabels[static_cast<qsizetype>(i)];
                    EXPECT_EQ(vertical ? l->Top : l->Left, c.expected[i])
                        << "case " << c.lefts.size() << " vertical " << vertical << " labels " << byLabels;
                    EXPECT_EQ(vertical ? l->Left : l->Top, 7); // the other axis stays
                }
            }
}

TEST_F(ArrangeTest, NothingSelectedChangesNothing)
{
    TGrLabel* l = Label(3, 3, 10, 10, false);
    TPolyLine* line = Line({{0, 0}, {33, 33}}, true); // lines never align
    EXPECT_FALSE(SelectedBox(map, false));
    EXPECT_FALSE(AlignSelected(map, TAlignment::Left, {}));
    EXPECT_FALSE(ArrangeSelected(map, false, {}));
    EXPECT_FALSE(MoveNodesToCenters(map));
    EXPECT_EQ(l->Left, 3);
    EXPECT_EQ(line->Nodes[1].X, 33);
}

TEST_F(ArrangeTest, AlignmentTable)
{
    struct Case {
        TAlignment how;
        int a, b; // resulting Left (horizontal) or Top (vertical) of the two labels
    };
    // Label A: left -5, width 5, top 0, height 10; label B: left -4, width 2, top 20, height 4.
    // Box: left -5, right 0, top 0, bottom 24.  Centres truncate toward zero: -2 and 12.
    const Case cases[] = {
        {TAlignment::Left, -5, -5},       {TAlignment::Right, -5, -2},
        {TAlignment::Top, 0, 0},          {TAlignment::Bottom, 14, 20},
        {TAlignment::CenterHor, -4, -3},  {TAlignment::CenterVert, 7, 10},
    };
    for (const Case& c : cases) {
        map.FreeItems();
        TGrLabel* a = Label(-5, 0, 5, 10);
        TGrLabel* b = Label(-4, 20, 2, 4);
        ASSERT_TRUE(AlignSelected(map, c.how, {}));
        const bool vertical = c.how == TAlignment::Top || c.how == TAlignment::Bottom || c.how == TAlignment::CenterVert;
        EXPECT_EQ(vertical ? a->Top : a->Left, c.a) << static_cast<int>(c.how);
        EXPECT_EQ(vertical ? b->Top : b->Left, c.b) << static_cast<int>(c.how);
    }
}

TEST_F(ArrangeTest, AlignLeftTakesAttachedNodesOnlyWhenLinked)
{
    for (bool link : {true, false}) {
        map.FreeItems();
        Device(0, 0);
        TDevice* moved = Device(100, 50);
        TPolyLine* line = Line({{110, 60}, {300, 300}});
        ASSERT_TRUE(AlignSelected(map, TAlignment::Left, {link, true}));
        EXPECT_EQ(moved->Left, 0);
        EXPECT_EQ(line->Nodes[0].X, link ? 10 : 110);
        EXPECT_EQ(line->Nodes[1].X, 300);
    }
}

TEST_F(ArrangeTest, GridSnapsSelectedObjectsAndOnlyTheActiveNode)
{
    TGrLabel* label = Label(14, -6, 10);
    TGrLabel* other = Label(14, 14, 10, 10, false);
    TPolyLine* line = Line({{1, 1}, {16, 24}, {33, 33}}, true);
    line->ActiveNode = 1;
    TPolyLine* whole = Line({{1, 6}, {-16, 26}}, true);
    AlignSelectedToGrid(map);
    EXPECT_EQ(QPoint(label->Left, label->Top), QPoint(10, -10));
    EXPECT_EQ(other->Left, 14);
    EXPECT_EQ(QPoint(line->Nodes[0].X, line->Nodes[0].Y), QPoint(1, 1));
    EXPECT_EQ(QPoint(line->Nodes[1].X, line->Nodes[1].Y), QPoint(20, 20));
    EXPECT_EQ(QPoint(whole->Nodes[1].X, whole->Nodes[1].Y), QPoint(-20, 30));
}

TEST_F(ArrangeTest, NodesOnSelectedPicturesMoveToItsCentre)
{
    Device(100, 100);            // picture 100..120, on-picture 103..117
    Device(200, 200, false);     // not selected: its nodes stay
    TPolyLine* line = Line({{103, 117}, {102, 110}, {205, 205}});
    ASSERT_TRUE(MoveNodesToCenters(map));
    EXPECT_EQ(QPoint(line->Nodes[0].X, line->Nodes[0].Y), QPoint(110, 110));
    EXPECT_EQ(QPoint(line->Nodes[1].X, line->Nodes[1].Y), QPoint(102, 110));
    EXPECT_EQ(QPoint(line->Nodes[2].X, line->Nodes[2].Y), QPoint(205, 205));
}

TEST_F(ArrangeTest, WholeMapTransforms)
{
    struct Case {
        TMapTransform how;
        QPoint device; // the device's new Left, Top
        QPoint node;   // the node at (40, 20)
    };
    // Extent: the label reaches right 300 and bottom 95; the device is 20 x 20 at (10, 30).
    const Case cases[] = {
        {TMapTransform::Mirror, {270, 30}, {260, 20}},
        {TMapTransform::Flip, {10, 45}, {40, 75}},
        {TMapTransform::RotateClockwise, {50, 10}, {80, 40}},
        {TMapTransform::RotateCounterClockwise, {30, 275}, {20, 265}},
    };
    for (const Case& c : cases) {
        map.FreeItems();
        TDevice* d = Device(10, 30, false);
        TPolyLine* line = Line({{40, 20}, {100, 20}});
        TGrLabel* label = Label(280, 85, 20, 10, false);
        TransformMap(map, c.how);
        EXPECT_EQ(QPoint(d->Left, d->Top), c.device) << static_cast<int>(c.how);
        EXPECT_EQ(QPoint(line->Nodes[0].X, line->Nodes[0].Y), c.node) << static_cast<int>(c.how);
        EXPECT_EQ(QPoint(label->Left, label->Top), QPoint(280, 85));
    }
}

// A caption wider than its picture hangs left of the picture: a rotation
// that puts the picture at the left edge shifts the map back into view.
TEST_F(ArrangeTest, RotationKeepsEverythingReachable)
{
    TDevice* d = Device(100, 0, false, QStringLiteral("A rather long device caption"));
    ASSERT_LT(d->FullLeft(), d->Left);
    TPolyLine* line = Line({{110, 10}, {300, 10}});
    TransformMap(map, TMapTransform::RotateCounterClockwise);
    EXPECT_EQ(d->FullLeft(), 0);
    EXPECT_GE(d->FullTop(), 0);
    // The node that lay on the picture's centre still does.
    EXPECT_EQ(QPoint(line->Nodes[0].X, line->Nodes[0].Y), QPoint(d->Left + 10, d->Top + 10));
    for (const TNode& n : line->Nodes)
        EXPECT_TRUE(n.X >= 0 && n.Y >= 0);
}

TEST_F(ArrangeTest, GroupArrangeSortsByCodeAndWrapsRows)
{
    std::vector<TDevice*> devices;
    for (const char* name : {"b", "A", "a", "B"})
        devices.push_back(Device(500, 500, false, QString::fromLatin1(name)));
    TGrLabel* label = Label(0, 0, 10); // selected before: not afterwards
    TDevice* bystander = Device(600, 600, false, QStringLiteral("same type, not arranged"));
    ArrangeDevices(map, devices, false, true, {10000, 10000}, true);
    // The caption side is the type's: it moved for the bystander too.
    EXPECT_GT(bystander->NameFrame.left(), bystander->Left + bystander->Width / 2);
    EXPECT_LT(bystander->NameFrame.top(), bystander->Top + bystander->Height);
    EXPECT_FALSE(bystander->Selected);
    int cellW = 0, cellH = 0;
    for (const TDevice* d : devices)
        cellW = std::max(cellW, d->FullWidth()), cellH = std::max(cellH, d->FullHeight());
    // Room for three cells in a row: the fourth device starts a new row.
    const QSize area(10 + 3 * (cellW + 10) + cellW - 1, 1000);
    ArrangeDevices(map, devices, false, true, area, true);
    EXPECT_FALSE(label->Selected);
    const char* order[] = {"A", "B", "a", "b"};
    const QPoint at[] = {{10, 10}, {cellW + 20, 10}, {2 * cellW + 30, 10}, {10, cellH + 20}};
    for (int i = 0; i < 4; ++i) {
        const auto it = std::find_if(devices.begin(), devices.end(),
                                     [&](TDevice* d) { return d->Name == QLatin1String(order[i]); });
        EXPECT_EQ(QPoint((*it)->Left, (*it)->Top), at[i]) << order[i];
        EXPECT_TRUE((*it)->Selected);
    }
}

} // namespace
