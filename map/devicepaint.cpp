// Painting of devices: frame, caption, picture, suspended glyph and the
// circles of extra addresses.  Rectangles follow the map's pixel rules:
// a box (Left, Top)-(Left + Width, Top + Height) has its outline on both
// edges, an ellipse box excludes its right and bottom edge.
#include "map/device.h"

#include "map/animator.h"
#include "map/appearance.h"
#include "map/devicetypes.h"
#include "map/geometry.h"

#include <QPainter>

namespace corvix {

namespace {

// Drawing a single line longer than this only costs time: nothing beyond
// it can be on screen.
constexpr qsizetype MaxDrawnLineLength = 2000;

QImage BuildSuspendedGlyph()
{
    QImage glyph(9, 9, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int i = 0; i < 9; ++i) {
        glyph.setPixel(i, 0, black);
        glyph.setPixel(i, 8, black);
        glyph.setPixel(0, i, black);
        glyph.setPixel(8, i, black);
    }
    // Two framed rectangles (2,2)-(7,4) and (5,2)-(7,7), right and bottom
    // exclusive: both are so thin that their frames fill them.
    for (int x = 2; x < 7; ++x)
        for (int y = 2; y < 4; ++y)
            glyph.setPixel(x, y, black);
    for (int x = 5; x < 7; ++x)
        for (int y = 2; y < 7; ++y)
            glyph.setPixel(x, y, black);
    // Grey line from (7,0) to (0,0) and on to (0,8), end points excluded.
    const QRgb grey = qRgb(128, 128, 128);
    for (int x = 1; x <= 7; ++x)
        glyph.setPixel(x, 0, grey);
    for (int y = 0; y < 8; ++y)
        glyph.setPixel(0, y, grey);
    return glyph;
}

} // namespace

const QImage& SuspendedGlyph()
{
    static const QImage glyph = BuildSuspendedGlyph();
    return glyph;
}

void TDevice::PaintTo(QPainter& painter, int dx, int dy) const
{
    const QRect visible = VisibleMapRect(painter, dx, dy);
    const QRect image(Left, Top, Width + 1, Height + 1);
    const bool captionVisible = !DisplayName.isEmpty() && NameFrame.intersects(visible);
    if (!image.intersects(visible) && !captionVisible)
        return;
    const TAppearance& appearance = GetAppearance();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (Selected || View.ShownAsBound) {
        painter.setPen(QPen(View.ShownAsBound ? QColor(255, 0, 0) : ToQColor(appearance.SelectedBevelColor), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(Left + dx, Top + dy, Width, Height));
    }
    if (captionVisible) {
        painter.setFont(appearance.NameFont.ToQFont());
        painter.setPen(ToQColor(Status.Alive ? appearance.NameFont.Color : appearance.InactiveColor));
        const int lineHeight = appearance.NameWidths.LineHeight(appearance.NameFont);
        const bool leftAligned = DeviceType && DeviceType->ShowNameOnToTheRight;
        int y = NameFrame.top();
        for (QStringView line : QStringView(DisplayName).split(u'\n')) {
            if (y > visible.bottom())
                break;
            if (y + lineHeight >= visible.top() && !line.isEmpty()) {
                if (line.endsWith(u'\r'))
                    line.chop(1);
                const QString text = line.left(MaxDrawnLineLength).toString();
                const int width = appearance.NameWidths.Measure(appearance.NameFont, text).width();
                const int x = leftAligned ? NameFrame.left() : NameFrame.left() + (NameFrame.width() - width) / 2;
                painter.drawText(QRect(x + dx, y + dy, std::max(width, 1), lineHeight),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
            }
            y += lineHeight;
        }
    }
    if (const TMyAnimator* picture = CurrentPicture())
        painter.drawImage(QPoint(Left + dx + 3, Top + dy + 3), picture->CurrentFrame());
    if (Status.Suspended)
        painter.drawImage(QPoint(Left + dx + 2, Top + dy + 4), SuspendedGlyph());
    painter.restore();
}

void TDevice::DrawExtraAddresses(QPainter& painter, int dx, int dy) const
{
    if (!HasExtraAddresses())
        return;
    const QRect visible = VisibleMapRect(painter, dx, dy);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    for (const auto& a : ExtraAddresses) {
        // The ellipse box (Left + X - 1, Top + Y - 1)-(Left + X + 6, Top + Y + 6), right and bottom exclusive.
        const QRect box(Left + a->X - 1, Top + a->Y - 1, 7, 7);
        if (!box.intersects(visible))
            continue;
        painter.setBrush(a->Alive ? QColor(0, 255, 0) : QColor(128, 0, 0));
        painter.drawEllipse(box.adjusted(dx, dy, dx - 1, dy - 1));
    }
    painter.restore();
}

void TDevice::DrawExtraAddress(QPainter& painter, int i) const
{
    if (!HasExtraAddresses() || i < 0 || i >= ExtraAddresses.Count())
        return;
    const TAddress* a = ExtraAddresses.Get(i);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(a->Alive ? QColor(0, 255, 0) : QColor(128, 0, 0));
    painter.drawEllipse(QRect(Left + a->X - 1, Top + a->Y - 1, 6, 6));
    painter.restore();
}

} // namespace corvix
