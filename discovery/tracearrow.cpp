#include "discovery/tracearrow.h"

#include <cmath>

namespace corvix {

QPolygon TraceArrow(QPoint from, QPoint to, QPoint origin)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double length = std::hypot(dx, dy);
    if (length < 1e-10)
        return {};
    const double c = dx / length;
    const double s = dy / length;
    // The outline in a frame whose x axis runs along the segment.
    const double shape[][2] = {{-2, 2},          {-2, -2},          {length - 10, -2}, {length - 10, -7},
                               {length - 3, 0},  {length - 10, 7},  {length - 10, 2}};
    QPolygon polygon;
    for (const auto& p : shape)
        polygon << QPoint(static_cast<int>(std::lround(p[0] * c - p[1] * s)) + from.x() + origin.x(),
                          static_cast<int>(std::lround(p[0] * s + p[1] * c)) + from.y() + origin.y());
    return polygon;
}

} // namespace corvix
