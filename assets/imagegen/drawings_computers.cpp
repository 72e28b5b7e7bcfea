#include "assets/imagegen/drawings.h"

namespace corvix::imagegen {
namespace {

// A tower server front: drive bays, a grille, a blinking activity light and
// a power light.
void ServerTower(QPainter& p, const QRectF& body, Lights lights)
{
    Box(p, body, ink::Slate, 2.5);
    // Light top edge, as if lit from above.
    Line(p, body.topLeft() + QPointF(2.5, 1.6), body.topRight() + QPointF(-2.5, 1.6),
         ink::SteelDark, 1.0);
    const double x = body.left() + 3.5;
    const double w = body.width() - 7;
    for (int bay = 0; bay < 3; ++bay) {
        const QRectF slot(x, body.top() + 5 + bay * 5.5, w, 3.6);
        Box(p, slot, ink::SlateDark, 0.6, 1.0);
        Line(p, QPointF(slot.left() + 2, slot.center().y()),
             QPointF(slot.left() + w * 0.45, slot.center().y()), ink::SteelDark, 0.9);
    }
    for (int row = 0; row < 4; ++row) {
        const double y = body.top() + 24 + row * 2.6;
        Line(p, QPointF(x + 1, y), QPointF(x + w - 1, y), ink::SlateDark, 1.1);
    }
    const double ledY = body.bottom() - 5;
    Led(p, QPointF(x + 2, ledY), 1.6, ink::LedGreen, lights.Blink(0));
    Led(p, QPointF(x + 7, ledY), 1.6, ink::LedAmber, lights.Blink(1));
    Led(p, QPointF(x + w - 2, ledY), 1.6, ink::BlueLight, lights.Running());
}

void Monitor(QPainter& p, const QRectF& bezel, double neckHeight)
{
    const double neckWidth = bezel.width() * 0.18;
    const QRectF neck(bezel.center().x() - neckWidth / 2, bezel.bottom() - 1, neckWidth,
                      neckHeight + 1);
    Box(p, neck, ink::SlateDark, 0.0, 1.2);
    Box(p, bezel, ink::Charcoal, 2.0);
    Glass(p, bezel.adjusted(2.5, 2.5, -2.5, -2.5));
}

void TapeReel(QPainter& p, QPointF centre, double radius)
{
    Oval(p, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
         ink::SteelLight, 1.2);
    const double tape = radius * 0.72;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5b, 0x46, 0x36));
    p.drawEllipse(centre, tape, tape);
    Oval(p, QRectF(centre.x() - 1.6, centre.y() - 1.6, 3.2, 3.2), ink::SteelLight, 0.8);
}

} // namespace

void DrawServer(QPainter& p, Lights lights) { ServerTower(p, QRectF(13, 3, 22, 42), lights); }

void DrawInternetServer(QPainter& p, Lights lights)
{
    ServerTower(p, QRectF(5, 3, 21, 42), lights);
    Globe(p, QPointF(34, 33), 11);
}

void DrawMailServer(QPainter& p, Lights lights)
{
    ServerTower(p, QRectF(5, 3, 21, 42), lights);
    Envelope(p, QRectF(20.5, 27.5, 25, 16));
}

void DrawTerminalServer(QPainter& p, Lights lights)
{
    ServerTower(p, QRectF(5, 3, 21, 42), lights);
    const QRectF window(19.5, 23.5, 26.5, 20.5);
    Box(p, window, ink::SteelLight, 2.0);
    const QRectF console = window.adjusted(2.5, 4.5, -2.5, -2.5);
    Box(p, console, QColor(0x14, 0x1c, 0x26), 0.8, 1.0);
    // Three window buttons in the title bar.
    for (int i = 0; i < 3; ++i)
        Oval(p, QRectF(window.left() + 2.2 + i * 3, window.top() + 1.2, 2, 2),
             i == 0 ? ink::Red : ink::SteelDark, 0.5);
    QPainterPath prompt;
    prompt.moveTo(console.left() + 2.5, console.top() + 3);
    prompt.lineTo(console.left() + 6, console.top() + 6);
    prompt.lineTo(console.left() + 2.5, console.top() + 9);
    Stroke(p, prompt, ink::LedGreen, 1.6);
    if (lights.phase != 1)  // the cursor blinks
        Line(p, QPointF(console.left() + 8.5, console.top() + 9.3),
             QPointF(console.left() + 13, console.top() + 9.3), ink::LedGreen, 1.6);
}

