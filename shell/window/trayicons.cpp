#include "shell/window/trayicons.h"

#include "core/emblem.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace corvix::TrayIcons {
namespace {

// The pictures are designed on 16 x 16 pixels and enlarged without
// smoothing, so that the lamp's pixels keep their exact colour.
constexpr int Size = 16;
const QRgb Lamp = qRgb(255, 255, 0);
const QRgb LampFrame = qRgb(60, 60, 20);
// The lamp: columns 2 and 3, rows 1 to 11, in a dark frame.
constexpr int LampLeft = 2, LampRight = 3, LampTop = 1, LampBottom = 11;

QColor WatcherMarker(int state)
{
    switch (state) {
    case 1: return QColor(40, 110, 230);  // current connections
    case 2: return QColor(240, 140, 20);  // open files
    default: return QColor(210, 30, 30);  // everybody kicked
    }
}

QImage Picture(int index)
{
    const bool paused = index >= PausedOffset;
    const int watcher = index % PausedOffset;
    const QColor disc = paused ? QColor(128, 128, 128) : QColor(30, 150, 70);

    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The nodes stand right of the design's centre, clear of the lamp.
    PaintEmblem(painter, QRectF(0, 0, Size, Size), {disc, {20.5, 9}, {14, 22}, {27, 22}});
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (watcher > 0) {
        painter.setPen(QColor(20, 20, 20));
        painter.setBrush(WatcherMarker(watcher));
        painter.drawRect(11, 11, 4, 4);
    }
    painter.end();

    for (int y = LampTop - 1; y <= LampBottom + 1; ++y)
        for (int x = LampLeft - 1; x <= LampRight + 1; ++x) {
            const bool inside = x >= LampLeft && x <= LampRight && y >= LampTop && y <= LampBottom;
            image.setPixel(x, y, inside ? Lamp : LampFrame);
        }
    return image;
}

QIcon IconOf(const QImage& image)
{
    QIcon icon;
    for (int scale : {1, 2, 3})
        icon.addPixmap(QPixmap::fromImage(
            image.scaled(Size * scale, Size * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    return icon;
}

// The lamp's pixels of rows first..last (columns 2 to 10) go out: they turn
// transparent, as the white of the original frames did.
void PutOut(QImage& image, int first, int last)
{
    for (int y = first; y <= last; ++y)
        for (int x = 2; x <= 10; ++x)
            if (image.pixel(x, y) == Lamp)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
}

} // namespace

QIcon Main(int index) { return IconOf(Picture(std::clamp(index, 0, MainCount - 1))); }

int MainIndex(int watcherState, bool paused)
{
    return std::clamp(watcherState, 0, PausedOffset - 1) + (paused ? PausedOffset : 0);
}

std::vector<QIcon> PingFrames(int index)
{
    const QImage picture = Picture(std::clamp(index, 0, MainCount - 1));
    std::vector<QIcon> frames;
    frames.reserve(PingFrameCount);
    frames.push_back(IconOf(picture));
    QImage draining = picture; // frames 1 to 3 build on each other
    for (const auto& [first, last] : {std::pair{1, 3}, std::pair{4, 6}, std::pair{7, 11}}) {
        PutOut(draining, first, last);
        frames.push_back(IconOf(draining));
    }
    for (int first : {4, 7}) { // lighting up again from the top
        QImage filling = picture;
        PutOut(filling, first, 11);
        frames.push_back(IconOf(filling));
    }
    return frames;
}

} // namespace corvix::TrayIcons
