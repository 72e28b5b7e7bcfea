#include "assets/imagegen/drawings.h"

namespace corvix::imagegen {
namespace {

// A sheet of paper with a few lines of text.
void Sheet(QPainter& p, const QRectF& rect, int lines)
{
    Box(p, rect, ink::Paper, 0.6, 1.2);
    for (int i = 0; i < lines; ++i) {
        const double y = rect.top() + 3 + i * 2.8;
        Line(p, QPointF(rect.left() + 3, y),
             QPointF(rect.right() - (i % 2 ? 7 : 3), y), ink::SteelDark, 1.0);
    }
}

void FolderShape(QPainter& p, const QRectF& r)
{
    QPainterPath back;
    back.moveTo(r.left(), r.top() + 2);
    back.quadTo(r.left(), r.top(), r.left() + 2, r.top());
    back.lineTo(r.left() + r.width() * 0.32, r.top());
    back.lineTo(r.left() + r.width() * 0.40, r.top() + 4);
    back.lineTo(r.right() - 1.5, r.top() + 4);
    back.quadTo(r.right(), r.top() + 4, r.right(), r.top() + 5.5);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    Shape(p, back, ink::Gold);
    Box(p, QRectF(r.left() + 3.5, r.top() + 6, r.width() - 7, r.height() * 0.45), ink::Paper,
        0.5, 1.0);
    QPainterPath front;
    const double frontTop = r.top() + r.height() * 0.32;
    front.moveTo(r.left(), frontTop);
    front.lineTo(r.right(), frontTop);
    front.lineTo(r.right(), r.bottom());
    front.lineTo(r.left(), r.bottom());
    front.closeSubpath();
    Shape(p, front, ink::Yellow);
}

} // namespace

void DrawPrinter(QPainter& p, Lights lights)
{
    Sheet(p, QRectF(13, 3, 22, 16), 3);
    const QRectF body(4, 15, 40, 19);
    Box(p, body, ink::SteelLight, 3.0);
    Box(p, QRectF(4, 15, 40, 5), ink::Steel, 2.0, 1.2);
    Line(p, QPointF(10, 28.5), QPointF(38, 28.5), ink::Outline, 2.0);
    Sheet(p, QRectF(11, 29, 26, 14), 4);
    Led(p, QPointF(38.5, 23.5), 1.4, ink::LedGreen, lights.Running());
}

void DrawPlotter(QPainter& p, Lights lights)
{
    // Stand with feet.
    for (double x : {7.0, 41.0}) {
        Line(p, QPointF(x, 20), QPointF(x, 43), ink::Outline, 3.2);
        Line(p, QPointF(x, 20), QPointF(x, 43), ink::Slate, 1.6);
        Line(p, QPointF(x - 4, 44), QPointF(x + 4, 44), ink::Outline, 2.2);
    }
    Line(p, QPointF(7, 38), QPointF(41, 38), ink::Outline, 2.0);
    // Paper hanging from the drum, with a plotted curve.
    const QRectF paper(11, 17, 26, 18);
    Box(p, paper, ink::Paper, 0.5, 1.2);
    QPainterPath curve(QPointF(14, 30));
    curve.cubicTo(18, 20, 22, 34, 26, 24);
    curve.cubicTo(28, 20, 31, 22, 34, 21);
    Stroke(p, curve, ink::Red, 1.4);
    Line(p, QPointF(14, 32.5), QPointF(34, 32.5), ink::Blue, 1.2);
    Line(p, QPointF(14, 32.5), QPointF(14, 21), ink::Blue, 1.2);
    const QRectF drum(2, 8, 44, 11);
    Box(p, drum, ink::SteelLight, 5.5);
    Box(p, QRectF(2, 8, 8, 11), ink::Slate, 4.0, 1.2);
    Box(p, QRectF(38, 8, 8, 11), ink::Slate, 4.0, 1.2);
    Led(p, QPointF(42, 13.5), 1.2, ink::LedGreen, lights.Running());
}

void DrawScanner(QPainter& p, Lights lights)
{
    // Lid raised at the back.
    const QPainterPath lid = ClosedPath({{9, 24}, {45, 24}, {40, 5}, {14, 5}});
    Shape(p, lid, ink::SteelLight);
    const QPainterPath pad = ClosedPath({{12.5, 22}, {41.5, 22}, {37.8, 8}, {16.2, 8}});
    p.setPen(Qt::NoPen);
    p.setBrush(ink::Paper);
    p.drawPath(pad);
    // Base with the glass on top and the moving light bar.
    const QRectF front(3, 31, 38, 10);
    BoxFromAbove(p, front, 7, ink::Steel);
    const QPainterPath glass = ClosedPath({{6.5, 30}, {11.5, 25}, {44.5, 25}, {39.5, 30}});
    p.setPen(OutlinePen(1.0));
    p.setBrush(QColor(0x9f, 0xd3, 0xf5));
    p.drawPath(glass);
    Line(p, QPointF(lights.Running() ? 24 : 20, 30), QPointF(lights.Running() ? 29 : 25, 25),
         lights.Running() ? QColor(0xe8, 0xff, 0xff) : ink::SteelDark, 2.0);
    Led(p, QPointF(36, 36), 1.3, ink::LedGreen, lights.Running());
    Box(p, QRectF(7, 34.5, 12, 3), ink::SteelDark, 0.6, 0.9);
}

void DrawFax(QPainter& p, Lights lights)
{
    Sheet(p, QRectF(22, 3, 19, 20), 4);
    const QRectF body(3, 18, 42, 25);
    Box(p, body, ink::SteelLight, 3.0);
    Line(p, QPointF(23, 21), QPointF(40, 21), ink::Outline, 2.0);
    // Handset on its cradle.
    Box(p, QRectF(5.5, 20.5, 12, 21), ink::Slate, 1.5, 1.2);
    Box(p, QRectF(7, 12, 9, 31), ink::Charcoal, 4.5);
    Box(p, QRectF(8.5, 14.5, 6, 5), ink::Slate, 2.5, 0.9);
    Box(p, QRectF(8.5, 35, 6, 5), ink::Slate, 2.5, 0.9);
    // Display and keypad.
    Box(p, QRectF(22, 24, 19, 4.5), QColor(0x7d, 0xe0, 0x9a), 0.6, 1.0);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Box(p, QRectF(23 + col * 6, 30.5 + row * 3.8, 4.5, 2.6),
                row == 2 && col == 2 ? ink::Blue : ink::White, 0.6, 0.8);
    (void)lights;
}

void DrawTelephone(QPainter& p, Lights lights)
{
    const QPainterPath body = ClosedPath({{12, 21}, {36, 21}, {44, 43}, {4, 43}});
    Shape(p, body, ink::Red);
    QPainterPath handset;
    handset.moveTo(3, 22);
    handset.lineTo(3, 15);
    handset.cubicTo(10, 5, 38, 5, 45, 15);
    handset.lineTo(45, 22);
    handset.lineTo(35, 22);
    handset.lineTo(34, 16.5);
    handset.cubicTo(28, 12.5, 20, 12.5, 14, 16.5);
    handset.lineTo(13, 22);
    handset.closeSubpath();
    Shape(p, handset, ink::Charcoal);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Box(p, QRectF(16.5 + col * 5.5, 26 + row * 5, 4, 3.2), ink::White, 0.8, 0.9);
    (void)lights;
}

void DrawFolder(QPainter& p, Lights lights)
{
    FolderShape(p, QRectF(3, 8, 42, 33));
    (void)lights;
}

void DrawSharedResource(QPainter& p, Lights lights)
{
    FolderShape(p, QRectF(5, 5, 40, 31));
    // The "shared" badge: three linked nodes on a blue disc, lower left
    // where the "down" mark does not cover it.
    const QPointF centre(13, 35);
    Oval(p, QRectF(centre.x() - 10, centre.y() - 10, 20, 20), ink::Blue, 1.5);
    const QPointF a = centre + QPointF(-4.5, 0), b = centre + QPointF(4, -4.5),
                  c = centre + QPointF(4, 4.5);
    Line(p, a, b, ink::White, 1.6);
    Line(p, a, c, ink::White, 1.6);
    for (const QPointF& node : {a, b, c}) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink::White);
        p.drawEllipse(node, 2.4, 2.4);
    }
    (void)lights;
}

void DrawInternetShortcut(QPainter& p, Lights lights)
{
    Globe(p, QPointF(27, 21), 17.5);
    const QRectF badge(3, 27, 18, 18);
    Box(p, badge, ink::White, 3.0);
    QPainterPath shaft(QPointF(8, 41));
    shaft.cubicTo(8, 35, 10, 33, 14, 33);
    Stroke(p, shaft, ink::Blue, 2.4);
    Arrow(p, QPointF(13, 33), QPointF(18, 33), ink::Blue, 2.4, 6);
    (void)lights;
}

} // namespace corvix::imagegen
