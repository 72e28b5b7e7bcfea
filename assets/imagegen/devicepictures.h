#pragma once

#include "assets/imagegen/drawings.h"
#include "assets/imagegen/gifwriter.h"

#include <span>

namespace corvix::imagegen {

// One standard device picture: its file name without ".gif", how to draw
// it, and how its "on" picture animates.
struct DevicePicture {
    const char* key;
    DrawFunction draw;
    int frames = 1;           // frames of the "on" picture
    int delayCentiseconds = 0;
    int size = 48;            // width and height in pixels
};

// The pictures of the standard device types, one entry per file name.
std::span<const DevicePicture> StandardPictures();

// Renders one frame of a drawing at the picture's size.
QImage RenderDrawing(const DevicePicture& picture, Lights lights);

// The picture shown while the device answers: in colour, lights running.
GifPicture OnPicture(const DevicePicture& picture);

// The picture shown while it does not: greyed, lights dark, marked down.
GifPicture OffPicture(const DevicePicture& picture);

} // namespace corvix::imagegen
