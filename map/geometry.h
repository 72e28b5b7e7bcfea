#pragma once

#include <QPainter>
#include <QRect>

#include <algorithm>

namespace corvix {

// Map coordinates read from files are kept within this range so that sums
// such as Left + Width never overflow and painting stays bounded.
constexpr int MaxCoord = 1'000'000;

constexpr int ClampCoord(int value) { return std::clamp(value, -MaxCoord, MaxCoord); }
constexpr int ClampSize(int value, int minimum) { return std::clamp(value, minimum, MaxCoord); }

// The part of the map that a painter with the offset (dx, dy) can reach:
// its clip region (or the whole device), in map coordinates.
QRect VisibleMapRect(const QPainter& painter, int dx, int dy);

} // namespace corvix
