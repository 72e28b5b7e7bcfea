#include "map/charwidths.h"

#include "map/geometry.h"

#include <QFontMetrics>

#include <memory>

namespace corvix {

void TCharWidths::Update(const TFontSpec& font)
{
    if (valid_ && font == font_)
        return;
    font_ = font;
    qfont_ = font.ToQFont();
    const QFontMetrics metrics(qfont_);
    widths_[0] = 0;
    for (int code = 1; code < 256; ++code)
        widths_[static_cast<size_t>(code)] = metrics.horizontalAdvance(QChar(code));
    lineHeight_ = metrics.height();
    valid_ = true;
}

int TCharWidths::LineHeight(const TFontSpec& font)
{
    Update(font);
    return lineHeight_;
}

QSize TCharWidths::Measure(const TFontSpec& font, QStringView text)
{
    Update(font);
    // 64-bit sums: a damaged file may hold a name of millions of characters.
    qint64 widest = 0;
    qint64 width = 0;
    qint64 lines = 1;
    std::unique_ptr<QFontMetrics> wide; // only for characters beyond the table
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\n') {
            widest = std::max(widest, width);
            width = 0;
            ++lines;
        } else if (code < 256) {
            width += widths_[code];
        } else {
            if (!wide)
                wide = std::make_unique<QFontMetrics>(qfont_);
            width += wide->horizontalAdvance(c);
        }
    }
    widest = std::max(widest, width);
    return QSize(static_cast<int>(std::min<qint64>(widest, MaxCoord)),
                 static_cast<int>(std::min<qint64>(lines * lineHeight_, MaxCoord)));
}

} // namespace corvix
