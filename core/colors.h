#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace corvix {

// A colour as stored in settings and maps: 32-bit, byte order 00BBGGRR (red
// in the low byte).  $FF0000xx are system colours (index xx), $1FFFFFFF is
// "none" and $20000000 "default".
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | unsigned(index)); }
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clInfoBk = SystemColor(24);

// The name of a colour of the name table, else "$" + 8 upper-case hex digits.
QString ColorToString(TColor color);
// A colour name (any case) or a number (decimal, "$" or "#" hexadecimal).
// No value for anything else.  A text that decodes to -1 gives 0.
std::optional<TColor> StringToColor(const QString& text);

// The colour to paint with.  System colours come from the application
// palette when there is one, else from fixed defaults.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

} // namespace corvix
