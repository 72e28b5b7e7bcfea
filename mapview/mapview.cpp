#include "mapview/mapview.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "map/maphooks.h"
#include "map/maps.h"
#include "map/mapshistory.h"
#include "mapview/animationtick.h"
#include "mapview/errorindicator.h"
#include "mapview/findflash.h"
#include "mapview/hintcontroller.h"
#include "mapview/maphints.h"
#include "mapview/mapcanvas.h"
#include "mapview/mapextent.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace corvix {

namespace {

constexpr int RepaintIntervalMs = 30;
constexpr int AnimationIntervalMs = 90;
constexpr int ScrollStepMs = 20;
constexpr int FlashStepMs = 10;
constexpr int FlashPen = 3;
// More exposed rectangles than this are painted as their bounding box.
constexpr int MaxPaintRects = 8;

// The pixels the flash rectangle's outline covers (with a pixel to spare).
QRegion OutlineRegion(const QRect& r)
{
    if (r.isEmpty())
        return {};
    const int m = FlashPen / 2 + 1;
    QRegion region;
    region += QRect(r.left() - m, r.top() - m, r.width() + 2 * m, 2 * m + 1);
    region += QRect(r.left() - m, r.bottom() - m, r.width() + 2 * m, 2 * m + 1);
    region += QRect(r.left() - m, r.top() - m, 2 * m + 1, r.height() + 2 * m);
    region += QRect(r.right() - m, r.top() - m, 2 * m + 1, r.height() + 2 * m);
    return region;
}

QRect FullRect(const TDevice& device)
{
    return QRect(device.FullLeft(), device.FullTop(), device.FullWidth(), device.FullHeight());
}

} // namespace

TMapView::TMapView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ScrollBox1"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto canvas = std::make_unique<TMapCanvas>(*this, nullptr);
    canvas_ = canvas.get();
    setWidget(canvas.release()); // the scroll area owns it
    // The indicator stays at the visible top-left corner: it lives on the
    // viewport, above the scrolling canvas.
    errorIndicator_ = new TErrorIndicator(viewport()); // owned by the viewport
    errorIndicator_->move(2, 2);
    connect(errorIndicator_, &TErrorIndicator::Clicked, this, &TMapView::ErrorIndicatorClicked);
    // Canvas coordinates are map coordinates.
    hints_ = new THintController(
        canvas_, [this](QPoint p) { return NotReady() ? QString() : MapHintAt(CurrentMap(), ToMap(QPointF(p))); }, this);
    hints_->SetPause(Config().HintPause);

    throttle_.setSingleShot(true);
    connect(&throttle_, &QTimer::timeout, this, &TMapView::RepaintNow);
    animationTimer_.setSingleShot(true);
    connect(&animationTimer_, &QTimer::timeout, this, &TMapView::AnimationTick);
    scrollTimer_.setInterval(ScrollStepMs);
    connect(&scrollTimer_, &QTimer::timeout, this, &TMapView::FindScrollTick);
    flashTimer_.setInterval(FlashStepMs);
    connect(&flashTimer_, &QTimer::timeout, this, &TMapView::FlashTick);
    SetAnimated(true);
}

TMapView::~TMapView() = default;

QWidget* TMapView::Canvas() const { return canvas_; }

// ---- refresh and sizing ----

void TMapView::RepaintDeviceWindow()
{
    Checkpoint("M.TTMF.RepaintDeviceWindow");
    if (NotReady())
        return;
    if (lastRepaint_.isValid() && lastRepaint_.elapsed() < RepaintIntervalMs) {
        if (!throttle_.isActive())
            throttle_.start(int(RepaintIntervalMs - lastRepaint_.elapsed()));
        return;
    }
    RepaintNow();
}

void TMapView::RepaintNow()
{
    throttle_.stop();
    if (NotReady())
        return;
    if (TMap* map = CurrentMap())
        map->Devices.UpdateShownAsBound();
    UpdateMaxPos();
    canvas_->update();
    lastRepaint_.start();
    Q_EMIT Refreshed();
}

