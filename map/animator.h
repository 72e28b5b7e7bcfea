#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace corvix {

// A device picture: every frame of an image file (animated GIF, PNG, JPEG,
// BMP...) with its delay.  Loaded without animation: the first frame is
// current until the map view advances it.
class TMyAnimator {
public:
    // Guards against damaged or hostile files.
    static constexpr int MaxFrames = 256;
    static constexpr int MaxSide = 2048;
    static constexpr qint64 MaxTotalPixels = 16 * 1024 * 1024; // all frames together
    static constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;

    // Reads the file (a native path); false and no frames when it is
    // missing, unreadable or too large.
    bool LoadFromFile(const QString& path);
    bool IsEmpty() const { return frames_.empty(); }
    int Width() const { return IsEmpty() ? 0 : frames_.front().width(); }
    int Height() const { return IsEmpty() ? 0 : frames_.front().height(); }
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    const QImage& CurrentFrame() const { return frames_.at(static_cast<size_t>(current_)); }
    int CurrentIndex() const { return current_; }
    int FrameDelay(int i) const { return delays_.at(static_cast<size_t>(i)); }

    // Animation (driven by the map view's timer): moves to the next frame
    // when its delay is over; sets FrameChanged.
    void Advance(int elapsedMs);
    bool FrameChanged = false;

private:
    std::vector<QImage> frames_;
    std::vector<int> delays_; // milliseconds
    int current_ = 0;
    int elapsed_ = 0;
};

} // namespace corvix
