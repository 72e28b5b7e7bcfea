// The hint markup in and out of the formatted editor.

#include "shell/window/dialogs/richhint.h"

#include <QTextBlock>
#include <QTextDocument>

#include <vector>

#include <gtest/gtest.h>

using namespace corvix;

TEST(RichHint, MarkupSurvivesTheEditor)
{
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {
        {"plain", "plain"},
        {"a<b>bold</b>c", "a<b>bold</b>c"},
        // Line feeds become CR LF, lone carriage returns vanish.
        {"one\ntwo\r\nthree", "one\r\ntwo\r\nthree"},
        // Switches in any letter case; open ones stay open at the end.
        {"<B>x<I>y", "<b>x<i>y"},
        {"<b><i><u>all</u></i></b>", "<b><i><u>all"},
        // Two switches in a row write nothing between unchanged characters.
        {"<b>a</b><b>b</b>", "<b>ab"},
        // Other tags are text.
        {"<a href=x>link</a> &amp;", "<a href=x>link</a> &amp;"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QTextDocument document;
        HTMLToRichEdit(QString::fromUtf8(c.In), document);
        EXPECT_EQ(RichEditToHTML(document), QString::fromUtf8(c.Out)) << c.In;
    }
}

TEST(RichHint, StylesComeFromTheSwitches)
{
    QTextDocument document;
    HTMLToRichEdit("n<b>b</b><i>i</i><u>u</u>", document);
    EXPECT_EQ(document.toPlainText(), "nbiu");
    const QTextBlock block = document.begin();
    std::vector<QTextCharFormat> formats;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        formats.push_back(it.fragment().charFormat());
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_FALSE(formats[0].fontWeight() > QFont::Normal);
    EXPECT_TRUE(formats[1].fontWeight() > QFont::Normal);
    EXPECT_TRUE(formats[2].fontItalic());
    EXPECT_TRUE(formats[3].fontUnderline());
}
