#include "map/geometry.h"

#include <QPaintDevice>

namespace corvix {

QRect VisibleMapRect(const QPainter& painter, int dx, int dy)
{
    QRect area;
    if (painter.hasClipping())
        area = painter.clipBoundingRect().toAlignedRect();
    else if (painter.device())
        area = painter.worldTransform().inverted().mapRect(
            QRect(0, 0, painter.device()->width(), painter.device()->height()));
    return area.translated(-dx, -dy);
}

} // namespace corvix
