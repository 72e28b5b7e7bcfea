#include "assets/imagegen/contactsheet.h"

#include <QImageReader>
#include <QList>

namespace corvix::imagegen {
namespace {

QList<QImage> ReadFrames(const QString& fileName)
{
    QImageReader reader(fileName);
    QList<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        frames.append(frame);
    return frames;
}

constexpr int kZoom = 2;
constexpr int kCell = 48 * kZoom + 8;
constexpr int kNameWidth = 130;
constexpr int kColumnWidth = kNameWidth + 4 * kCell + 2 * 56;
constexpr int kColumns = 2;

} // namespace

QString WriteContactSheet(const QString& imagesDir, std::span<const DevicePicture> pictures,
                          const QString& pngFile)
{
    const int rows = int((pictures.size() + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kColumnWidth, rows * kCell + 8, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QString key = QString::fromLatin1(pictures[i].key);
        const int left = int(i) / rows * kColumnWidth;
        const int top = int(i) % rows * kCell + 4;
        p.setPen(Qt::black);
        p.drawText(QRect(left + 4, top, kNameWidth - 8, kCell), Qt::AlignVCenter, key);
        QList<QImage> on = ReadFrames(imagesDir + QStringLiteral("/On/") + key + QStringLiteral(".gif"));
        const QList<QImage> off = ReadFrames(imagesDir + QStringLiteral("/Off/") + key + QStringLiteral(".gif"));
        if (on.isEmpty() || off.isEmpty())
            return QStringLiteral("cannot read the pictures of ") + key;
        QList<QImage> shown = on;
        while (shown.size() < 3)
            shown.append(QImage());
        shown[2] = off.front();
        int x = left + kNameWidth;
        for (const QImage& image : shown) {
            if (!image.isNull())
                p.drawImage(QRect(x, top + 4, image.width() * kZoom, image.height() * kZoom), image);
            x += kCell;
        }
        // Actual size on a map-like coloured background.
        p.fillRect(QRect(x, top, 2 * 56 + 8, kCell - 4), QColor(0x4d, 0x8f, 0x6a));
        p.drawImage(QPoint(x + 4, top + 26), on.front());
        p.drawImage(QPoint(x + 60, top + 26), off.front());
    }
    p.end();
    if (!sheet.save(pngFile))
        return QStringLiteral("cannot write ") + pngFile;
    return {};
}

} // namespace corvix::imagegen
