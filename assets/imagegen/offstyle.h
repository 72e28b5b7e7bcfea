#pragma once

#include <QImage>

namespace corvix::imagegen {

// The drawing without colour and lighter, as if switched off; the alpha
// channel (the shape) stays as it is.
QImage Greyed(const QImage& image);

// Paints a small red disc with a white cross into the lower right corner:
// the sign that the device does not answer.
void DrawDownMark(QImage& image);

} // namespace corvix::imagegen