void TMapView::UpdateMaxPos()
{
    Checkpoint("M.TTMF.UpdateMaxPos");
    if (updatingMaxPos_)
        return;
    updatingMaxPos_ = true;
    const QPoint max = GetMaxPos(CurrentMap());
    const int bar = std::max(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
    const QSize content = ToCanvas(QRect(0, 0, max.x() + 5, max.y() + 5)).size();
    QSize size = CanvasExtent(content, maximumViewportSize(), bar);
    if (dragging_)
        size = size.expandedTo(canvas_->size());
    size = size.expandedTo(ToCanvas(QRect(QPoint(0, 0), painter_.BackgroundImage().size())).size());
    if (canvas_->size() != size)
        canvas_->resize(size);
    updatingMaxPos_ = false;
    if (restorePending_) {
        restorePending_ = false;
        RestorePosition();
    }
}

void TMapView::UpdateBackGroundImage()
{
    Checkpoint("M.TTMF.UpdateBackGroundImage");
    painter_.UpdateBackGroundImage(CurrentMap());
    canvas_->update();
}

void TMapView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (!NotReady())
        UpdateMaxPos();
}

void TMapView::SetRubberBand(const TRubberBand& band)
{
    auto area = [](const TRubberBand& b) {
        return b.Active ? QRect(b.A, b.B).normalized().adjusted(-1, -1, 1, 1) : QRect();
    };
    canvas_->update(ToCanvas(area(painter_.RubberBand) | area(band)));
    painter_.RubberBand = band;
}

// ---- painting ----

void TMapView::PaintCanvas(QPainter& painter, const QRegion& region)
{
    if (NotReady() || updatingMaxPos_)
        return;
    TMap* map = CurrentMap();
    std::vector<QRect> rects(region.begin(), region.end());
    if (int(rects.size()) > MaxPaintRects)
        rects = {region.boundingRect()};
    const QRect flash = CurrentFlashRect();
    for (const QRect& rect : rects) {
        if (rect.isEmpty())
            continue;
        if (!map) {
            painter.fillRect(rect, palette().window());
            continue;
        }
        if (buffer_.size() != rect.size())
            buffer_ = QImage(rect.size(), QImage::Format_RGB32);
        if (zoom_ == 1.0) {
            painter_.DrawOnBitmap(buffer_, *map, -rect.left(), -rect.top());
        } else {
            // The map area behind these pixels, painted through a scaled painter.
            const QRect area = QRectF(rect.left() / zoom_, rect.top() / zoom_, rect.width() / zoom_ + 1,
                                      rect.height() / zoom_ + 1).toAlignedRect();
            QPainter scaled(&buffer_);
            scaled.translate(area.left() * zoom_ - rect.left(), area.top() * zoom_ - rect.top());
            scaled.scale(zoom_, zoom_);
            painter_.DrawOnBitmap(scaled, area.size(), *map, -area.left(), -area.top());
        }
        if (!flash.isEmpty()) {
            QPainter overlay(&buffer_);
            overlay.setPen(QPen(Qt::white, FlashPen));
            overlay.setBrush(Qt::NoBrush);
            overlay.drawRect(ToCanvas(flash).translated(-rect.topLeft()));
        }
        painter.drawImage(rect.topLeft(), buffer_);
    }
}

void TMapView::Invalidate(const QRect& mapRect)
{
    if (mapRect.isEmpty())
        return;
    if (lockDepth_ > 0)
        pending_ += ToCanvas(mapRect);
    else
        canvas_->update(ToCanvas(mapRect));
}

void TMapView::LockCanvas() { ++lockDepth_; }

void TMapView::UnlockCanvas()
{
    if (lockDepth_ == 0 || --lockDepth_ > 0)
        return;
    if (!pending_.isEmpty())
        canvas_->update(pending_);
    pending_ = QRegion();
}

void TMapView::RedrawDevice(TMap& map, TDevice& device)
{
    if (&map != CurrentMap())
        return;
    Invalidate(DevicePaintRect(device) | ExtraAddressesRect(device));
}

void TMapView::RedrawExtraAddress(TMap& map, TDevice& device, int index)
{
    if (&map != CurrentMap() || index < 0 || index >= device.ExtraAddresses.Count())
        return;
    const TAddress& a = *device.ExtraAddresses[index];
    Invalidate(QRect(device.Left + a.X - 1, device.Top + a.Y - 1, 7, 7));
}

