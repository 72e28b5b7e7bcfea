// The "ToolBar.ini" layout text read over the present bands and written back.

#include "core/toolbarlayout.h"

#include <gtest/gtest.h>

using namespace corvix;

namespace {

std::vector<TToolBarBand> Designed()
{
    return {
        {"tbGeneral", true, 178, true, {"actNew", "actOpen"}},
        {"tbEdit", true, 197, false, {"actUndo", "actRedo"}},
        {"tbTools", false, 255, false, {"actPing"}},
    };
}

QStringList Names(const std::vector<TToolBarBand>& bands)
{
    QStringList names;
    for (const auto& band : bands)
        names << band.Name;
    return names;
}

} // namespace

TEST(ToolBarLayout, WrittenLayoutReadsBackUnchanged)
{
    auto bands = Designed();
    bands[1].Items = QStringList{"actUndo", "-", "actRedo"};
    bands[2].Items.clear(); // no items: still a section with its Visible
    std::swap(bands[0], bands[2]);
    EXPECT_EQ(ApplyToolBarLayout(Designed(), FormatToolBarLayout(bands)), bands);
}

TEST(ToolBarLayout, ReadingTable)
{
    struct Case {
        const char* what;
        const char* text;
        QStringList order;
        std::vector<bool> visible;
        std::vector<QStringList> items;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"no file text: every band shown and empty, order kept", "", {"tbGeneral", "tbEdit", "tbTools"},
         {true, true, true}, {{}, {}, {}}, {178, 197, 255}},
        {"edit first by index, missing sections last",
         "[tbEdit]\n Index=0\n Width=300\n [Items]\n  Count=3\n  Item0=actUndo\n  Item1=-\n  Item2=actRedo\n"
         "[tbTools]\n Index=1\n Visible=0\n [Items]\n  Count=1\n  Item0=actPing\n",
         {"tbEdit", "tbTools", "tbGeneral"}, {true, false, true}, {{"actUndo", "-", "actRedo"}, {"actPing"}, {}},
         {300, 255, 178}},
        {"a section without items still honours Visible",
         "[tbGeneral]\n Index=0\n Visible=0\n[tbEdit]\n Index=1\n Visible=0\n [Items]\n  Count=0\n"
         "[tbTools]\n Index=2\n Visible=1\n",
         {"tbGeneral", "tbEdit", "tbTools"}, {false, false, true}, {{}, {}, {}}, {178, 197, 255}},
        {"bad numbers and unknown bands are harmless",
         "[tbZZZ]\n Index=-5\n[tbTools]\n Index=x\n Width=wide\n[tbEdit]\n Index=7\n",
         {"tbEdit", "tbGeneral", "tbTools"}, {true, true, true}, {{}, {}, {}}, {197, 178, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bands = ApplyToolBarLayout(Designed(), QString::fromUtf8(c.text));
        ASSERT_EQ(Names(bands), c.order);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].Visible, c.visible[i]) << i;
            EXPECT_EQ(bands[i].Items, c.items[i]) << i;
            EXPECT_EQ(bands[i].Width, c.widths[i]) << i;
        }
    }
}
