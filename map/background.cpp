#include "map/background.h"

#include "core/regularfile.h"

#include <QBuffer>
#include <QImageReader>

namespace corvix {

TBackgroundResult LoadBackgroundPicture(const QString& path, QImage& image, QString& error)
{
    using L = TBackgroundLimits;
    image = QImage();
    QByteArray bytes;
    if (!ReadRegularFile(path, L::MaxFileBytes, bytes, error))
        return bytes.isEmpty() && error.contains(QStringLiteral("too large")) ? TBackgroundResult::TooLarge
                                                                               : TBackgroundResult::Unreadable;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header: a huge picture is refused before it
    // is decoded.
    const QSize size = reader.size();
    const auto tooLarge = [&](QSize s) {
        return s.width() > L::MaxSide || s.height() > L::MaxSide || qint64(s.width()) * s.height() > L::MaxPixels;
    };
    if (size.isValid() && tooLarge(size)) {
        error = QStringLiteral("the picture is too large (%1 x %2 pixels; at most %3 pixels, %4 on a side)")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(L::MaxPixels)
                    .arg(L::MaxSide);
        return TBackgroundResult::TooLarge;
    }
    reader.setAllocationLimit(int(L::MaxPixels * 4 / (1024 * 1024)) + 1);
    const QImage read = reader.read();
    if (read.isNull()) {
        error = reader.errorString();
        return TBackgroundResult::Unreadable;
    }
    if (tooLarge(read.size())) {
        error = QStringLiteral("the picture is too large");
        return TBackgroundResult::TooLarge;
    }
    image = read.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return TBackgroundResult::Loaded;
}

} // namespace corvix
