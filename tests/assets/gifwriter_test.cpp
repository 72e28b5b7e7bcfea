// Round trips through our GIF writer and Qt's GIF reader: colours,
// transparency, palette reduction and animation.

#include "assets/imagegen/gifwriter.h"
#include "tests/support/testenv.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace corvix;
using namespace corvix::imagegen;

namespace {

QImage MakeImage(int width, int height, const std::function<QRgb(int, int)>& pixel)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, pixel(x, y));
    return image;
}

QList<QImage> ReadAllFrames(const QString& fileName)
{
    QImageReader reader(fileName);
    QList<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        frames.append(frame.convertToFormat(QImage::Format_ARGB32));
    return frames;
}

int ChannelError(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

struct ColourCase {
    const char* name;
    QImage image;
    int maxError;  // largest channel difference allowed after palette reduction
};

} // namespace

TEST(GifWriter, KeepsColoursWithinPaletteLimitsAndMakesLowAlphaTransparent)
{
    const ColourCase cases[] = {
        {"three colours", MakeImage(12, 12, [](int x, int) {
             return x < 4 ? qRgb(255, 0, 0) : x < 8 ? qRgb(0, 128, 0) : qRgb(10, 20, 30);
         }), 0},
        // 255 opaque colours still fit beside the transparent index.
        {"255 colours and a hole", MakeImage(16, 16, [](int x, int y) {
             const int i = y * 16 + x;
             return i == 255 ? qRgba(0, 0, 0, 0) : qRgb(i, (i * 7) % 256, 255 - i);
         }), 0},
        // One colour too many: two neighbours share an entry.
        {"256 colours", MakeImage(16, 16, [](int x, int y) {
             const int i = y * 16 + x;
             return qRgb(i, (i * 7) % 256, 255 - i);
         }), 8},
        {"smooth gradient with soft edge", MakeImage(48, 48, [](int x, int y) {
             return qRgba(x * 5, y * 5, (x + y) * 2, x + y < 20 ? 90 : 200);
         }), 16},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = test::Home() + QStringLiteral("colours.gif");
        ASSERT_EQ(WriteGif(file, GifPicture{{c.image}, 0}), QString());
        const QList<QImage> frames = ReadAllFrames(file);
        ASSERT_EQ(frames.size(), 1);
        ASSERT_EQ(frames[0].size(), c.image.size());
        int worst = 0;
        for (int y = 0; y < c.image.height(); ++y) {
            for (int x = 0; x < c.image.width(); ++x) {
                const QRgb written = c.image.pixel(x, y);
                const QRgb read = frames[0].pixel(x, y);
                ASSERT_EQ(qAlpha(read), qAlpha(written) >= 128 ? 255 : 0) << x << "," << y;
                if (qAlpha(written) >= 128)
                    worst = std::max(worst, ChannelError(written, read));
            }
        }
        EXPECT_LE(worst, c.maxError);
    }
}

TEST(GifWriter, AnimationLoopsForeverWithDelaysAndClearsBetweenFrames)
{
    // A square that jumps from left to right: the second frame must not
    // still show the first square.
    auto square = [](int left) {
        return MakeImage(20, 10, [left](int x, int) {
            return x >= left && x < left + 8 ? qRgb(0, 90, 200) : qRgba(0, 0, 0, 0);
        });
    };
    const QString file = test::Home() + QStringLiteral("moving.gif");
    ASSERT_EQ(WriteGif(file, GifPicture{{square(0), square(12), square(6)}, 7}), QString());

    QImageReader reader(file);
    EXPECT_TRUE(reader.supportsAnimation());
    EXPECT_EQ(reader.imageCount(), 3);
    EXPECT_EQ(reader.loopCount(), -1);  // forever
    for (int left : {0, 12, 6}) {
        const QImage frame = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(reader.nextImageDelay(), 70);
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(qAlpha(frame.pixel(x, 5)), x >= left && x < left + 8 ? 255 : 0)
                << "frame with square at " << left << ", x " << x;
    }
}

TEST(GifWriter, ReportsFilesItCannotWrite)
{
    const QImage image = MakeImage(4, 4, [](int, int) { return qRgb(1, 2, 3); });
    EXPECT_FALSE(WriteGif(test::Home() + QStringLiteral("missing/folder/x.gif"),
                          GifPicture{{image}, 0}).isEmpty());
    EXPECT_FALSE(WriteGif(test::Home() + QStringLiteral("empty.gif"), GifPicture{}).isEmpty());
}
