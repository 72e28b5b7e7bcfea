#pragma once

#include <QRect>

#include <vector>

namespace corvix {

class TMap;

// One step of the device picture animation: every picture shown by a
// device of the map advances once (devices of one type share their
// pictures and so change frame together), and the picture boxes of the
// devices whose frame changed and that meet the visible area are returned
// for repainting (map coordinates, list order).
std::vector<QRect> AdvanceAnimation(TMap& map, int elapsedMs, const QRect& visible);

} // namespace corvix
