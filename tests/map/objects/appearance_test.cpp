#include "objectfixture.h"

#include "map/appearance.h"

using namespace corvix;
using namespace corvix::test;

namespace {

class AppearanceTest : public ObjectTest {};

TEST_F(AppearanceTest, RoundTripInKeyOrder)
{
    TAppearance a;
    a.BackGroundColor = clNavy;
    a.BackGroundFileName = QStringLiteral("Images\\floor.png");
    a.TileBackGroundImage = false;
    a.Indent = -7;
    a.NameFont.Size = 11;
    a.InactiveColor = clGray;
    a.SelectedBevelColor = clFuchsia;
    auto ini = SectionStore();
    a.Save(*ini);
    EXPECT_EQ(KeyNames(*ini), (QStringList{"BackGroundColor", "BackGroundFileName", "TileBackGroundImage", "Indent",
                                           "NameFont", "InactiveColor", "SelectedBevelColor"}));
    TAppearance b;
    b.Load(*ini);
    EXPECT_EQ(b.BackGroundColor, clNavy);
    EXPECT_EQ(b.BackGroundFileName, a.BackGroundFileName);
    EXPECT_FALSE(b.TileBackGroundImage);
    EXPECT_EQ(b.Indent, -7);
    EXPECT_EQ(b.NameFont, a.NameFont);
    EXPECT_EQ(b.InactiveColor, clGray);
    EXPECT_EQ(b.SelectedBevelColor, clFuchsia);
}

TEST_F(AppearanceTest, MissingKeysKeepValuesAndBadValuesAreContained)
{
    auto ini = SectionStore(QStringLiteral(" Indent=101\r\n InactiveColor=sparkly\r\n"));
    TAppearance a;
    a.BackGroundColor = clBlack;
    a.Load(*ini);
    EXPECT_EQ(a.BackGroundColor, clBlack);
    EXPECT_EQ(a.Indent, 0);
    EXPECT_EQ(a.InactiveColor, clSilver);
    EXPECT_TRUE(a.NameFont.Bold);
    EXPECT_EQ(a.NameFont.Color, clWhite);
    ASSERT_EQ(ErrorList().Entries().size(), 1);
    EXPECT_TRUE(ErrorList().Entries().front().contains(QStringLiteral("\"InactiveColor\"")));
}

TEST_F(AppearanceTest, WidthTableFollowsTheFont)
{
    TAppearance a;
    const QSize small = a.NameWidths.Measure(a.NameFont, u"Gateway");
    a.NameFont.Size = 24;
    const QSize large = a.NameWidths.Measure(a.NameFont, u"Gateway");
    EXPECT_GT(large.width(), small.width());
    EXPECT_GT(large.height(), small.height());
    const QSize twoLines = a.NameWidths.Measure(a.NameFont, u"Gate\nway");
    EXPECT_EQ(twoLines.height(), 2 * large.height());
    EXPECT_LT(twoLines.width(), large.width());
}

} // namespace
