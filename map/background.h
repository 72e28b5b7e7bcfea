#pragma once

#include <QImage>
#include <QString>

namespace corvix {

// The background picture of a map, read with the same kind of guard as
// device pictures: a damaged or hostile file must not take the memory of
// a monitor that runs for months.
struct TBackgroundLimits {
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
    static constexpr int MaxSide = 16384;
    static constexpr qint64 MaxPixels = 32 * 1024 * 1024; // 128 MiB as premultiplied ARGB
};

enum class TBackgroundResult { Loaded, Unreadable, TooLarge };

// Reads the picture (a native path) ready to paint.  TooLarge and
// Unreadable leave the image null, with the reason in error.
TBackgroundResult LoadBackgroundPicture(const QString& path, QImage& image, QString& error);

} // namespace corvix
