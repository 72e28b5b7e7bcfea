#pragma once

#include <QImage>
#include <QString>

namespace corvix {

// The picture shown beside a port's results: the 16 x 16 bitmap of the
// stored name (relative to the program folder when inside it), its pixels of
// the colour at column 0, row 15 made transparent.  A null image when the
// file is missing, unreadable or of another size.
QImage LoadPortImage(const QString& storedName);

// Whether a picture may serve as a port image (16 x 16 pixels).
bool IsPortImageSize(const QImage& image);

} // namespace corvix
