#pragma once

#include <QPoint>
#include <QPolygon>

namespace corvix {

// The trace route arrow from one hop's point to the next, in canvas pixels
// (origin added): a shaft 4 pixels wide, a head 14 pixels wide and 7 long,
// its tip 3 pixels short of `to`.  Empty when the points coincide.
QPolygon TraceArrow(QPoint from, QPoint to, QPoint origin);

} // namespace corvix
