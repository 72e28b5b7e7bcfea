#include "assets/imagegen/drawings.h"

#include <utility>

namespace corvix::imagegen {
namespace {

// Front face of the rack boxes (switch, hub, bridge, ...), seen a little
// from above so that the top face can carry a symbol.
const QRectF kRackFront(2, 22, 37, 16);
constexpr double kRackDepth = 8;

void RackBox(QPainter& p, const QColor& color)
{
    BoxFromAbove(p, kRackFront, kRackDepth, color);
}

// Port row of the rack boxes, each port with an activity light above it.
void PortsWithLights(QPainter& p, Lights lights, int count)
{
    const double pitch = 4.6;
    const QPointF first(kRackFront.left() + 6, kRackFront.bottom() - 4.2);
    Sockets(p, first, count, pitch);
    for (int i = 0; i < count; ++i) {
        const QRectF light(first.x() + i * pitch - 1.2, kRackFront.top() + 3.2, 2.4, 1.8);
        p.setPen(Qt::NoPen);
        p.setBrush(lights.Blink(i * 3 / 2) ? ink::LedGreen : ink::LedDark);
        p.drawRect(light);
    }
}

// A symbol drawn in white on the front face, between its two ends.
constexpr double kSymbolLeft = 7;
constexpr double kSymbolRight = 34;

void ModemBody(QPainter& p, const QRectF& front, Lights lights, int lightCount)
{
    BoxFromAbove(p, front, 6, ink::Slate);
    Line(p, QPointF(front.left() + 3, front.top() + 2.5),
         QPointF(front.right() - 3, front.top() + 2.5), ink::SlateDark, 1.0);
    for (int i = 0; i < lightCount; ++i)
        Led(p, QPointF(front.left() + 5 + i * 4.6, front.bottom() - 3.6), 1.25,
            i == 0 ? ink::LedAmber : ink::LedGreen, i == 0 ? lights.Running() : lights.Blink(i));
}

// Radio waves: concentric arcs on both sides of a point.
void Waves(QPainter& p, QPointF centre, int count, double first, double step, const QColor& color)
{
    for (int i = 0; i < count; ++i) {
        const double r = first + i * step;
        const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        QPainterPath right;
        right.arcMoveTo(circle, -40);
        right.arcTo(circle, -40, 80);
        QPainterPath left;
        left.arcMoveTo(circle, 140);
        left.arcTo(circle, 140, 80);
        Stroke(p, right, color, 1.7);
        Stroke(p, left, color, 1.7);
    }
}

// A cable drawn as a coloured line with a dark outline.
void Cable(QPainter& p, const QPainterPath& path, const QColor& color, double width)
{
    Stroke(p, path, ink::Outline, width + 1.6);
    Stroke(p, path, color, width);
}

} // namespace

void DrawRouter(QPainter& p, Lights lights)
{
    const QRectF top(3, 8, 42, 17);
    const double height = 14;
    QPainterPath body;
    body.moveTo(top.left(), top.center().y());
    body.lineTo(top.left(), top.center().y() + height);
    body.arcTo(top.translated(0, height), 180, 180);
    body.lineTo(top.right(), top.center().y());
    body.closeSubpath();
    Shape(p, body, ink::Blue);
    Oval(p, top, ink::Blue.lighter(128));
    const QColor arrow = ink::White;
    Arrow(p, QPointF(27.5, 15.2), QPointF(39, 11.2), arrow, 2.0, 5);   // out, up right
    Arrow(p, QPointF(20.5, 17.8), QPointF(9, 21.8), arrow, 2.0, 5);    // out, down left
    Arrow(p, QPointF(9, 11.2), QPointF(20.5, 15.2), arrow, 2.0, 5);    // in, from up left
    Arrow(p, QPointF(39, 21.8), QPointF(27.5, 17.8), arrow, 2.0, 5);   // in, from down right
    for (int i = 0; i < 3; ++i)
        Led(p, QPointF(18 + i * 6, 35.5), 1.3, ink::LedGreen, lights.Blink(i));
}

void DrawSwitch(QPainter& p, Lights lights)
{
    RackBox(p, ink::Blue);
    // Traffic both ways on the top face.
    Arrow(p, QPointF(11, 16.2), QPointF(35, 16.2), ink::White, 1.8, 4.2);
    Arrow(p, QPointF(39, 19.5), QPointF(15, 19.5), ink::White, 1.8, 4.2);
    PortsWithLights(p, lights, 6);
}

void DrawHub(QPainter& p, Lights lights)
{
    RackBox(p, ink::Steel);
    // A star of links from one point on the top face.
    const QPointF centre(25, 17.9);
    const QPointF ends[] = {{-13, -2.2}, {-6, 2.6}, {6, -2.6}, {13, 2.2}, {-2, -3.2}, {2, 3.2}};
    for (const QPointF& end : ends) {
        Line(p, centre, centre + end, ink::Slate, 1.4);
        p.setPen(Qt::NoPen);
        p.setBrush(ink::Slate);
        p.drawEllipse(centre + end, 1.2, 0.9);
    }
    Oval(p, QRectF(centre.x() - 2.6, centre.y() - 1.8, 5.2, 3.6), ink::Blue, 1.0);
    PortsWithLights(p, lights, 6);
}

void DrawBridge(QPainter& p, Lights lights)
{
    RackBox(p, ink::Teal);
    // An arch bridge: deck, arch and hangers.
    const double deck = kRackFront.top() + 4.5;
    const double foot = kRackFront.bottom() - 2.5;
    const double apexControl = deck - 7;
    for (double x : {12.5, 17.0, 24.0, 28.5}) {
        const double t = (x - kSymbolLeft) / (kSymbolRight - kSymbolLeft);
        const double archY = foot + 2 * t * (1 - t) * (apexControl - foot);
        Line(p, QPointF(x, deck), QPointF(x, archY), ink::White, 1.3);
    }
    QPainterPath arch(QPointF(kSymbolLeft, foot));
    arch.quadTo(QPointF((kSymbolLeft + kSymbolRight) / 2, apexControl), QPointF(kSymbolRight, foot));
    Stroke(p, arch, ink::White, 2.2);
    Line(p, QPointF(kSymbolLeft - 2, deck), QPointF(kSymbolRight + 2, deck), ink::White, 2.2);
    (void)lights;
}

void DrawMultiplexer(QPainter& p, Lights lights)
{
    RackBox(p, ink::Purple);
    const double mid = kRackFront.center().y();
    for (double dy : {-4.5, 0.0, 4.5})
        Line(p, QPointF(kSymbolLeft - 1, mid + dy), QPointF(16, mid + dy), ink::White, 1.4);
    QPainterPath funnel;
    funnel.moveTo(16, mid - 6);
    funnel.lineTo(24, mid - 2.5);
    funnel.lineTo(24, mid + 2.5);
    funnel.lineTo(16, mid + 6);
    funnel.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink::White);
    p.drawPath(funnel);
    Line(p, QPointF(24, mid), QPointF(kSymbolRight + 1, mid), ink::White, 2.6);
    (void)lights;
}

