#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace corvix {

// Bringing a found device into view: the scroll position that shows the
// device's full rectangle with a 10-pixel margin, moving as little as
// possible from the current position.
QPoint ScrollTargetFor(const QRect& fullRect, QPoint current, QSize visible);

// The 10 intermediate positions of the smooth scroll (step 1 to 10; step 10
// is the target), each rounded to whole pixels.
QPoint SmoothScrollStep(QPoint from, QPoint to, int step);

// The shrinking rectangle that flashes a found device: frame k (1 to 49)
// runs from the whole canvas towards the centre of the device.
constexpr int FlashFrames = 50;
QRect FlashFrameRect(int frame, QPoint centre, QSize canvas);

} // namespace corvix
