#pragma once

#include "mapview/mappainter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QScrollArea>
#include <QTimer>

#include <functional>

namespace corvix {

class TDevice;
class TErrorIndicator;
class THintController;
class TMap;
class TMapCanvas;
class IMapInput;

// What ShowMap did, for the window's part of switching maps.
struct TMapSwitch {
    bool Changed = false;   // another map than the one shown before
    bool WasClosed = false; // the map had no tab before
};

// The scrolling canvas on which the shown map (CurrentMap) is painted
// ("ScrollBox1" holding the canvas "PaintBox1" and the error indicator
// "gifError").  Canvas pixels are map coordinates times the zoom (a view
// setting only: map files keep their coordinates); the canvas is as large
// as the map's objects (at least the visible area).  Scroll positions and
// visible rectangles are given in map coordinates.  Each paint
// renders only the exposed area through an off-screen image.
//
// The window forwards the monitoring cycle's redraws to LockCanvas,
// RedrawDevice, RedrawExtraAddress, UnlockCanvas and RepaintDeviceWindow.
// Main thread only.
class TMapView : public QScrollArea {
    Q_OBJECT
public:
    explicit TMapView(QWidget* parent = nullptr);
    ~TMapView() override;

    // True while the program is starting or closing: nothing is painted.
    void SetNotReady(std::function<bool()> notReady) { notReady_ = std::move(notReady); }
    // The mouse editing code; not owned; null for none.
    void SetInputHandler(IMapInput* input) { input_ = input; }
    IMapInput* InputHandler() const { return input_; }

    // Full refresh after any change of the shown map: bound-device frames,
    // canvas size, repaint.  Calls closer than 30 ms apart are merged into
    // one that follows 30 ms after the previous.
    void RepaintDeviceWindow();
    bool RepaintPending() const { return throttle_.isActive(); }
    // Sizes the canvas to the map's objects (+5), at least the visible area
    // and the background picture; restores the scroll position when a map
    // switch asked for it.
    void UpdateMaxPos();
    // Reads the shown map's background picture again.
    void UpdateBackGroundImage();
    // While the mouse drags objects the canvas does not shrink.
    void SetDragging(bool dragging) { dragging_ = dragging; }
    void SetRubberBand(const TRubberBand& band);

    // Redraws of single objects during a monitoring cycle: they only mark
    // their area; between LockCanvas and UnlockCanvas the areas are
    // collected and repainted together.  Maps other than the shown one are
    // ignored.
    void LockCanvas();
    void UnlockCanvas();
    void RedrawDevice(TMap& map, TDevice& device);
    void RedrawExtraAddress(TMap& map, TDevice& device, int index);

    // Device picture animation on a 90 ms tick (off while the window is
    // hidden or a mouse button is held on the canvas).  While blocked (the
    // trace-route panel is shown) it stays off.
    void SetAnimated(bool on);
    bool AnimationEnabled() const { return animationEnabled_; }
    void SetAnimationBlocked(bool blocked);

    // The view's part of switching to a map: the old map's scroll position
    // is remembered, the map becomes CurrentMap and gets its tab back, its
    // background is read, it is registered in the recent maps, and the view
    // repaints at the map's remembered position.
    TMapSwitch ShowMap(TMap& map);
    // The shown map's scroll position to and from the recent-maps list.
    void RememberPosition();
    void RestorePosition();

    // Brings a device of the shown map into view with a smooth scroll (when
    // it is not fully visible), optionally makes it the only selected
    // object, asks for the window to come to the front, and flashes a
    // rectangle shrinking onto it.  Runs on timers; returns at once.
    void SuperSelectDevice(TDevice* device, bool select);
    bool FindInProgress() const { return scrollTimer_.isActive() || flashTimer_.isActive(); }
    int FlashFrame() const { return flashFrame_; } // 0 when not flashing

    QPoint ScrollPosition() const;
    void SetScrollPosition(QPoint position);
    // By map units (at least one pixel when the delta is not 0).
    void ScrollBy(int dx, int dy);

    // The view scale: 1 shows the map as stored.  Changing it keeps the map
    // point anchor (default: the centre of the view) where it was.
    static constexpr double MinZoom = 0.1;
    static constexpr double MaxZoom = 8.0;
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    void SetZoom(double zoom, QPoint anchor);
    void ZoomIn();
    void ZoomOut();
    // The whole map in view (never larger than 1).
    void ZoomToFit();
    // Canvas pixels and map coordinates.
    QPoint ToMap(QPointF canvasPoint) const;
    QPoint ToCanvas(QPoint mapPoint) const;
    QRect ToCanvas(const QRect& mapRect) const;
    // The part of the map in view (map coordinates).
    QRect VisibleMapRect() const;

    QWidget* Canvas() const;
    TErrorIndicator* ErrorIndicator() const { return errorIndicator_; }
    // The hints of the objects under the resting mouse (balloon or tool tip).
    THintController* Hints() const { return hints_; }
    TMapPainter& Painter() { return painter_; }

    // Paints the exposed region of the canvas (the canvas' paint event).
    void PaintCanvas(QPainter& painter, const QRegion& region);

Q_SIGNALS:
    void ErrorIndicatorClicked();
    // SuperSelectDevice: the window should show itself and come to the front.
    void BringToFrontRequested();
    // After every full refresh: the window updates its command states.
    void Refreshed();
    void ZoomChanged(double zoom);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool NotReady() const { return notReady_ && notReady_(); }
    void RepaintNow();
    void Invalidate(const QRect& mapRect);
    void AnimationTick();
    void FindScrollTick();
    void FinishFindScroll();
    void FlashTick();
    QRect CurrentFlashRect() const;

    TMapCanvas* canvas_ = nullptr;
    TErrorIndicator* errorIndicator_ = nullptr;
    THintController* hints_ = nullptr; // child
    TMapPainter painter_;
    IMapInput* input_ = nullptr;
    std::function<bool()> notReady_;
    QImage buffer_;
    double zoom_ = 1.0;

    bool updatingMaxPos_ = false;
    bool restorePending_ = false;
    bool dragging_ = false;
    QTimer throttle_;
    QElapsedTimer lastRepaint_;

    int lockDepth_ = 0;
    QRegion pending_;

    bool animationEnabled_ = false;
    bool animationBlocked_ = false;
    QTimer animationTimer_;
    QElapsedTimer animationClock_;

    struct TFind {
        int MapId = -1;
        int DeviceId = -1;
        bool Select = false;
        QPoint From, To;
        int Step = 0;
        QPoint Centre;
    } find_;
    QTimer scrollTimer_;
    QTimer flashTimer_;
    int flashFrame_ = 0;
};

} // namespace corvix
