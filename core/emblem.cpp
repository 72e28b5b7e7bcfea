#include "core/emblem.h"

#include <QPainter>

namespace corvix {

void PaintEmblem(QPainter& painter, const QRectF& box, const TEmblem& emblem)
{
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width() / 32.0, box.height() / 32.0);
    painter.setPen(QPen(emblem.Disc.darker(160), 1.5));
    painter.setBrush(emblem.Disc);
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(emblem.Top, emblem.Left);
    painter.drawLine(emblem.Top, emblem.Right);
    painter.drawLine(emblem.Left, emblem.Right);
    painter.setPen(QPen(QColor(20, 40, 60), 1));
    painter.setBrush(Qt::white);
    for (const QPointF& p : {emblem.Top, emblem.Left, emblem.Right})
        painter.drawRect(QRectF(p.x() - 4, p.y() - 3, 8, 6));
    painter.restore();
}

} // namespace corvix
