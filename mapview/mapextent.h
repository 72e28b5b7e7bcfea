#pragma once

#include <QPoint>
#include <QSize>

namespace corvix {

class TMap;

// The largest FullRight and FullBottom over all objects of the map; (0, 0)
// for an empty map (or none).
QPoint GetMaxPos(const TMap* map);

// The canvas size for a content extent in a scroll area whose viewport is
// area without scroll bars, bars being barExtent thick: the content, grown to
// fill the viewport that remains once the bars the content needs are shown.
// So the canvas always fills the visible area, and scroll bars appear
// exactly when the content needs them.
QSize CanvasExtent(QSize content, QSize area, int barExtent);

} // namespace corvix