void DrawWorkStation(QPainter& p, Lights lights)
{
    Monitor(p, QRectF(2, 6, 31, 25), 4.5);
    Box(p, QRectF(9, 34.5, 17, 3), ink::SlateDark, 1.5, 1.2);
    // Tower beside the screen.
    const QRectF tower(34.5, 9, 11.5, 35);
    Box(p, tower, ink::SteelLight, 1.8);
    Box(p, QRectF(36.8, 13, 7, 2.6), ink::SteelDark, 0.5, 0.9);
    Box(p, QRectF(36.8, 17.5, 7, 2.6), ink::SteelDark, 0.5, 0.9);
    Led(p, QPointF(40.2, 38.5), 1.5, ink::LedGreen, lights.Running());
    // Keyboard.
    const QRectF keyboard(3, 40, 30, 5.5);
    Box(p, keyboard, ink::SteelLight, 1.2);
    for (int i = 0; i < 2; ++i)
        Line(p, QPointF(keyboard.left() + 3, keyboard.top() + 1.9 + i * 1.8),
             QPointF(keyboard.right() - 3, keyboard.top() + 1.9 + i * 1.8), ink::SteelDark, 0.9);
}

void DrawComputer(QPainter& p, Lights lights)
{
    const QRectF desktop(3, 31, 42, 13);
    Monitor(p, QRectF(9, 3, 30, 24), 4.5);
    Box(p, desktop, ink::SteelLight, 2.0);
    Box(p, QRectF(7, 35.5, 15, 2.6), ink::SteelDark, 0.5, 0.9);
    Line(p, QPointF(7, 40), QPointF(22, 40), ink::Steel, 1.0);
    Led(p, QPointF(39.5, 37.5), 1.6, ink::LedGreen, lights.Running());
    Oval(p, QRectF(32, 35.6, 3.8, 3.8), ink::Steel, 1.0);
}

void DrawLaptop(QPainter& p, Lights lights)
{
    const QRectF lid(8, 6, 32, 25);
    Box(p, lid, ink::Charcoal, 2.5);
    Glass(p, lid.adjusted(2.5, 2.5, -2.5, -2.5));
    const QPainterPath base = ClosedPath({{6.5, 31}, {41.5, 31}, {46, 40}, {2, 40}});
    Shape(p, base, ink::SteelLight);
    const QPainterPath keys = ClosedPath({{10, 32.6}, {38, 32.6}, {39.8, 36.2}, {8.2, 36.2}});
    p.setPen(Qt::NoPen);
    p.setBrush(ink::SteelDark);
    p.drawPath(keys);
    Line(p, QPointF(9.6, 34.4), QPointF(38.6, 34.4), ink::Steel, 0.7);
    Box(p, QRectF(20, 37, 8, 2), ink::Steel, 0.5, 0.8);
    Line(p, QPointF(2.5, 40), QPointF(45.5, 40), ink::Outline, 1.5);
    (void)lights;
}

void DrawPda(QPainter& p, Lights lights)
{
    // Stylus behind the right edge.
    const QPainterPath stylus = ClosedPath({{36, 8}, {39, 8}, {39, 38}, {37.5, 42}, {36, 38}});
    Shape(p, stylus, ink::SteelDark, 1.2);
    const QRectF body(11, 3, 24, 42);
    Box(p, body, ink::Charcoal, 4.5);
    const QRectF screen(14, 7.5, 18, 23);
    Glass(p, screen, QColor(0xc8, 0xf0, 0xd8), QColor(0x5c, 0xb8, 0x8a));
    for (int i = 0; i < 4; ++i)
        Line(p, QPointF(16.5, 12 + i * 4), QPointF(i % 2 ? 25 : 29.5, 12 + i * 4),
             QColor(0x1f, 0x4d, 0x3a), 1.2);
    Oval(p, QRectF(20, 33.5, 6, 6), ink::Slate, 1.0);
    Oval(p, QRectF(14.5, 35.2, 3.4, 3.4), ink::Slate, 0.9);
    Oval(p, QRectF(28.1, 35.2, 3.4, 3.4), ink::Slate, 0.9);
    (void)lights;
}

