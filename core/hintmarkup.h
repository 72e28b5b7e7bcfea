#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

class QPainter;

namespace corvix {

// The small markup of hint texts: <b>, <i>, <u> and their closing tags
// (lower case only; any other tag stays text), and links found
// automatically: a word beginning with "www.", holding "://" after its
// first character, or an e-mail address.  Words end at spaces, line breaks
// and style changes only, so trailing punctuation belongs to a link.

// Style codes of a prepared text.
enum TMarkupCode : char16_t {
    mcBoldOn = 1,
    mcBoldOff = 2,
    mcItalicOn = 3,
    mcItalicOff = 4,
    mcUnderlineOn = 5,
    mcUnderlineOff = 6,
    mcLinkStart = 7,
    mcLinkEnd = 8,
};

// The source with trailing blanks removed, other control characters as
// spaces, tags as style codes and links wrapped in mcLinkStart/mcLinkEnd;
// the link targets in order go to links.
QString PrepareMarkup(const QString& source, QStringList* links = nullptr);

// Lines break after a word delimiter when the next run would pass this
// width, and inside a run wider than it.
constexpr int MarkupWrapWidth = 350;

struct TMarkupLayout {
    QSize Size;                 // of the whole text
    std::vector<QRect> Links;   // one per link, in text order (control coordinates)
};

// Lays a prepared text out in the font; with a painter it also draws it at
// (0, 0) of the painter, in fontColor and links in blue.
TMarkupLayout LayoutMarkup(const QString& prepared, const QFont& font, QPainter* painter = nullptr,
                           QColor fontColor = Qt::black);

// What a hint link opens: an address with "@" and "." becomes "mailto:",
// one beginning with "www." is a web page.  Only http, https, ftp and
// mailto are opened; anything else (a local file, a program's own scheme)
// gives none.
std::optional<QUrl> HintLinkUrl(const QString& target);

} // namespace corvix
