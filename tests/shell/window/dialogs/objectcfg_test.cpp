// The rules of the line and label dialogs and of the colour and font commands.

#include "map/grlabel.h"
#include "map/linetype.h"
#include "map/map.h"
#include "map/polyline.h"
#include "map/undo.h"
#include "shell/window/dialogs/objectcfg.h"

#include <gtest/gtest.h>

using namespace corvix;

namespace {

TPolyLine* AddLine(TMap& map, bool selected, TColor color)
{
    auto line = std::make_unique<TPolyLine>();
    line->AddNode(0, 0);
    line->AddNode(50, 0);
    line->Color = color;
    line->SetSelected(selected);
    return map.Lines.Add(std::move(line));
}

TEST(LabelCfg, ConfirmedValuesFollowTheLabelRules)
{
    struct Case {
        const char* Text;
        bool AutoSize, Brush, Frame;
        bool WantAutoSize, WantFrame;
    } cases[] = {
        // An empty label without brush keeps its frame to stay visible.
        {"", true, false, false, false, true},
        {"", false, true, false, false, false},
        {"Room 1", true, false, false, true, false},
        {"Room 1", false, true, true, false, true},
        // Trailing blanks and control characters do not count as text.
        {" \t\r\n", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        TMap map;
        TGrLabel* label = map.GrLabels.Add(std::make_unique<TGrLabel>());
        ClearUndo(map);
        TLabelCfgValues values = TLabelCfgValues::Read(*label);
        values.Text = QString::fromUtf8(c.Text);
        values.AutoSize = c.AutoSize;
        values.Brush = c.Brush;
        values.Frame = c.Frame;
        values.FrameThickness = 500; // beyond the spin range
        values.ApplyTo(map, *label);
        EXPECT_EQ(label->AutoSize, c.WantAutoSize) << c.Text;
        EXPECT_EQ(label->Frame, c.WantFrame) << c.Text;
        EXPECT_EQ(label->FrameThickness, TGrLabel::MaxFrameThickness);
        EXPECT_TRUE(CanUndo(map));
    }
}

TEST(LabelCfg, FontGoesToEverySelectedLabelEvenWhenCancelled)
{
    TMap map;
    TGrLabel* clicked = map.GrLabels.Add(std::make_unique<TGrLabel>());
    TGrLabel* other = map.GrLabels.Add(std::make_unique<TGrLabel>());
    TGrLabel* unselected = map.GrLabels.Add(std::make_unique<TGrLabel>());
    clicked->SetSelected(true);
    other->SetSelected(true);
    clicked->Font.Name = "Serif";
    const TFontSpec original = unselected->Font;
    ClearUndo(map);
    ApplyLabelFont(map, *clicked, std::nullopt);
    EXPECT_EQ(other->Font.Name, "Serif");
    EXPECT_EQ(unselected->Font, original);

    TFontSpec chosen = clicked->Font;
    chosen.Size = 20;
    ApplyLabelFont(map, *clicked, chosen);
    EXPECT_EQ(clicked->Font.Size, 20);
    EXPECT_EQ(other->Font.Size, 20);
    ASSERT_TRUE(Undo(map));
    EXPECT_NE(map.GrLabels[1]->Font.Size, 20);
}

TEST(LineCfg, ConfirmedValuesBecomeTheNewLineDefaults)
{
    const TNewLineDefaults saved = NewLineDefaults();
    TMap map;
    TPolyLine* line = AddLine(map, false, clRed);
    ClearUndo(map);
    TLineCfgValues values = TLineCfgValues::Read(*line);
    values.Style = 3;
    values.Color = clBlue;
    values.Thickness = 0; // below the range
    values.TypeId = 4;
    values.Length = 120;
    values.CabiningDate = "2024-02-29";
    values.HintText = "<b>uplink</b>  \r\n";
    values.ApplyTo(map, *line);
    EXPECT_EQ(line->Style, 3);
    EXPECT_EQ(line->Thickness, 1);
    EXPECT_EQ(line->HintText, "<b>uplink</b>");
    EXPECT_EQ(line->CabiningDate, "2024-02-29");
    EXPECT_EQ(NewLineDefaults().LineColor, clBlue);
    EXPECT_EQ(NewLineDefaults().LineStyle, 3);
    EXPECT_EQ(NewLineDefaults().LineTypeID, 4);
    EXPECT_TRUE(CanUndo(map));
    NewLineDefaults() = saved;
}

TEST(LineCfg, ColourGoesToEverySelectedLine)
{
    const TNewLineDefaults saved = NewLineDefaults();
    TMap map;
    TPolyLine* clicked = AddLine(map, true, clRed);
    TPolyLine* other = AddLine(map, true, clBlack);
    TPolyLine* unselected = AddLine(map, false, clBlack);
    clicked->SetActiveNode(1);
    ClearUndo(map);
    // Cancelled: the clicked line's colour still spreads to the selection.
    ApplyLineColor(map, *clicked, std::nullopt);
    EXPECT_EQ(other->Color, clRed);
    EXPECT_EQ(unselected->Color, clBlack);
    EXPECT_EQ(clicked->ActiveNode, -1);
    ApplyLineColor(map, *clicked, clBlue);
    EXPECT_EQ(clicked->Color, clBlue);
    EXPECT_EQ(other->Color, clBlue);
    EXPECT_EQ(NewLineDefaults().LineColor, clBlue);
    EXPECT_TRUE(CanUndo(map));
    NewLineDefaults() = saved;
}

} // namespace