void DrawCard(QPainter& p, Lights lights)
{
    // Metal bracket with its socket and link light.
    const QPainterPath bracket = ClosedPath({{39, 6}, {46, 6}, {46, 9}, {42.5, 9}, {42.5, 42},
                                             {39, 42}});
    Shape(p, bracket, ink::Steel, 1.2);
    const QPainterPath board = ClosedPath({{3, 10}, {39, 10}, {39, 34}, {35, 34}, {35, 38.5},
                                           {8, 38.5}, {8, 34}, {3, 34}});
    Shape(p, board, ink::GreenBoard);
    // Gold contacts along the edge.
    p.setPen(Qt::NoPen);
    p.setBrush(ink::Gold);
    for (int i = 0; i < 9; ++i)
        p.drawRect(QRectF(10 + i * 2.75, 34.8, 1.7, 3.2));
    // Traces, a chip and two small parts.
    const QColor trace(0x7f, 0xd6, 0x9d);
    Line(p, QPointF(26, 21), QPointF(36, 21), trace, 0.8);
    Line(p, QPointF(26, 24), QPointF(33, 24), trace, 0.8);
    Line(p, QPointF(18, 27), QPointF(18, 33), trace, 0.8);
    Line(p, QPointF(21, 27), QPointF(21, 33), trace, 0.8);
    Box(p, QRectF(13, 14, 13, 13), ink::Charcoal, 1.0, 1.2);
    Box(p, QRectF(29, 13.5, 6, 3.5), ink::Gold, 0.5, 0.9);
    Box(p, QRectF(6, 14, 4, 6), ink::SteelLight, 0.5, 0.9);
    Sockets(p, QPointF(40.8, 20), 1, 0);
    Led(p, QPointF(40.8, 27), 1.1, ink::LedGreen, lights.Running());
}

void DrawMiniComputer(QPainter& p, Lights lights)
{
    const QRectF cabinet(7, 3, 34, 42);
    Box(p, cabinet, ink::SteelLight, 2.0);
    Box(p, QRectF(10, 6.5, 28, 18), ink::SlateDark, 1.2, 1.2);
    TapeReel(p, QPointF(17.2, 15.5), 6);
    TapeReel(p, QPointF(30.8, 15.5), 6);
    // Console lights and switches.
    Box(p, QRectF(10, 27.5, 28, 7), ink::Slate, 1.0, 1.2);
    for (int i = 0; i < 6; ++i)
        Led(p, QPointF(13 + i * 4.4, 31), 1.15, i % 3 == 0 ? ink::LedAmber : ink::LedGreen,
            lights.Blink(i / 2 + i));
    for (int i = 0; i < 7; ++i)
        Line(p, QPointF(12 + i * 4, 38), QPointF(12 + i * 4, 41.5), ink::SteelDark, 1.4);
}

void DrawMainFrame(QPainter& p, Lights lights)
{
    const QColor cabinetColor(0x3d, 0x5a, 0x80);
    for (int c = 0; c < 3; ++c) {
        const QRectF cabinet(3 + c * 14, c == 1 ? 3 : 6, 14, c == 1 ? 42 : 39);
        Box(p, cabinet, c == 1 ? cabinetColor.darker(112) : cabinetColor, 1.2);
        const QRectF panel(cabinet.left() + 2.5, cabinet.top() + 3, 9, 11);
        Box(p, panel, ink::Charcoal, 0.6, 1.0);
        for (int i = 0; i < 6; ++i) {
            const QPointF light(panel.left() + 2.3 + (i % 2) * 4.4, panel.top() + 2.3 + (i / 2) * 3.2);
            p.setPen(Qt::NoPen);
            const bool lit = lights.Blink(i + c + i / 2);
            p.setBrush(lit ? (i % 3 == 1 ? ink::LedAmber : ink::LedGreen) : ink::LedDark);
            p.drawRect(QRectF(light.x() - 1.1, light.y() - 0.9, 2.2, 1.8));
        }
        Line(p, QPointF(cabinet.left() + 3, cabinet.bottom() - 20),
             QPointF(cabinet.right() - 3, cabinet.bottom() - 20), ink::BlueLight, 1.0);
        Line(p, QPointF(cabinet.right() - 3.5, cabinet.bottom() - 15),
             QPointF(cabinet.right() - 3.5, cabinet.bottom() - 8), ink::Steel, 1.4);
    }
}

} // namespace corvix::imagegen
