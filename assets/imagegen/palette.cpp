#include "assets/imagegen/palette.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace corvix::imagegen {
namespace {

constexpr int kMaxColors = 255;  // one index stays free for transparency

struct ColorCount {
    std::array<int, 3> rgb;
    std::int64_t count;
};

// A box of the median cut: a range of the colour table.
struct Box {
    std::size_t begin;
    std::size_t end;
    int longestAxis = 0;
    int longestRange = 0;
};

void MeasureBox(const std::vector<ColorCount>& colors, Box& box)
{
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], colors[i].rgb[axis]);
            high[axis] = std::max(high[axis], colors[i].rgb[axis]);
        }
    }
    box.longestAxis = 0;
    box.longestRange = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (high[axis] - low[axis] > box.longestRange) {
            box.longestRange = high[axis] - low[axis];
            box.longestAxis = axis;
        }
    }
}

QRgb AverageColor(const std::vector<ColorCount>& colors, const Box& box)
{
    std::array<std::int64_t, 3> sum{0, 0, 0};
    std::int64_t total = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int axis = 0; axis < 3; ++axis)
            sum[axis] += colors[i].rgb[axis] * colors[i].count;
        total += colors[i].count;
    }
    auto channel = [&](int axis) { return int((sum[axis] + total / 2) / total); };
    return qRgb(channel(0), channel(1), channel(2));
}

// Splits the box with the widest colour range at the weighted median of its
// longest axis until there are enough boxes or none can be split.
QList<QRgb> MedianCut(std::vector<ColorCount> colors)
{
    std::vector<Box> boxes{{0, colors.size()}};
    MeasureBox(colors, boxes.front());
    while (int(boxes.size()) < kMaxColors) {
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return a.longestRange < b.longestRange;
        });
        if (widest->longestRange <= 0)
            break;
        const int axis = widest->longestAxis;
        const auto first = colors.begin() + std::ptrdiff_t(widest->begin);
        const auto last = colors.begin() + std::ptrdiff_t(widest->end);
        std::sort(first, last, [axis](const ColorCount& a, const ColorCount& b) {
            return a.rgb[axis] < b.rgb[axis];
        });
        std::int64_t total = 0;
        for (auto it = first; it != last; ++it)
            total += it->count;
        std::int64_t below = 0;
        std::size_t split = widest->begin;
        while (split + 1 < widest->end && below + colors[split].count <= total / 2)
            below += colors[split++].count;
        // Both halves must keep at least one colour.
        split = std::clamp(split, widest->begin + 1, widest->end - 1);
        Box upper{split, widest->end};
        widest->end = split;
        MeasureBox(colors, *widest);
        MeasureBox(colors, upper);
        boxes.push_back(upper);
    }
    QList<QRgb> palette;
    for (const Box& box : boxes)
        palette.append(AverageColor(colors, box));
    return palette;
}

int NearestIndex(const QList<QRgb>& palette, QRgb color)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(color);
        const int dg = qGreen(palette[i]) - qGreen(color);
        const int db = qBlue(palette[i]) - qBlue(color);
        const int distance = 2 * dr * dr + 4 * dg * dg + db * db;  // rough eye weighting
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

bool IsOpaque(QRgb pixel) { return qAlpha(pixel) >= 128; }

} // namespace

IndexedFrames QuantizeFrames(const QList<QImage>& frames)
{
    IndexedFrames result;
    if (frames.isEmpty())
        return result;
    result.width = frames.front().width();
    result.height = frames.front().height();

    // Straight (not premultiplied) colours, so antialiased edges keep the
    // colour of the outline instead of fading towards black.
    QList<QImage> straight;
    std::unordered_map<QRgb, std::int64_t> histogram;
    for (const QImage& frame : frames) {
        QImage image = frame.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (IsOpaque(line[x]))
                    ++histogram[line[x] | 0xff000000u];
            }
        }
        straight.append(std::move(image));
    }

    std::unordered_map<QRgb, std::uint8_t> indexOf;
    if (histogram.size() <= std::size_t(kMaxColors)) {
        for (const auto& [color, count] : histogram) {
            indexOf[color] = std::uint8_t(result.colors.size());
            result.colors.append(color);
        }
    } else {
        std::vector<ColorCount> colors;
        colors.reserve(histogram.size());
        for (const auto& [color, count] : histogram)
            colors.push_back({{qRed(color), qGreen(color), qBlue(color)}, count});
        result.colors = MedianCut(std::move(colors));
        for (const auto& [color, count] : histogram)
            indexOf[color] = std::uint8_t(NearestIndex(result.colors, color));
    }
    result.transparentIndex = int(result.colors.size());

    for (const QImage& image : straight) {
        std::vector<std::uint8_t> indices(std::size_t(result.width) * std::size_t(result.height),
                                          std::uint8_t(result.transparentIndex));
        for (int y = 0; y < result.height && y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < result.width && x < image.width(); ++x) {
                if (IsOpaque(line[x]))
                    indices[std::size_t(y) * std::size_t(result.width) + std::size_t(x)] =
                        indexOf.at(line[x] | 0xff000000u);
            }
        }
        result.frames.push_back(std::move(indices));
    }
    return result;
}

} // namespace corvix::imagegen
