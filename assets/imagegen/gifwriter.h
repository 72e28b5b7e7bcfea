#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace corvix::imagegen {

// The frames of one GIF picture.  A single frame is written as a still
// picture; more frames become an animation that loops forever.
struct GifPicture {
    QList<QImage> frames;   // all of the same size, with alpha
    int delayCentiseconds = 50;
};

// Writes the picture to fileName with one transparent palette index.
// Returns an empty text on success, else what went wrong.
QString WriteGif(const QString& fileName, const GifPicture& picture);

} // namespace corvix::imagegen
