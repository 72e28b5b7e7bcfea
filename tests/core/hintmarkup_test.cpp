#include "core/hintdata.h"
#include "core/hintmarkup.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

// Style codes made visible: [b] [/b] [i] [/i] [u] [/u], links in braces.
QString Visible(const QString& prepared)
{
    static const char* names[] = {"", "[b]", "[/b]", "[i]", "[/i]", "[u]", "[/u]", "{", "}"};
    QString out;
    for (QChar c : prepared)
        out += c.unicode() >= 1 && c.unicode() <= 8 ? QString::fromLatin1(names[c.unicode()]) : QString(c);
    return out;
}

TEST(HintMarkup, PreparedTextAndLinks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"see www.x.com now", "see {www.x.com} now"},
        {"WWW.X.COM", "{WWW.X.COM}"},
        {"mail me@x.org.", "mail {me@x.org.}"},     // trailing punctuation belongs to the link
        {"@x.org", "@x.org"},                       // "@" first
        {"me@.org", "me@.org"},                     // the only "." right after the "@"
        {"www.x.com:8080", "www.x.com:8080"},       // a port, not "://"
        {"go http://a.b/c", "go {http://a.b/c}"},
        {"://x a://x", "://x {a://x}"},
        {"<B>x</B> <b>bold", "<B>x</B> [b]bold"},   // capitals stay text; unclosed bold
        {"<b>www.x.com</b>", "[b]{www.x.com}[/b]"}, // style codes end words
        {"<i>a</i><u>b</u><x>", "[i]a[/i][u]b[/u]<x>"},
        {"a\tb\x01", "a b"},                        // control characters; trailing blanks go
        {"line\r\nwww.a.b", "line\r\n{www.a.b}"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(Visible(PrepareMarkup(QString::fromLatin1(in))), QString::fromLatin1(out)) << in;
    QStringList links;
    PrepareMarkup(QStringLiteral("a www.b.c d@e.f"), &links);
    EXPECT_EQ(links, QStringList({QStringLiteral("www.b.c"), QStringLiteral("d@e.f")}));
}

TEST(HintMarkup, LayoutWrapsWordsAndLongRunsAt350)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics m(font);
    QString word;
    while (m.horizontalAdvance(word + u'm') < 300)
        word += u'm';
    const int line = m.boundingRect(QStringLiteral("Wg")).height();

    // A word that would end past 350 moves to the next line.
    const TMarkupLayout two = LayoutMarkup(PrepareMarkup(word + QStringLiteral(" mmmmmmmmmm")), font);
    EXPECT_EQ(two.Size.height(), 2 * line);
    EXPECT_LE(two.Size.width(), MarkupWrapWidth + m.horizontalAdvance(u' '));
    // Short words stay on one line.
    EXPECT_EQ(LayoutMarkup(PrepareMarkup(QStringLiteral("a b c")), font).Size.height(), line);
    // One run wider than 350 breaks inside, at the character that passes 350.
    const TMarkupLayout run = LayoutMarkup(PrepareMarkup(QString(120, u'm')), font);
    EXPECT_GE(run.Size.height(), 2 * line);
    EXPECT_LE(run.Size.width(), MarkupWrapWidth + m.horizontalAdvance(u'm'));
    // Line breaks of the text.
    EXPECT_EQ(LayoutMarkup(PrepareMarkup(QStringLiteral("a\r\nb")), font).Size.height(), 2 * line);

    // The link's area starts after the text before it.
    const TMarkupLayout linked = LayoutMarkup(PrepareMarkup(QStringLiteral("see www.x.com")), font);
    ASSERT_EQ(linked.Links.size(), 1u);
    int before = 0; // characters are placed one by one
    for (QChar c : QStringLiteral("see "))
        before += m.horizontalAdvance(c);
    EXPECT_EQ(linked.Links[0].left(), before);
    EXPECT_EQ(linked.Links[0].height(), line);
    EXPECT_GT(linked.Links[0].width(), 0);
}

TEST(HintMarkup, OnlyWebFtpAndMailLinksOpen)
{
    const std::pair<const char*, const char*> cases[] = {
        {"www.x.com", "http://www.x.com"},
        {"me@x.org", "mailto:me@x.org"},
        {"https://a.b/c?d", "https://a.b/c?d"},
        {"ftp://a.b/c", "ftp://a.b/c"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"smb://host/share", ""},
        {"x-scheme-handler://run", ""},
        {"", ""},
    };
    for (auto [in, out] : cases) {
        const auto url = HintLinkUrl(QString::fromLatin1(in));
        EXPECT_EQ(url ? url->toString() : QString(), QString::fromLatin1(out)) << in;
    }
}

TEST(HintData, TextFormEdgeCases)
{
    THintData only;
    only.Text = QStringLiteral("a|b");
    EXPECT_EQ(only.ToText(), QStringLiteral("~Text:a b\r\n"));

    THintData back;
    back.FromText(QStringLiteral("lost\r\n~Status:up  \r\n~Nope: still status\r\n~Text:one\r\ntwo \r\n\r\n"));
    EXPECT_EQ(back.Status, QStringLiteral("up  \r\n~Nope: still status"));
    EXPECT_EQ(back.Text, QStringLiteral("one\r\ntwo"));
    back.FromText(QStringLiteral("~ImageIndex:x\r\n~Images:y"));
    EXPECT_EQ(back.ImageIndex, -1);
    EXPECT_EQ(back.Images, 0);
}

// A hint names a picture list by its registry number: text can only name a
// registered list, and the index is checked.
TEST(HintData, PictureListsAreLookedUpNotDereferenced)
{
    const int list = RegisterHintImages({QImage(4, 4, QImage::Format_ARGB32)});
    THintData data;
    data.Images = list;
    data.ImageIndex = 0;
    THintData back;
    back.FromText(data.ToText());
    EXPECT_EQ(back.Images, list);
    EXPECT_FALSE(HintImage(back.Images, back.ImageIndex).isNull());
    EXPECT_TRUE(HintImage(list, 1).isNull());
    EXPECT_TRUE(HintImage(list, -1).isNull());
    back.FromText(QStringLiteral("~Images:140737488355328\r\n~ImageIndex:0"));
    EXPECT_TRUE(HintImage(back.Images, back.ImageIndex).isNull());
    UnregisterHintImages(list);
    EXPECT_TRUE(HintImage(list, 0).isNull());
}

} // namespace
