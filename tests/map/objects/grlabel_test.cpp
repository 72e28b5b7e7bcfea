#include "objectfixture.h"

#include "map/grlabel.h"

#include <QFontMetrics>

using namespace corvix;
using namespace corvix::test;

namespace {

class LabelTest : public ObjectTest {};

TEST_F(LabelTest, AutoSizeFollowsText)
{
    TGrLabel label;
    label.Text = QStringLiteral("AB");
    label.Font.Name = QStringLiteral("Monospace");
    label.FrameThickness = 3;
    label.UpdateAutoSize();
    const QFontMetrics metrics(label.Font.ToQFont());
    EXPECT_EQ(label.Width, 1 + metrics.horizontalAdvance(QStringLiteral("AB")) + 12);
    EXPECT_EQ(label.Height, 1 + metrics.height() + 12);
    label.Text = QStringLiteral("AB\r\nABCD");
    label.UpdateAutoSize();
    EXPECT_EQ(label.Height, 1 + 2 * metrics.height() + 12);
}

TEST_F(LabelTest, FixedSizeLabelIsPickedOnlyByItsBorder)
{
    TGrLabel label;
    label.AutoSize = false;
    label.Left = 100;
    label.Top = 100;
    label.Width = 200;
    label.Height = 100;
    struct Case {
        QPoint p;
        bool hit;
    };
    const Case cases[] = {
        {{200, 150}, false}, {{101, 150}, true}, {{102, 150}, true}, {{103, 150}, false}, {{98, 150}, true},
        {{97, 150}, false},  {{300, 150}, true}, {{200, 202}, true}, {{200, 203}, false}, {{98, 98}, true},
        {{97, 97}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(label.ProcessFindSelectedWhole(c.p.x(), c.p.y()), c.hit) << c.p.x() << "," << c.p.y();
    label.AutoSize = true;
    EXPECT_TRUE(label.ProcessFindSelectedWhole(200, 150));
}

TEST_F(LabelTest, CornerDragging)
{
    struct Case {
        int corner, dx, dy;
        QRect expected; // left, top, width, height
    };
    const Case cases[] = {
        {1, 45, 0, QRect(145, 100, 10, 40)}, {1, -5, -5, QRect(95, 95, 55, 45)},
        {2, 10, 5, QRect(100, 105, 60, 35)}, {3, -100, 20, QRect(100, 100, 10, 60)},
        {4, 5, 5, QRect(105, 100, 45, 45)},
    };
    for (const Case& c : cases) {
        TGrLabel label;
        label.AutoSize = false;
        label.Left = label.Top = 100;
        label.Width = 50;
        label.Height = 40;
        label.OnNodeNoved(c.corner, c.dx, c.dy);
        EXPECT_EQ(QRect(label.Left, label.Top, label.Width, label.Height), c.expected) << c.corner;
    }
    TGrLabel autoSized;
    autoSized.OnNodeNoved(3, 7, 8); // moves as a whole
    EXPECT_EQ(QPoint(autoSized.Left, autoSized.Top), QPoint(17, 18));
    EXPECT_EQ(autoSized.Width, 10);
}

TEST_F(LabelTest, CornerHitTestsNeedSelection)
{
    TGrLabel label;
    label.AutoSize = false;
    label.Width = 50;
    label.Height = 40;
    EXPECT_EQ(label.ProcessFindSelectedNode(60, 50), 0);
    label.SetSelected(true);
    EXPECT_EQ(label.ProcessFindSelectedNode(60, 50), 3);
    EXPECT_EQ(label.ProcessFindSelectedNode(63, 47), 3);
    EXPECT_EQ(label.ProcessFindSelectedNode(64, 50), 0);
    EXPECT_EQ(label.ProcessFindSelectedNode(7, 53), 4);
    EXPECT_TRUE(label.NodeInRectExist(QRect(55, 5, 10, 10)));
    EXPECT_FALSE(label.NodeInRectExist(QRect(20, 20, 10, 10)));
}

TEST_F(LabelTest, SaveWritesDependentKeysOnlyWhenTheyApply)
{
    struct Case {
        bool autoSize, brush, frame;
        QStringList keys;
    };
    const Case cases[] = {
        {true, true, true, {"Font", "Left", "Top", "BrushColor", "FrameColor"}},
        {false, false, false, {"Font", "AutoSize", "Left", "Top", "Width", "Height", "Brush", "Frame"}},
    };
    for (const Case& c : cases) {
        TGrLabel label;
        label.AutoSize = c.autoSize;
        label.Brush = c.brush;
        label.Frame = c.frame;
        auto ini = SectionStore();
        label.Save(*ini);
        EXPECT_EQ(KeyNames(*ini), c.keys);
    }
}

TEST_F(LabelTest, SaveLoadRoundTrip)
{
    TGrLabel label;
    label.Text = QStringLiteral("Floor 2\r\nServer room");
    label.Font.Name = QStringLiteral("Serif");
    label.Font.Size = 14;
    label.Font.Italic = true;
    label.AutoSize = false;
    label.HAlign = 2;
    label.VAlign = 1;
    label.Left = -20;
    label.Top = 30;
    label.Width = 400;
    label.Height = 250;
    label.BrushColor = clYellow;
    label.Shadow = 4;
    label.FrameColor = clNavy;
    label.FrameThickness = 5;
    auto ini = SectionStore();
    label.Save(*ini);
    EXPECT_EQ(KeyNames(*ini), (QStringList{"Font", "AutoSize", "HAlign", "VAlign", "Left", "Top", "Width",
                                           "Height", "BrushColor", "Shadow", "FrameColor", "Thickness", "[Text]"}));
    TGrLabel back;
    back.Load(*ini);
    EXPECT_EQ(back.Text, label.Text);
    EXPECT_EQ(back.Font, label.Font);
    EXPECT_EQ(back.AutoSize, false);
    EXPECT_EQ(back.HAlign, 2);
    EXPECT_EQ(back.VAlign, 1);
    EXPECT_EQ(QRect(back.Left, back.Top, back.Width, back.Height), QRect(-20, 30, 400, 250));
    EXPECT_EQ(back.BrushColor, clYellow);
    EXPECT_EQ(back.Shadow, 4);
    EXPECT_EQ(back.FrameColor, clNavy);
    EXPECT_EQ(back.FrameThickness, 5);
}

TEST_F(LabelTest, LoadDefaultsAndDamagedValues)
{
    auto ini = SectionStore(QStringLiteral(" AutoSize=0\r\n HAlign=7\r\n BrushColor=blurple\r\n"
                                           " Thickness=1000\r\n Shadow=-4\r\n Width=-50\r\n Font=,,,,,\r\n"));
    TGrLabel label;
    label.Load(*ini);
    EXPECT_EQ(label.Left, 10);
    EXPECT_EQ(label.Top, 10);
    EXPECT_EQ(label.Width, 1);
    EXPECT_EQ(label.Height, 10);
    EXPECT_EQ(label.HAlign, 2);
    EXPECT_EQ(label.BrushColor, clAqua);
    EXPECT_EQ(label.FrameThickness, TGrLabel::MaxFrameThickness);
    EXPECT_EQ(label.Shadow, 0);
    EXPECT_EQ(label.Font, TFontSpec{});
    ASSERT_EQ(ErrorList().Entries().size(), 1);
    EXPECT_TRUE(ErrorList().Entries().front().contains(QStringLiteral("\"BrushColor\"")));
}

} // namespace
