#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

#include <cstdint>
#include <vector>

namespace corvix::imagegen {

// Frames reduced to one shared palette, as a GIF needs them.  Pixels whose
// alpha is below half become the transparent index, all others are opaque.
struct IndexedFrames {
    int width = 0;
    int height = 0;
    QList<QRgb> colors;              // at most 255 opaque colours
    int transparentIndex = 0;        // == colors.size()
    std::vector<std::vector<std::uint8_t>> frames;  // width*height indices each
};

// Reduces the frames (all of the same size) to at most 255 colours plus one
// transparent index: exact when they hold no more colours, otherwise by
// median cut over the colours of all frames weighted by their pixel counts.
IndexedFrames QuantizeFrames(const QList<QImage>& frames);

} // namespace corvix::imagegen
