#include "shell/window/dialogs/richhint.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <array>

namespace corvix {

namespace {

struct TSwitch {
    QStringView Tag;
    int Style; // 0 bold, 1 italic, 2 underline
    bool On;
};

constexpr std::array<TSwitch, 6> Switches{{{u"<b>", 0, true},
                                           {u"</b>", 0, false},
                                           {u"<i>", 1, true},
                                           {u"</i>", 1, false},
                                           {u"<u>", 2, true},
                                           {u"</u>", 2, false}}};

struct TStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TStyle&) const = default;
};

QTextCharFormat FormatOf(const TStyle& style)
{
    QTextCharFormat format;
    format.setFontWeight(style.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.Italic);
    format.setFontUnderline(style.Underline);
    return format;
}

TStyle StyleOf(const QTextCharFormat& format)
{
    return {format.fontWeight() > QFont::Normal, format.fontItalic(), format.fontUnderline()};
}

} // namespace

void HTMLToRichEdit(const QString& markup, QTextDocument& document)
{
    document.clear();
    QTextCursor cursor(&document);
    TStyle style;
    QString run; // characters of the same style, inserted together
    auto flush = [&] {
        if (!run.isEmpty())
            cursor.insertText(run, FormatOf(style));
        run.clear();
    };
    const QStringView text(markup);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'<') {
            const TSwitch* found = nullptr;
            for (const TSwitch& s : Switches)
                if (text.mid(i).startsWith(s.Tag, Qt::CaseInsensitive)) {
                    found = &s;
                    break;
                }
            if (found) {
                flush();
                bool& flag = found->Style == 0 ? style.Bold : found->Style == 1 ? style.Italic : style.Underline;
                flag = found->On;
                i += found->Tag.size();
                continue;
            }
        }
        if (c == u'\n') {
            flush();
            cursor.insertBlock(QTextBlockFormat(), FormatOf(style));
        } else if (c != u'\r') {
            run.append(c);
        }
        ++i;
    }
    flush();
    // Typing at the end continues in the last style.
    cursor.setCharFormat(FormatOf(style));
}

QString RichEditToHTML(const QTextDocument& document)
{
    QString result;
    TStyle previous;
    auto write = [&](QChar c, const TStyle& style) {
        if (style.Bold != previous.Bold)
            result += style.Bold ? QStringLiteral("<b>") : QStringLiteral("</b>");
        if (style.Italic != previous.Italic)
            result += style.Italic ? QStringLiteral("<i>") : QStringLiteral("</i>");
        if (style.Underline != previous.Underline)
            result += style.Underline ? QStringLiteral("<u>") : QStringLiteral("</u>");
        previous = style;
        result += c;
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            result += QStringLiteral("\r\n");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const TStyle style = StyleOf(fragment.charFormat());
            for (const QChar c : fragment.text()) {
                if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                    result += QStringLiteral("\r\n");
                else
                    write(c, style);
            }
        }
    }
    return result;
}

} // namespace corvix
