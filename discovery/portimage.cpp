#include "discovery/portimage.h"

#include "core/filenames.h"
#include "core/regularfile.h"

namespace corvix {

bool IsPortImageSize(const QImage& image)
{
    return image.width() == 16 && image.height() == 16;
}

QImage LoadPortImage(const QString& storedName)
{
    if (storedName.trimmed().isEmpty())
        return {};
    QByteArray bytes;
    QString error;
    constexpr qint64 kMaxBytes = 1 << 20; // a 16 x 16 bitmap is far smaller
    if (!ReadRegularFile(AbsoluteFileName(storedName), kMaxBytes, bytes, error))
        return {};
    QImage image = QImage::fromData(bytes);
    if (!IsPortImageSize(image))
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = image.pixel(0, 15);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == mask)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

} // namespace corvix
