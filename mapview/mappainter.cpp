#include "mapview/mappainter.h"

#include "core/colors.h"
#include "core/errorlist.h"
#include "core/filemessages.h"
#include "core/filenames.h"
#include "map/animator.h"
#include "map/background.h"
#include "map/map.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace corvix {

namespace {

// Floor division for tile indices left of or above the map origin.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

QRect DevicePaintRect(const TDevice& device)
{
    // The frame of a selected device covers one pixel more than the image box.
    QRect rect(device.Left, device.Top, device.Width + 1, device.Height + 1);
    if (!device.DisplayName.isEmpty())
        rect |= device.NameFrame;
    return rect;
}

QRect DevicePictureRect(const TDevice& device)
{
    const TMyAnimator* picture = device.CurrentPicture();
    if (!picture)
        return {};
    return QRect(device.Left + 3, device.Top + 3, picture->Width(), picture->Height());
}

QRect ExtraAddressesRect(const TDevice& device)
{
    QRect rect;
    for (const auto& a : device.ExtraAddresses)
        rect |= QRect(device.Left + a->X - 1, device.Top + a->Y - 1, 7, 7);
    return rect;
}

QRect LinePaintRect(const TPolyLine& line)
{
    // Half the pen and the 7 x 7 node squares reach beyond the nodes.
    const int reach = line.Thickness / 2 + 4;
    return line.BoundingRect().adjusted(-reach, -reach, reach, reach);
}

QRect LabelPaintRect(const TGrLabel& label)
{
    const int shadow = label.Brush ? std::max(label.Shadow, 0) : 0;
    // The frame's outer half and the corner squares (3 pixels out).
    const int reach = std::max(label.FrameThickness / 2 + 1, 4);
    return QRect(label.Left - reach, label.Top - reach, label.Width + shadow + 2 * reach,
                 label.Height + shadow + 2 * reach);
}

void TMapPainter::UpdateBackGroundImage(const TMap* map)
{
    background_ = QImage();
    if (!map || map->Appearance.BackGroundFileName.isEmpty())
        return;
    const QString path = AbsoluteFileName(map->Appearance.BackGroundFileName);
    const QFileInfo info(path);
    if (!info.exists())
        return; // a picture not (yet) there is no error
    QString error;
    if (LoadBackgroundPicture(path, background_, error) == TBackgroundResult::Loaded) {
        if (reportedBackground_ == path)
            reportedBackground_.clear(); // mended: a later failure is news again
        return;
    }
    if (reportedBackground_ == path)
        return;
    reportedBackground_ = path;
    AddError(UnableToReadText(path, QStringLiteral("Background picture: ") + error));
}

void TMapPainter::DrawBackground(QPainter& painter, const QRect& area, const TMap& map, int dx, int dy,
                                 int mode) const
{
    const QColor color = mode == 2 ? QColor(Qt::white) : ToQColor(map.Appearance.BackGroundColor);
    painter.fillRect(area.translated(dx, dy), color);
    if (background_.isNull() || mode != 0)
        return;
    const int w = background_.width();
    const int h = background_.height();
    if (!map.Appearance.TileBackGroundImage) {
        if (QRect(0, 0, w, h).intersects(area))
            painter.drawImage(QPoint(dx, dy), background_);
        return;
    }
    // Tiles start at the map origin; only those meeting the area are drawn.
    for (int ty = FloorDiv(area.top(), h); ty * h <= area.bottom(); ++ty)
        for (int tx = FloorDiv(area.left(), w); tx * w <= area.right(); ++tx)
            painter.drawImage(QPoint(tx * w + dx, ty * h + dy), background_);
}

void TMapPainter::DrawOnBitmap(QPainter& painter, QSize size, TMap& map, int dx, int dy,
                               const TMapPaintOptions& options)
{
    const QRect area(-dx, -dy, size.width(), size.height()); // map coordinates
    if (area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), size));
    DrawBackground(painter, area, map, dx, dy, options.BackgroundMode);

    for (const auto& label : map.GrLabels) {
        if (label->AutoSize)
            label->UpdateAutoSize();
        if (LabelPaintRect(*label).intersects(area)) {
            label->PaintTo(painter, dx, dy);
            ++Counters.Labels;
        }
    }
    for (const auto& line : map.Lines) {
        if (LinePaintRect(*line).intersects(area)) {
            line->PaintTo(painter, dx, dy);
            ++Counters.Lines;
        }
    }
    // One pass over the devices finds those that reach the area (a large
    // map is mostly off screen; touching each device once keeps it cheap).
    visibleDevices_.clear();
    withCircles_.clear();
    for (const auto& device : map.Devices) {
        if (DevicePaintRect(*device).intersects(area))
            visibleDevices_.push_back(device.get());
        if (options.ShowExtraAddresses && device->HasExtraAddresses() &&
            ExtraAddressesRect(*device).intersects(area))
            withCircles_.push_back(device.get());
    }
    // Alive devices first, so that devices that are down are never hidden under them.
    for (const bool alive : {true, false}) {
        for (const TDevice* device : visibleDevices_) {
            if (device->Status.Alive == alive) {
                device->PaintTo(painter, dx, dy);
                ++Counters.Devices;
            }
        }
    }
    for (const TDevice* device : withCircles_) {
        device->DrawExtraAddresses(painter, dx, dy);
        ++Counters.ExtraAddresses;
    }
    if (options.ShowTraceRoute && TraceRoutePainter)
        TraceRoutePainter(painter, dx, dy);

    // Handles of selected labels and lines: yellow squares with a red outline.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.setBrush(QColor(255, 255, 0));
    for (const auto& label : map.GrLabels) {
        if (label->Selected && LabelPaintRect(*label).intersects(area)) {
            label->PaintRectsTo(painter, dx, dy);
            ++Counters.Handles;
        }
    }
    for (const auto& line : map.Lines) {
        if (line->Selected && LinePaintRect(*line).intersects(area)) {
            line->PaintRectsTo(painter, dx, dy);
            ++Counters.Handles;
        }
    }

    if (RubberBand.Active) {
        QPen pen(Qt::white, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Corners A and B; the right and bottom edge lie one pixel inside B.
        const int l = std::min(RubberBand.A.x(), RubberBand.B.x());
        const int t = std::min(RubberBand.A.y(), RubberBand.B.y());
        const int r = std::max(RubberBand.A.x(), RubberBand.B.x());
        const int b = std::max(RubberBand.A.y(), RubberBand.B.y());
        if (r > l && b > t)
            painter.drawRect(QRect(l + dx, t + dy, r - l - 1, b - t - 1));
    }
    painter.restore();
}

void TMapPainter::DrawOnBitmap(QImage& image, TMap& map, int dx, int dy, const TMapPaintOptions& options)
{
    if (image.isNull())
        return;
    QPainter painter(&image);
    DrawOnBitmap(painter, image.size(), map, dx, dy, options);
}

} // namespace corvix
