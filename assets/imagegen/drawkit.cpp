#include "assets/imagegen/drawkit.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace corvix::imagegen {

QPen OutlinePen(double width)
{
    QPen pen(ink::Outline, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QBrush Shaded(const QRectF& bounds, const QColor& color)
{
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0.0, color.lighter(112));
    gradient.setColorAt(1.0, color.darker(108));
    return gradient;
}

QPainterPath ClosedPath(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    for (const QPointF& corner : corners) {
        if (path.elementCount() == 0)
            path.moveTo(corner);
        else
            path.lineTo(corner);
    }
    path.closeSubpath();
    return path;
}

void Shape(QPainter& p, const QPainterPath& path, const QColor& fill, double penWidth)
{
    p.setBrush(Shaded(path.boundingRect(), fill));
    p.setPen(penWidth > 0 ? OutlinePen(penWidth) : QPen(Qt::NoPen));
    p.drawPath(path);
}

void Box(QPainter& p, const QRectF& rect, const QColor& fill, double radius, double penWidth)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    Shape(p, path, fill, penWidth);
}

void Oval(QPainter& p, const QRectF& rect, const QColor& fill, double penWidth)
{
    QPainterPath path;
    path.addEllipse(rect);
    Shape(p, path, fill, penWidth);
}

void Stroke(QPainter& p, const QPainterPath& path, const QColor& color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Line(QPainter& p, QPointF from, QPointF to, const QColor& color, double width)
{
    QPainterPath path(from);
    path.lineTo(to);
    Stroke(p, path, color, width);
}

void Led(QPainter& p, QPointF centre, double radius, const QColor& color, bool lit)
{
    if (lit) {
        QRadialGradient glow(centre, radius * 2.2);
        QColor halo = color;
        halo.setAlpha(140);
        glow.setColorAt(0.0, halo);
        halo.setAlpha(0);
        glow.setColorAt(1.0, halo);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(centre, radius * 2.2, radius * 2.2);
    }
    p.setPen(OutlinePen(0.8));
    p.setBrush(lit ? color : ink::LedDark);
    p.drawEllipse(centre, radius, radius);
    if (lit) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(centre + QPointF(-radius * 0.3, -radius * 0.3), radius * 0.35, radius * 0.35);
    }
}

void Glass(QPainter& p, const QRectF& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    p.setPen(OutlinePen(1.0));
    p.setBrush(gradient);
    p.drawRect(rect);
    // A soft glare across the upper left.
    QPainterPath glare;
    glare.moveTo(rect.topLeft() + QPointF(1, 1));
    glare.lineTo(rect.left() + rect.width() * 0.55, rect.top() + 1);
    glare.lineTo(rect.left() + 1, rect.top() + rect.height() * 0.7);
    glare.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawPath(glare);
}

