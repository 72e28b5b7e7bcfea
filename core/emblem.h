#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace corvix {

// The program's emblem: a disc with three linked nodes, designed on 32 x 32
// units.  The tray moves the nodes right to leave the lamp on the left free
// and greys the disc while paused; the application icon uses the defaults.
struct TEmblem {
    QColor Disc = QColor(30, 150, 70);
    QPointF Top = {16, 8};
    QPointF Left = {9, 22};
    QPointF Right = {23, 22};
};

// Paints the emblem into the square `box` (the painter's state is kept).
void PaintEmblem(QPainter& painter, const QRectF& box, const TEmblem& emblem = {});

} // namespace corvix
