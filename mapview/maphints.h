#pragma once

#include <QPoint>
#include <QString>

namespace corvix {

class TMap;

// The hint string of what lies at a map point: the top-most device (an
// extra-address mark of it first), else the first line through the point;
// empty for the bare map.
QString MapHintAt(const TMap* map, QPoint point);

} // namespace corvix
