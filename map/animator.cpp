#include "map/animator.h"

#include "core/regularfile.h"

#include <QBuffer>
#include <QImageReader>

namespace corvix {

bool TMyAnimator::LoadFromFile(const QString& path)
{
    frames_.clear();
    delays_.clear();
    current_ = 0;
    elapsed_ = 0;
    FrameChanged = false;
    if (path.isEmpty())
        return false;
    // Read without blocking: a pipe at the picture's name must not stall the map.
    QByteArray bytes;
    QString error;
    if (!ReadRegularFile(path, MaxFileBytes, bytes, error))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxSide || size.height() > MaxSide))
        return false;
    qint64 pixels = 0;
    while (static_cast<int>(frames_.size()) < MaxFrames) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        if (frame.width() > MaxSide || frame.height() > MaxSide)
            break;
        // Further frames of an over-long animation are dropped; the first always stays.
        pixels += qint64(frame.width()) * frame.height();
        if (pixels > MaxTotalPixels && !frames_.empty())
            break;
        // Premultiplied ARGB paints fastest and keeps transparency.
        frames_.push_back(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        delays_.push_back(std::max(reader.nextImageDelay(), 0));
        if (!reader.supportsAnimation() || !reader.canRead())
            break;
    }
    return !frames_.empty();
}

void TMyAnimator::Advance(int elapsedMs)
{
    if (frames_.size() < 2)
        return;
    elapsed_ += std::max(elapsedMs, 0);
    // A frame without delay shows for 100 ms, as browsers do.
    const int stored = delays_[static_cast<size_t>(current_)];
    if (elapsed_ < (stored > 0 ? std::max(stored, 20) : 100))
        return;
    elapsed_ = 0;
    current_ = (current_ + 1) % FrameCount();
    FrameChanged = true;
}

} // namespace corvix