// ---- animation ----

void TMapView::SetAnimated(bool on)
{
    if (animationBlocked_)
        on = false;
    animationEnabled_ = on;
    if (on) {
        animationClock_.start();
        animationTimer_.start(AnimationIntervalMs);
    } else {
        animationTimer_.stop();
    }
}

void TMapView::SetAnimationBlocked(bool blocked)
{
    animationBlocked_ = blocked;
    if (blocked)
        SetAnimated(false);
}

void TMapView::AnimationTick()
{
    const int elapsed = int(animationClock_.restart());
    TMap* map = CurrentMap();
    if (map && !NotReady() && isVisible()) {
        for (const QRect& box : AdvanceAnimation(*map, elapsed, VisibleMapRect()))
            canvas_->update(ToCanvas(box));
    }
    if (animationEnabled_)
        animationTimer_.start(AnimationIntervalMs);
}

// ---- switching maps ----

TMapSwitch TMapView::ShowMap(TMap& map)
{
    Checkpoint("M.TTMF.SelectMap");
    TMapSwitch result;
    result.Changed = &map != CurrentMap();
    if (result.Changed)
        RememberPosition();
    SetCurrentMap(&map);
    result.WasClosed = map.Closed;
    map.Closed = false;
    painter_.UpdateBackGroundImage(&map);
    if (result.Changed)
        restorePending_ = true;
    RegisterRecentMap(map);
    RepaintNow();
    return result;
}

void TMapView::RememberPosition()
{
    Checkpoint("M.TTMF.RememberPosition");
    if (const TMap* map = CurrentMap()) {
        const QPoint p = ScrollPosition();
        MapsHistory().RegisterPosition(map->FileName, p.x(), p.y());
    }
}

void TMapView::RestorePosition()
{
    Checkpoint("M.TTMF.RestorePosition");
    const TMap* map = CurrentMap();
    if (!map)
        return;
    const int i = MapsHistory().FindByFileName(map->FileName);
    SetScrollPosition(i >= 0 ? MapsHistory().Get(i).Pos : QPoint(0, 0));
}

// ---- scrolling ----

QPoint TMapView::ScrollPosition() const
{
    return ToMap(QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

void TMapView::SetScrollPosition(QPoint position)
{
    const QPoint p = ToCanvas(position);
    horizontalScrollBar()->setValue(p.x());
    verticalScrollBar()->setValue(p.y());
}

void TMapView::ScrollBy(int dx, int dy)
{
    // In pixels, so that a small step still moves a zoomed-out view.
    auto pixels = [this](int d) {
        const int p = int(std::lround(d * zoom_));
        return p == 0 && d != 0 ? (d > 0 ? 1 : -1) : p;
    };
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + pixels(dx));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + pixels(dy));
}

