#include "assets/imagegen/drawings.h"

#include <cmath>

namespace corvix::imagegen {
namespace {

// A building with a grid of lit windows.
void Building(QPainter& p, const QRectF& r, const QColor& wall, int columns)
{
    Box(p, r, wall, 0.8);
    const double pitchX = (r.width() - 3) / columns;
    const QColor lit(0xff, 0xe0, 0x7a);
    for (double y = r.top() + 3; y + 2.2 < r.bottom() - 2; y += 4) {
        for (int c = 0; c < columns; ++c) {
            p.setPen(Qt::NoPen);
            const bool dark = (int(y) + c * 3) % 7 == 0;
            p.setBrush(dark ? wall.darker(140) : lit);
            p.drawRect(QRectF(r.left() + 2.2 + c * pitchX, y, pitchX - 1.6, 2.2));
        }
    }
}

void House(QPainter& p, const QRectF& walls, const QColor& roof)
{
    Box(p, walls, QColor(0xf4, 0xea, 0xd5), 0.5);
    QPainterPath gable;
    gable.moveTo(walls.left() - 2, walls.top() + 1);
    gable.lineTo(walls.center().x(), walls.top() - walls.width() * 0.55);
    gable.lineTo(walls.right() + 2, walls.top() + 1);
    gable.closeSubpath();
    Shape(p, gable, roof);
    const double door = walls.width() * 0.28;
    Box(p, QRectF(walls.center().x() - door / 2, walls.bottom() - door * 1.6, door, door * 1.6),
        QColor(0x8a, 0x5a, 0x3c), 0.3, 1.0);
}

} // namespace

void DrawCity(QPainter& p, Lights lights)
{
    Building(p, QRectF(3, 17, 11, 27), ink::SteelDark, 2);
    Building(p, QRectF(30, 12, 14, 32), QColor(0x5e, 0x7f, 0xa8), 3);
    Line(p, QPointF(20, 8), QPointF(20, 2.5), ink::Outline, 1.4);
    Building(p, QRectF(13, 8, 13, 36), ink::Navy, 3);
    Building(p, QRectF(24, 23, 9, 21), ink::Teal, 2);
    Line(p, QPointF(2, 44), QPointF(46, 44), ink::Outline, 1.8);
    (void)lights;
}

void DrawTown(QPainter& p, Lights lights)
{
    // Church tower with its spire, then the houses, then the green.
    const QRectF tower(20, 15, 9, 26);
    Box(p, tower, QColor(0xe6, 0xdb, 0xc3), 0.3);
    const QPainterPath spire = ClosedPath({{18.5, 16}, {24.5, 2.5}, {30.5, 16}});
    Shape(p, spire, ink::Slate);
    Oval(p, QRectF(22, 19, 5, 5), ink::White, 1.0);
    House(p, QRectF(5, 28, 14, 13), ink::Brick);
    House(p, QRectF(31, 30, 12, 11), ink::Orange.darker(115));
    Box(p, QRectF(2, 40, 44, 5), ink::Green, 2.0);
    (void)lights;
}

void DrawCommTower(QPainter& p, Lights lights)
{
    const QPointF top(24, 9);
    const QPointF leftFoot(13, 44), rightFoot(35, 44);
    const QPointF leftTop(22, 11), rightTop(26, 11);
    // Cross bracing between the legs.
    for (int i = 0; i < 5; ++i) {
        const double t0 = i / 5.0, t1 = (i + 1) / 5.0;
        const QPointF l0 = leftFoot + (leftTop - leftFoot) * t0;
        const QPointF r0 = rightFoot + (rightTop - rightFoot) * t0;
        const QPointF l1 = leftFoot + (leftTop - leftFoot) * t1;
        const QPointF r1 = rightFoot + (rightTop - rightFoot) * t1;
        Line(p, l0, r1, ink::SteelDark, 1.1);
        Line(p, r0, l1, ink::SteelDark, 1.1);
        Line(p, l1, r1, ink::SteelDark, 1.1);
    }
    Line(p, leftFoot, leftTop, ink::Outline, 2.2);
    Line(p, rightFoot, rightTop, ink::Outline, 2.2);
    Line(p, QPointF(24, 11), QPointF(24, 4), ink::Outline, 1.6);
    Led(p, QPointF(24, 4), 1.6, ink::Red, lights.Running() && lights.phase != 1);
    // Radio waves from the top.
    for (int i = 0; i < 2; ++i) {
        const double r = 7 + i * 5;
        const QRectF circle(top.x() - r, top.y() - r, 2 * r, 2 * r);
        QPainterPath right, left;
        right.arcMoveTo(circle, -35);
        right.arcTo(circle, -35, 70);
        left.arcMoveTo(circle, 145);
        left.arcTo(circle, 145, 70);
        Stroke(p, right, ink::Blue, 1.8);
        Stroke(p, left, ink::Blue, 1.8);
    }
}

void DrawSatellite(QPainter& p, Lights lights)
{
    p.save();
    p.translate(24, 24);
    p.rotate(-30);
    for (double side : {-1.0, 1.0}) {
        Line(p, QPointF(side * 6, 0), QPointF(side * 9, 0), ink::Outline, 1.6);
        const QRectF panel(side < 0 ? -24 : 9, -6, 15, 12);
        Box(p, panel, QColor(0x2a, 0x5c, 0xb0), 0.5, 1.3);
        for (double x = panel.left() + 5; x < panel.right() - 1; x += 5)
            Line(p, QPointF(x, panel.top()), QPointF(x, panel.bottom()), ink::BlueLight, 0.7);
        Line(p, QPointF(panel.left(), 0), QPointF(panel.right(), 0), ink::BlueLight, 0.7);
    }
    Box(p, QRectF(-6, -7, 12, 14), ink::Gold, 1.0);
    Line(p, QPointF(0, -7), QPointF(0, -11), ink::Outline, 1.4);
    QPainterPath dish;
    dish.moveTo(-4.5, -11);
    dish.quadTo(0, -16, 4.5, -11);
    dish.closeSubpath();
    Shape(p, dish, ink::SteelLight, 1.2);
    p.restore();
    (void)lights;
}

void DrawSatelliteDish(QPainter& p, Lights lights)
{
    // Stand.
    const QPainterPath foot = ClosedPath({{15, 45}, {18, 40}, {28, 40}, {31, 45}});
    Line(p, QPointF(23, 24), QPointF(23, 41), ink::Outline, 3.4);
    Line(p, QPointF(23, 24), QPointF(23, 41), ink::SteelDark, 1.8);
    Shape(p, foot, ink::Slate);
    // Dish facing up and right.
    p.save();
    p.translate(20, 22);
    p.rotate(40);
    QPainterPath bowl;
    bowl.moveTo(-16, 0);
    bowl.arcTo(QRectF(-16, -8, 32, 16), 180, 180);
    bowl.closeSubpath();
    Shape(p, bowl, ink::Steel);
    QLinearGradient face(QPointF(0, -4), QPointF(0, 4));
    face.setColorAt(0, ink::White);
    face.setColorAt(1, ink::SteelLight);
    p.setPen(OutlinePen(1.5));
    p.setBrush(face);
    p.drawEllipse(QRectF(-16, -4.5, 32, 9));
    Line(p, QPointF(-10, -1), QPointF(0, -13), ink::Outline, 1.3);
    Line(p, QPointF(10, -1), QPointF(0, -13), ink::Outline, 1.3);
    Oval(p, QRectF(-2, -15.5, 4, 4), ink::Red, 1.0);
    p.restore();
    (void)lights;
}

} // namespace corvix::imagegen
