#include "core/hintmarkup.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace corvix {

namespace {

bool EndsWord(QChar c) { return (c.unicode() >= 1 && c.unicode() <= 13) || c == u' '; }

bool StartsWithWww(const QString& text, qsizetype at)
{
    return text.mid(at, 4).toLower() == QLatin1String("www.");
}

// Wraps the word [start, end) in link codes; returns the growth (2).
void WrapLink(QString& text, qsizetype start, qsizetype end, QStringList* links)
{
    if (links)
        links->append(text.mid(start, end - start));
    text.insert(end, QChar(mcLinkEnd));
    text.insert(start, QChar(mcLinkStart));
}

bool IsWrapDelimiter(QChar c)
{
    static const QString delimiters = QStringLiteral(" \r!#$%&()*+,-./;<=>?[]{}");
    return delimiters.contains(c);
}

} // namespace

QString PrepareMarkup(const QString& source, QStringList* links)
{
    qsizetype end = source.size();
    while (end > 0 && source.at(end - 1).unicode() <= 32 && source.at(end - 1).unicode() != 31)
        --end;
    QString text = source.left(end);
    for (QChar& c : text)
        if (c.unicode() < 32 && c.unicode() != 0 && c != u'\n' && c != u'\r')
            c = u' ';
    const std::pair<const char16_t*, TMarkupCode> tags[] = {
        {u"<b>", mcBoldOn},      {u"</b>", mcBoldOff},      {u"<i>", mcItalicOn},
        {u"</i>", mcItalicOff},  {u"<u>", mcUnderlineOn},   {u"</u>", mcUnderlineOff},
    };
    for (const auto& [tag, code] : tags)
        text.replace(QString::fromUtf16(tag), QString(QChar(code)), Qt::CaseSensitive);

    bool linkFlag = StartsWithWww(text, 0);
    bool atSeen = false;
    qsizetype atPos = -1;
    qsizetype wordStart = 0; // the word's first position
    for (qsizetype j = 0; j < text.size(); ++j) {
        const QChar c = text.at(j);
        if (EndsWord(c)) {
            if (linkFlag) {
                WrapLink(text, wordStart, j, links);
                j += 2; // still at the character that ended the word
            }
            atSeen = false;
            linkFlag = StartsWithWww(text, j + 1);
            wordStart = j + 1;
        } else if (c == u'.') {
            if (atSeen && j != atPos + 1)
                linkFlag = true;
        } else if (c == u':') {
            if (j != wordStart)
                linkFlag = text.mid(j, 3) == QLatin1String("://");
        } else if (c == u'@') {
            if (j != wordStart) {
                atSeen = true;
                atPos = j;
            }
        }
    }
    if (linkFlag && wordStart < text.size())
        WrapLink(text, wordStart, text.size(), links);
    return text;
}

TMarkupLayout LayoutMarkup(const QString& prepared, const QFont& font, QPainter* painter, QColor fontColor)
{
    TMarkupLayout layout;
    QFont current = font;
    bool explicitUnderline = false;
    int x = 0, y = 0, maxX = 0;
    const int lineHeight = QFontMetrics(font).boundingRect(QStringLiteral("Wg")).height();
    if (painter) {
        painter->setFont(current);
        painter->setPen(fontColor);
    }
    auto setFont = [&] {
        if (painter)
            painter->setFont(current);
    };
    auto newLine = [&] {
        x = 0;
        y += lineHeight;
    };
    for (qsizetype i = 0; i < prepared.size(); ++i) {
        const QChar c = prepared.at(i);
        switch (c.unicode()) {
        case mcBoldOn: current.setBold(true); setFont(); continue;
        case mcBoldOff: current.setBold(false); setFont(); continue;
        case mcItalicOn: current.setItalic(true); setFont(); continue;
        case mcItalicOff: current.setItalic(false); setFont(); continue;
        case mcUnderlineOn: current.setUnderline(true), explicitUnderline = true; setFont(); continue;
        case mcUnderlineOff: current.setUnderline(false), explicitUnderline = false; setFont(); continue;
        case mcLinkStart:
            current.setUnderline(true);
            setFont();
            if (painter)
                painter->setPen(QColor(0, 0, 255));
            layout.Links.emplace_back(x, y, 0, 0);
            continue;
        case mcLinkEnd:
            if (!explicitUnderline)
                current.setUnderline(false);
            setFont();
            if (painter)
                painter->setPen(fontColor);
            if (!layout.Links.empty())
                layout.Links.back().setCoords(layout.Links.back().left(), layout.Links.back().top(), x - 1,
                                              y + lineHeight - 1);
            continue;
        case u'\n': continue;
        case u'\r':
            if (current.italic()) {
                x += QFontMetrics(current).horizontalAdvance(u'a');
                maxX = std::max(maxX, x);
            }
            newLine();
            continue;
        default: break;
        }
        const QFontMetrics metrics(current);
        if (painter)
            painter->drawText(x, y + metrics.ascent(), QString(c));
        x += metrics.horizontalAdvance(c);
        maxX = std::max(maxX, x);
        int check = x;
        if (IsWrapDelimiter(c)) {
            for (qsizetype k = i + 1; k < prepared.size() && !IsWrapDelimiter(prepared.at(k)); ++k)
                if (prepared.at(k).unicode() >= 32)
                    check += metrics.horizontalAdvance(prepared.at(k));
        }
        if (check > MarkupWrapWidth)
            newLine();
    }
    layout.Size = QSize(maxX, y + lineHeight);
    return layout;
}

std::optional<QUrl> HintLinkUrl(const QString& target)
{
    QString text = target.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.contains(u'@') && text.contains(u'.') && !text.contains(QLatin1String("://")) &&
        !text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        text = QStringLiteral("mailto:") + text;
    else if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text = QStringLiteral("http://") + text;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ftp") &&
        scheme != QLatin1String("mailto"))
        return std::nullopt;
    return url;
}

} // namespace corvix