void DrawRepeater(QPainter& p, Lights lights)
{
    RackBox(p, ink::Orange);
    const double mid = kRackFront.center().y();
    Line(p, QPointF(kSymbolLeft - 1, mid), QPointF(15, mid), ink::White, 1.6);
    QPainterPath amplifier;
    amplifier.moveTo(15, mid - 5.5);
    amplifier.lineTo(24.5, mid);
    amplifier.lineTo(15, mid + 5.5);
    amplifier.closeSubpath();
    Stroke(p, amplifier, ink::White, 1.6);
    Arrow(p, QPointF(24.5, mid), QPointF(kSymbolRight + 1.5, mid), ink::White, 1.6, 4.5);
    (void)lights;
}

void DrawFirewall(QPainter& p, Lights lights)
{
    // Flames behind the wall; they flicker between the frames.
    const bool flicker = lights.phase == 1;
    QPainterPath flames;
    flames.moveTo(7, 20);
    flames.cubicTo(5, 14, 9, 11, 10, flicker ? 5 : 7);
    flames.cubicTo(12, 11, 15, 11, 17, flicker ? 10 : 8);
    flames.cubicTo(18, 6, 21, 4, 23, flicker ? 1.5 : 2.5);
    flames.cubicTo(24, 7, 28, 8, 30, flicker ? 6.5 : 5);
    flames.cubicTo(31, 9, 35, 10, 38, flicker ? 4 : 6);
    flames.cubicTo(39, 11, 43, 14, 41, 20);
    flames.closeSubpath();
    Shape(p, flames, ink::Orange);
    QPainterPath core;
    core.moveTo(13, 20);
    core.cubicTo(13, 15, 17, 14, 18, flicker ? 11 : 12);
    core.cubicTo(20, 15, 22, 13, 24, flicker ? 8 : 9);
    core.cubicTo(26, 13, 29, 14, 31, flicker ? 10 : 11.5);
    core.cubicTo(33, 14, 35, 16, 35, 20);
    core.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink::Yellow);
    p.drawPath(core);

    const QRectF wall(4, 18, 40, 26);
    const int rows = 5;
    const double rowHeight = wall.height() / rows;
    const double brick = 10;
    p.save();
    p.setClipRect(wall);
    for (int r = 0; r < rows; ++r) {
        const double y = wall.top() + r * rowHeight;
        for (double x = wall.left() - (r % 2) * brick / 2; x < wall.right(); x += brick)
            Box(p, QRectF(x, y, brick, rowHeight), ink::Brick, 0.0, 1.1);
    }
    p.restore();
    p.setPen(OutlinePen(1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(wall);
}

void DrawModem(QPainter& p, Lights lights)
{
    ModemBody(p, QRectF(3, 26, 38, 12), lights, 7);
}

void DrawRadioModem(QPainter& p, Lights lights)
{
    const QPointF tip(33, 8);
    Line(p, QPointF(33, 26), tip, ink::Outline, 2.6);
    Line(p, QPointF(33, 26), tip, ink::SteelDark, 1.2);
    Oval(p, QRectF(tip.x() - 2, tip.y() - 2, 4, 4), ink::Red, 1.0);
    Waves(p, tip, 2, 5.5, 4.5, ink::Blue);
    ModemBody(p, QRectF(3, 28, 36, 12), lights, 5);
}

void DrawFiberConverter(QPainter& p, Lights lights)
{
    // Fibre in from the left, copper out to the right.
    QPainterPath fibre(QPointF(2, 43));
    fibre.cubicTo(4, 34, 8, 31, 13, 31);
    Cable(p, fibre, ink::Yellow, 2.6);
    QPainterPath copper(QPointF(34, 31));
    copper.cubicTo(40, 31, 44, 34, 46, 43);
    Cable(p, copper, ink::Blue, 2.6);
    const QRectF front(12, 22, 23, 15);
    BoxFromAbove(p, front, 6, ink::Navy.lighter(140));
    Box(p, QRectF(9, 28, 5, 6), ink::Orange, 0.8, 1.1);    // fibre connector
    Box(p, QRectF(33, 28, 5, 6), ink::SteelLight, 0.8, 1.1); // copper plug
    // Light entering, turned into a signal.
    Line(p, QPointF(16, 27), QPointF(21, 27), QColor(0x8f, 0xf0, 0xff), 1.6);
    QPainterPath pulse(QPointF(21, 27));
    pulse.lineTo(23, 25);
    pulse.lineTo(25, 29);
    pulse.lineTo(27, 25);
    pulse.lineTo(29, 27);
    pulse.lineTo(31, 27);
    Stroke(p, pulse, ink::White, 1.2);
    Led(p, QPointF(17, 33), 1.2, ink::LedGreen, lights.Running());
    Led(p, QPointF(21.5, 33), 1.2, ink::LedGreen, lights.Running());
}

void DrawNetwork(QPainter& p, Lights lights)
{
    QPainterPath cloud;
    cloud.addEllipse(QPointF(14, 27), 10, 9);
    cloud.addEllipse(QPointF(24, 19), 12, 11);
    cloud.addEllipse(QPointF(35, 25), 10, 9.5);
    cloud.addRoundedRect(QRectF(5, 24, 38, 15), 7.5, 7.5);
    cloud.setFillRule(Qt::WindingFill);
    cloud = cloud.simplified();
    Shape(p, cloud, QColor(0xc6, 0xe2, 0xff));
    // A small network inside the cloud.
    const QPointF a(14, 31), b(24, 21), c(34, 31);
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{a, c}})
        Line(p, from, to, ink::Navy, 1.4);
    for (const QPointF& node : {a, b, c})
        Oval(p, QRectF(node.x() - 3, node.y() - 3, 6, 6), ink::Blue, 1.2);
    (void)lights;
}

} // namespace corvix::imagegen
