#include "assets/imagegen/offstyle.h"

#include "assets/imagegen/drawkit.h"

#include <algorithm>

namespace corvix::imagegen {

QImage Greyed(const QImage& image)
{
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb pixel = line[x];
            const double luminance =
                0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
            // Squeeze into the upper part of the scale: the dark outline
            // stays readable, the colours fade.
            const int value = std::clamp(int(100 + luminance * 0.6 + 0.5), 0, 255);
            line[x] = qRgba(value, value, value, qAlpha(pixel));
        }
    }
    return grey.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void DrawDownMark(QImage& image)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(image.width() / kUnits, image.height() / kUnits);
    const QPointF centre(39, 39);
    const double radius = 7.5;
    Oval(p, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
         QColor(0xe5, 0x2b, 0x2b), 1.5);
    const double arm = 3.2;
    Line(p, centre + QPointF(-arm, -arm), centre + QPointF(arm, arm), ink::White, 2.2);
    Line(p, centre + QPointF(-arm, arm), centre + QPointF(arm, -arm), ink::White, 2.2);
}

} // namespace corvix::imagegen