void Globe(QPainter& p, QPointF centre, double radius)
{
    const QRectF disc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QRadialGradient sea(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.4);
    sea.setColorAt(0.0, QColor(0x7f, 0xc6, 0xff));
    sea.setColorAt(1.0, QColor(0x1f, 0x6f, 0xd6));
    p.setPen(Qt::NoPen);
    p.setBrush(sea);
    p.drawEllipse(disc);

    // Two green land masses, clipped to the disc.
    p.save();
    QPainterPath clip;
    clip.addEllipse(disc);
    p.setClipPath(clip);
    const double r = radius;
    QPainterPath land;
    land.moveTo(centre + QPointF(-0.9 * r, -0.5 * r));
    land.cubicTo(centre + QPointF(-0.4 * r, -0.9 * r), centre + QPointF(0.1 * r, -0.6 * r),
                 centre + QPointF(-0.1 * r, -0.2 * r));
    land.cubicTo(centre + QPointF(-0.3 * r, 0.2 * r), centre + QPointF(-0.2 * r, 0.6 * r),
                 centre + QPointF(-0.5 * r, 0.9 * r));
    land.cubicTo(centre + QPointF(-1.0 * r, 0.4 * r), centre + QPointF(-1.0 * r, 0.0),
                 centre + QPointF(-0.9 * r, -0.5 * r));
    land.moveTo(centre + QPointF(0.3 * r, -0.1 * r));
    land.cubicTo(centre + QPointF(0.7 * r, -0.4 * r), centre + QPointF(1.0 * r, 0.0),
                 centre + QPointF(0.8 * r, 0.4 * r));
    land.cubicTo(centre + QPointF(0.6 * r, 0.8 * r), centre + QPointF(0.3 * r, 0.5 * r),
                 centre + QPointF(0.3 * r, -0.1 * r));
    p.setBrush(QColor(0x4c, 0xc3, 0x6b));
    p.drawPath(land);
    // Meridian and parallels as thin light lines.
    QPen grid(QColor(255, 255, 255, 150), radius * 0.08);
    p.setPen(grid);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius * 0.45, radius);
    p.drawLine(QPointF(centre.x() - radius, centre.y()), QPointF(centre.x() + radius, centre.y()));
    p.drawLine(QPointF(centre.x() - radius, centre.y() - radius * 0.5),
               QPointF(centre.x() + radius, centre.y() - radius * 0.5));
    p.drawLine(QPointF(centre.x() - radius, centre.y() + radius * 0.5),
               QPointF(centre.x() + radius, centre.y() + radius * 0.5));
    p.restore();

    p.setPen(OutlinePen(1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc);
}

void Envelope(QPainter& p, const QRectF& rect)
{
    Box(p, rect, ink::Paper, 1.0);
    QPainterPath flap;
    flap.moveTo(rect.topLeft() + QPointF(0.5, 0.5));
    flap.lineTo(rect.center().x(), rect.top() + rect.height() * 0.6);
    flap.lineTo(rect.topRight() + QPointF(-0.5, 0.5));
    Stroke(p, flap, ink::Outline, 1.2);
}

void BoxFromAbove(QPainter& p, const QRectF& front, double depth, const QColor& color)
{
    QPainterPath top;
    top.moveTo(front.topLeft());
    top.lineTo(front.left() + depth, front.top() - depth);
    top.lineTo(front.right() + depth, front.top() - depth);
    top.lineTo(front.topRight());
    top.closeSubpath();
    QPainterPath side;
    side.moveTo(front.topRight());
    side.lineTo(front.right() + depth, front.top() - depth);
    side.lineTo(front.right() + depth, front.bottom() - depth);
    side.lineTo(front.bottomRight());
    side.closeSubpath();
    Shape(p, top, color.lighter(125));
    Shape(p, side, color.darker(125));
    Box(p, front, color, 0.8);
}

void Sockets(QPainter& p, QPointF firstCentre, int count, double pitch)
{
    for (int i = 0; i < count; ++i) {
        const QPointF c = firstCentre + QPointF(i * pitch, 0);
        QPainterPath socket;
        socket.moveTo(c + QPointF(-1.6, -1.4));
        socket.lineTo(c + QPointF(1.6, -1.4));
        socket.lineTo(c + QPointF(1.6, 1.4));
        socket.lineTo(c + QPointF(0.8, 1.4));
        socket.lineTo(c + QPointF(0.8, 2.0));
        socket.lineTo(c + QPointF(-0.8, 2.0));
        socket.lineTo(c + QPointF(-0.8, 1.4));
        socket.lineTo(c + QPointF(-1.6, 1.4));
        socket.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ink::Charcoal);
        p.drawPath(socket);
    }
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, double width,
           double headSize)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const QPointF unit = length > 0 ? d / length : QPointF(1, 0);
    const QPointF normal(-unit.y(), unit.x());
    Line(p, from, to - unit * headSize * 0.6, color, width);
    QPainterPath head(to);
    head.lineTo(to - unit * headSize + normal * headSize * 0.65);
    head.lineTo(to - unit * headSize - normal * headSize * 0.65);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(head);
}

} // namespace corvix::imagegen
