// The node commands of a line.

#include "map/map.h"
#include "map/undo.h"
#include "shell/window/dialogs/linenodes.h"

#include <gtest/gtest.h>

using namespace corvix;

namespace {

TPolyLine* AddLine(TMap& map, std::initializer_list<QPoint> nodes)
{
    auto line = std::make_unique<TPolyLine>();
    for (const QPoint& p : nodes)
        line->AddNode(p.x(), p.y());
    return map.Lines.Add(std::move(line));
}

TEST(LineNodes, AddNodeAtTheHitOrTheMiddle)
{
    struct Case {
        int Segment, Node;
        int WantIndex;
        QPoint WantPoint;
    } cases[] = {
        {-1, -1, 1, {50, 10}},  // nothing hit: the middle of the last segment of a 2-node line
        {0, -1, 1, {30, 0}},    // a hit segment takes the click point
        {-1, 0, 1, {50, 10}},   // the found node's segment
    };
    for (const Case& c : cases) {
        TMap map;
        TPolyLine* line = AddLine(map, {{0, 0}, {100, 20}});
        ClearUndo(map);
        EXPECT_EQ(AddLineNode(map, *line, c.Segment, {30, 0}, c.Node), c.WantIndex);
        ASSERT_EQ(line->Nodes.size(), 3u);
        EXPECT_EQ(QPoint(line->Nodes[1].X, line->Nodes[1].Y), c.WantPoint);
        EXPECT_TRUE(CanUndo(map));
    }
}

TEST(LineNodes, DeletingANodeOfATwoNodeLineRemovesTheLine)
{
    TMap map;
    TPolyLine* three = AddLine(map, {{0, 0}, {10, 0}, {20, 0}});
    TPolyLine* two = AddLine(map, {{0, 50}, {10, 50}});
    ClearUndo(map);
    EXPECT_TRUE(DeleteLineNode(map, *three, 1));
    EXPECT_EQ(three->Nodes.size(), 2u);
    EXPECT_FALSE(DeleteLineNode(map, *two, 0));
    ASSERT_EQ(map.Lines.Count(), 1);
    EXPECT_EQ(map.Lines[0], three);
    ASSERT_TRUE(Undo(map));
    EXPECT_EQ(map.Lines.Count(), 2);
}

TEST(LineNodes, TabCyclesThroughTheNodes)
{
    TMap map;
    TPolyLine* line = AddLine(map, {{0, 0}, {10, 0}, {20, 0}});
    line->SetSelected(true);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        SelectNextLineNode(*line);
        seen.push_back(line->ActiveNode);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_TRUE(line->Nodes[0].Selected);
    EXPECT_FALSE(line->Nodes[1].Selected);
}

} // namespace
