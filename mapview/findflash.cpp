#include "mapview/findflash.h"

#include <algorithm>
#include <cmath>

namespace corvix {

namespace {

int AxisTarget(int position, int fullStart, int fullSize, int visible)
{
    if (fullStart - 10 < position)
        position = std::max(0, fullStart - 10);
    if (fullStart + fullSize + 10 > position + visible)
        position = fullStart + fullSize - visible + 10;
    return position;
}

} // namespace

QPoint ScrollTargetFor(const QRect& fullRect, QPoint current, QSize visible)
{
    return QPoint(AxisTarget(current.x(), fullRect.left(), fullRect.width(), visible.width()),
                  AxisTarget(current.y(), fullRect.top(), fullRect.height(), visible.height()));
}

QPoint SmoothScrollStep(QPoint from, QPoint to, int step)
{
    auto at = [step](int a, int b) { return int(std::lround(a + double(b - a) * step / 10.0)); };
    return QPoint(at(from.x(), to.x()), at(from.y(), to.y()));
}

QRect FlashFrameRect(int frame, QPoint centre, QSize canvas)
{
    const qint64 k = frame;
    const qint64 cx = centre.x(), cy = centre.y();
    const qint64 w = canvas.width(), h = canvas.height();
    const QPoint topLeft(int(cx * k / FlashFrames), int(cy * k / FlashFrames));
    const QPoint bottomRight(int(cx + (FlashFrames - k) * (w - cx) / FlashFrames),
                             int(cy + (FlashFrames - k) * (h - cy) / FlashFrames));
    // Corners as the rectangle's outline runs through them.
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

} // namespace corvix
