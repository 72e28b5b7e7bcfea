#pragma once

#include "assets/imagegen/devicepictures.h"

#include <QString>

namespace corvix::imagegen {

// Reads the written pictures back from imagesDir (On/ and Off/) and lays
// them out on white with their names: every frame of the on picture and
// the off picture, enlarged twice, then both at their own size on a
// coloured strip.  For looking at the set; returns an error text or "".
QString WriteContactSheet(const QString& imagesDir, std::span<const DevicePicture> pictures,
                          const QString& pngFile);

} // namespace corvix::imagegen