QRect TMapView::VisibleMapRect() const
{
    const QPointF origin(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QSize size = viewport()->size();
    return QRectF(origin / zoom_, QSizeF(size.width() / zoom_, size.height() / zoom_)).toAlignedRect();
}

// ---- zoom ----

QPoint TMapView::ToMap(QPointF canvasPoint) const
{
    return QPoint(int(std::floor(canvasPoint.x() / zoom_)), int(std::floor(canvasPoint.y() / zoom_)));
}

QPoint TMapView::ToCanvas(QPoint mapPoint) const
{
    return QPoint(int(std::lround(mapPoint.x() * zoom_)), int(std::lround(mapPoint.y() * zoom_)));
}

QRect TMapView::ToCanvas(const QRect& mapRect) const
{
    if (zoom_ == 1.0 || mapRect.isEmpty())
        return mapRect;
    return QRectF(mapRect.left() * zoom_, mapRect.top() * zoom_, mapRect.width() * zoom_, mapRect.height() * zoom_)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

void TMapView::SetZoom(double zoom)
{
    SetZoom(zoom, VisibleMapRect().center());
}

void TMapView::SetZoom(double zoom, QPoint anchor)
{
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (zoom == zoom_)
        return;
    // Where the anchor is in the viewport now, in pixels.
    const QPointF offset = QPointF(anchor) * zoom_ -
                           QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    zoom_ = zoom;
    UpdateMaxPos();
    const QPointF origin = QPointF(anchor) * zoom_ - offset;
    horizontalScrollBar()->setValue(int(std::lround(origin.x())));
    verticalScrollBar()->setValue(int(std::lround(origin.y())));
    canvas_->update();
    Q_EMIT ZoomChanged(zoom_);
}

namespace {
// The zoom steps of Ctrl+plus and Ctrl+minus.
constexpr double ZoomSteps[] = {0.1, 0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};
} // namespace

void TMapView::ZoomIn()
{
    for (const double step : ZoomSteps)
        if (step > zoom_ + 1e-9) {
            SetZoom(step);
            return;
        }
}

void TMapView::ZoomOut()
{
    for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it)
        if (*it < zoom_ - 1e-9) {
            SetZoom(*it);
            return;
        }
}

void TMapView::ZoomToFit()
{
    const QPoint max = GetMaxPos(CurrentMap());
    const QSize area = maximumViewportSize();
    if (max.x() <= 0 || max.y() <= 0 || area.isEmpty())
        return;
    const double fit = std::min(double(area.width()) / (max.x() + 10), double(area.height()) / (max.y() + 10));
    SetZoom(std::min(1.0, std::floor(fit * 100) / 100), QPoint(0, 0));
    SetScrollPosition(QPoint(0, 0));
}

// ---- finding a device ----

void TMapView::SuperSelectDevice(TDevice* device, bool select)
{
    Checkpoint("M.TTMF.SuperSelectDevice");
    TMap* map = CurrentMap();
    if (!map || !device || map->Devices.IndexOf(device) < 0)
        return;
    scrollTimer_.stop();
    if (flashTimer_.isActive()) {
        flashTimer_.stop();
        canvas_->update(ToCanvas(OutlineRegion(CurrentFlashRect()).boundingRect()));
        flashFrame_ = 0;
    }
    find_ = TFind{};
    find_.MapId = map->MapId;
    find_.DeviceId = device->Id;
    find_.Select = select;
    find_.From = ScrollPosition();
    find_.To = ScrollTargetFor(FullRect(*device), find_.From, VisibleMapRect().size());
    if (find_.To != find_.From)
        scrollTimer_.start();
    else
        FinishFindScroll();
}

void TMapView::FindScrollTick()
{
    const TMap* map = CurrentMap();
    if (NotReady() || !map || map->MapId != find_.MapId) {
        scrollTimer_.stop();
        return;
    }
    ++find_.Step;
    SetScrollPosition(SmoothScrollStep(find_.From, find_.To, find_.Step));
    if (find_.Step >= 10) {
        scrollTimer_.stop();
        FinishFindScroll();
    }
}

void TMapView::FinishFindScroll()
{
    TMap* map = CurrentMap();
    TDevice* device = map && map->MapId == find_.MapId ? map->Devices.FindById(find_.DeviceId) : nullptr;
    if (!device)
        return;
    if (find_.Select) {
        map->Objects().SelectObject(device);
        RepaintNow();
    }
    Q_EMIT BringToFrontRequested();
    find_.Centre = FullRect(*device).center();
    flashFrame_ = 0;
    flashTimer_.start();
}

QRect TMapView::CurrentFlashRect() const
{
    if (flashFrame_ < 1 || flashFrame_ >= FlashFrames)
        return {};
    const QSize mapSize = QSizeF(canvas_->width() / zoom_, canvas_->height() / zoom_).toSize();
    return FlashFrameRect(flashFrame_, find_.Centre, mapSize);
}

void TMapView::FlashTick()
{
    const QRegion previous = OutlineRegion(CurrentFlashRect());
    ++flashFrame_;
    if (flashFrame_ >= FlashFrames || NotReady()) {
        flashTimer_.stop();
        flashFrame_ = 0;
        canvas_->update();
        return;
    }
    if (zoom_ == 1.0)
        canvas_->update(previous + OutlineRegion(CurrentFlashRect()));
    else
        canvas_->update(ToCanvas((previous + OutlineRegion(CurrentFlashRect())).boundingRect()));
}

} // namespace corvix
