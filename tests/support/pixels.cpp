#include "tests/support/pixels.h"

#include <QBuffer>
#include <QImage>

namespace corvix::test {

QByteArray PngOfSize(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace corvix::test
