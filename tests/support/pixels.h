#pragma once

// Helpers of the tests that paint: named opaque colours to compare pixels
// with, and small one-colour pictures.

#include <QByteArray>
#include <QColor>
#include <QRgb>

namespace corvix::test {

inline constexpr QRgb White = qRgb(255, 255, 255);
inline constexpr QRgb Black = qRgb(0, 0, 0);
inline constexpr QRgb Red = qRgb(255, 0, 0);
inline constexpr QRgb Blue = qRgb(0, 0, 255);
inline constexpr QRgb Yellow = qRgb(255, 255, 0);
inline constexpr QRgb Aqua = qRgb(0, 255, 255);
inline constexpr QRgb Lime = qRgb(0, 255, 0);
inline constexpr QRgb Maroon = qRgb(128, 0, 0);
inline constexpr QRgb Grey = qRgb(128, 128, 128);
inline constexpr QRgb Teal = qRgb(0, 128, 128);

// A PNG file of w x h pixels, all of one colour.
QByteArray PngOfSize(int w, int h, QColor color = Qt::red);

} // namespace corvix::test
