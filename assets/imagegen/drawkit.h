#pragma once

// Shared shapes and colours of the device pictures.  Every drawing works in
// a 48 x 48 unit square (the painter is scaled to the picture size), fills
// flat colours with a slight top-to-bottom shade and outlines every part
// with the same dark pen, so the set reads as one family on any background.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <initializer_list>

namespace corvix::imagegen {

constexpr double kUnits = 48.0;

namespace ink {
inline const QColor Outline{0x1f, 0x29, 0x33};
inline const QColor White{0xff, 0xff, 0xff};
inline const QColor Paper{0xfa, 0xfb, 0xfc};
inline const QColor SteelLight{0xe3, 0xe8, 0xee};
inline const QColor Steel{0xbf, 0xc9, 0xd3};
inline const QColor SteelDark{0x86, 0x94, 0xa3};
inline const QColor Slate{0x4f, 0x5d, 0x6e};
inline const QColor SlateDark{0x36, 0x41, 0x4e};
inline const QColor Charcoal{0x2b, 0x33, 0x3d};
inline const QColor Blue{0x2f, 0x80, 0xed};
inline const QColor BlueLight{0x8c, 0xc4, 0xff};
inline const QColor Navy{0x24, 0x4a, 0x7a};
inline const QColor Teal{0x1f, 0xa5, 0x9f};
inline const QColor Green{0x27, 0xae, 0x60};
inline const QColor GreenBoard{0x2e, 0x8b, 0x57};
inline const QColor Yellow{0xf7, 0xc9, 0x48};
inline const QColor Gold{0xe8, 0xb0, 0x2e};
inline const QColor Orange{0xf2, 0x8c, 0x28};
inline const QColor Red{0xe0, 0x3e, 0x3e};
inline const QColor Brick{0xc8, 0x55, 0x3d};
inline const QColor Purple{0x8e, 0x5c, 0xd9};
inline const QColor LedGreen{0x3c, 0xf0, 0x6e};
inline const QColor LedAmber{0xff, 0xb3, 0x1a};
inline const QColor LedDark{0x3a, 0x45, 0x3d};
} // namespace ink

// The state of a device's activity lights: phase -1 draws them dark (the
// device is down), otherwise it is the frame number of the animation.
struct Lights {
    int phase = 0;
    bool Running() const { return phase >= 0; }
    // Light number i blinks: lit on every other frame, neighbours alternate.
    bool Blink(int i) const { return Running() && (phase + i) % 2 == 0; }
};

QPen OutlinePen(double width = 1.5);

// A fill that is a little lighter at the top and darker at the bottom.
QBrush Shaded(const QRectF& bounds, const QColor& color);

// The closed outline through the corners, in order (moveTo the first,
// lineTo the others, closeSubpath).
QPainterPath ClosedPath(std::initializer_list<QPointF> corners);

// Fills and outlines a path, a rectangle (rounded by radius) or an ellipse.
void Shape(QPainter& p, const QPainterPath& path, const QColor& fill, double penWidth = 1.5);
void Box(QPainter& p, const QRectF& rect, const QColor& fill, double radius = 2.0,
         double penWidth = 1.5);
void Oval(QPainter& p, const QRectF& rect, const QColor& fill, double penWidth = 1.5);

// A line in the outline colour (or another colour) with round caps.
void Stroke(QPainter& p, const QPainterPath& path, const QColor& color, double width);
void Line(QPainter& p, QPointF from, QPointF to, const QColor& color, double width);

// A round indicator light, glowing when lit.
void Led(QPainter& p, QPointF centre, double radius, const QColor& color, bool lit);

// A glass display: a blue gradient with a diagonal glare.
void Glass(QPainter& p, const QRectF& rect, const QColor& top = ink::BlueLight,
           const QColor& bottom = ink::Blue);

// A globe with meridians, parallels and a hint of land.
void Globe(QPainter& p, QPointF centre, double radius);

// A closed letter envelope.
void Envelope(QPainter& p, const QRectF& rect);

// The front of a box seen a little from above: the top face as a band of
// the given depth above the front rectangle, shifted right.
void BoxFromAbove(QPainter& p, const QRectF& front, double depth, const QColor& color);

// A row of small network sockets.
void Sockets(QPainter& p, QPointF firstCentre, int count, double pitch);

// A straight arrow from -> to with a filled head at to.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, double width,
           double headSize);

} // namespace corvix::imagegen
