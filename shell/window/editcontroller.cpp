#include "shell/window/editcontroller.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "map/maps.h"
#include "mapview/edit/editgeometry.h"
#include "mapview/mapview.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace corvix {

namespace {
// Page Up / Page Down: 19 steps of a twentieth of the visible extent, 10 ms apart.
constexpr int PageSteps = 19;
constexpr int PageStepMs = 10;
constexpr int AutoScrollMs = 10;
constexpr int WheelStep = 40; // pixels per wheel notch
constexpr double WheelZoomFactor = 1.25;
} // namespace

TMapEditController::TMapEditController(TMapView& view, QObject* parent) : QObject(parent), view_(view), viewAlive_(&view)
{
    view_.SetInputHandler(this);
    view_.installEventFilter(this);
    view_.Canvas()->installEventFilter(this);
    autoScroll_.setInterval(AutoScrollMs);
    connect(&autoScroll_, &QTimer::timeout, this, [this] { editor_.AutoScrollTick(); });
    pageTimer_.setInterval(PageStepMs);
    connect(&pageTimer_, &QTimer::timeout, this, &TMapEditController::PageTick);
}

TMapEditController::~TMapEditController()
{
    if (escapeWindow_)
        escapeWindow_->removeEventFilter(this);
    if (!viewAlive_)
        return;
    view_.removeEventFilter(this);
    view_.Canvas()->removeEventFilter(this);
    if (view_.InputHandler() == this)
        view_.SetInputHandler(nullptr);
}

void TMapEditController::WatchEscape(QWidget& window)
{
    escapeWindow_ = &window;
    window.installEventFilter(this);
}

void TMapEditController::MapSwitched()
{
    editor_.CancelLine();
    editor_.ClearFound();
}

// ---- mouse

void TMapEditController::CanvasMousePress(QMouseEvent& event)
{
    view_.setFocus(Qt::MouseFocusReason); // the arrow keys and Esc come to the view
    Q_EMIT UserInput();
    editor_.MousePress(event.position().toPoint(), event.button(), event.modifiers());
}

void TMapEditController::CanvasMouseMove(QMouseEvent& event)
{
    editor_.MouseMove(event.position().toPoint(), event.modifiers());
}

void TMapEditController::CanvasMouseRelease(QMouseEvent& event)
{
    editor_.MouseRelease(event.position().toPoint(), event.button(), event.modifiers());
}

void TMapEditController::CanvasDoubleClick(QMouseEvent& event)
{
    editor_.DoubleClick(event.position().toPoint(), event.button());
}

bool TMapEditController::CanvasWheel(QWheelEvent& event)
{
    if (NotReady())
        return true;
    const QPoint angle = event.angleDelta();
    const QPoint pixels = event.pixelDelta();
    QScrollBar* h = view_.horizontalScrollBar();
    QScrollBar* v = view_.verticalScrollBar();
    if (event.modifiers().testFlag(Qt::ControlModifier)) {
        // 1.25 times per wheel notch (120), smoothly for finer devices.
        const int delta = angle.y() != 0 ? angle.y() : angle.x();
        if (delta != 0)
            view_.SetZoom(view_.Zoom() * std::pow(WheelZoomFactor, delta / 120.0), view_.ToMap(event.position()));
        return true;
    }
    if (!pixels.isNull()) {
        // A touchpad scrolls the map in both directions, by the pixels moved.
        h->setValue(h->value() - pixels.x());
        v->setValue(v->value() - pixels.y());
        return true;
    }
    const int notchX = angle.x() * WheelStep / 120, notchY = angle.y() * WheelStep / 120;
    h->setValue(h->value() - notchX); // a horizontal wheel or tilt
    if (notchY != 0) {
        // Without Shift sideways while there is a horizontal bar, else down;
        // with Shift always down.
        const bool sideways = !event.modifiers().testFlag(Qt::ShiftModifier) && h->isVisible();
        QScrollBar* bar = sideways ? h : v;
        bar->setValue(bar->value() - notchY);
    }
    return true;
}

// ---- keys

bool TMapEditController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (NotReady())
        return false;
    if (watched == escapeWindow_.data()) {
        if (key->key() != Qt::Key_Escape || !(editor_.DrawingLine() || editor_.RubberBandActive()))
            return false;
        editor_.Cancel();
        return true;
    }
    Q_EMIT UserInput();
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
        Q_EMIT NextNodeRequested();
        return true;
    }
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
        Q_EMIT RenameRequested();
        return true;
    }
    if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
        if (key->modifiers().testFlag(Qt::AltModifier))
            return false;
        PageScroll(key->key() == Qt::Key_PageDown, key->modifiers() != Qt::NoModifier);
        return true;
    }
    return editor_.KeyPress(key->key(), key->modifiers());
}

void TMapEditController::PageScroll(bool down, bool modifier)
{
    const bool vVisible = view_.verticalScrollBar()->isVisible();
    const bool hVisible = view_.horizontalScrollBar()->isVisible();
    if (!vVisible && !hVisible)
        return;
    const bool vertical = PageScrollsVertically(vVisible, modifier) ? vVisible : !hVisible;
    const QRect visible = view_.VisibleMapRect();
    const int step = (vertical ? visible.height() : visible.width()) / 20 * (down ? 1 : -1);
    pageStep_ = vertical ? QPoint(0, step) : QPoint(step, 0);
    pageSteps_ = PageSteps;
    pageTimer_.start();
}

void TMapEditController::PageTick()
{
    if (pageSteps_-- <= 0) {
        pageTimer_.stop();
        return;
    }
    view_.ScrollBy(pageStep_.x(), pageStep_.y());
}

// ---- host

TMap* TMapEditController::EditedMap() { return CurrentMap(); }

bool TMapEditController::Locked() const { return Config().Lock.Locked; }

bool TMapEditController::CheckCanClose() { return lockCheck_ ? lockCheck_() : !Config().Lock.IsChangesLocked(); }

void TMapEditController::Repaint()
{
    view_.RepaintDeviceWindow();
    Q_EMIT EditorRepainted();
}

void TMapEditController::SetRubberBand(bool active, QPoint a, QPoint b)
{
    TRubberBand band;
    band.Active = active;
    band.A = a;
    band.B = b;
    view_.SetRubberBand(band);
}

void TMapEditController::SetDragging(bool dragging) { view_.SetDragging(dragging); }

void TMapEditController::SetAnimated(bool on) { view_.SetAnimated(on); }

void TMapEditController::ShowPosition(QPoint point)
{
    if (position_)
        position_(QString::number(point.x()) + u':' + QString::number(point.y()));
}

void TMapEditController::SetHint(const QString& hint) { Q_EMIT HintChanged(hint); }

void TMapEditController::ShowStatus(const QString& text)
{
    if (status_)
        status_(text);
}

void TMapEditController::ResetStatus()
{
    if (resetStatus_)
        resetStatus_();
}

void TMapEditController::SetDrawingCursor(bool on)
{
    if (on)
        view_.Canvas()->setCursor(Qt::CrossCursor);
    else
        view_.Canvas()->unsetCursor();
}

bool TMapEditController::ScrollBy(int dx, int dy)
{
    const QPoint before = view_.ScrollPosition();
    view_.ScrollBy(dx, dy);
    return view_.ScrollPosition() != before;
}

QRect TMapEditController::VisibleArea() const { return view_.VisibleMapRect(); }

void TMapEditController::SetAutoScroll(bool on)
{
    if (on)
        autoScroll_.start();
    else
        autoScroll_.stop();
}

void TMapEditController::ShowPopup(TEditPopup kind, QPoint mapPoint)
{
    Q_EMIT PopupRequested(kind, view_.Canvas()->mapToGlobal(view_.ToCanvas(mapPoint)));
}

void TMapEditController::DeviceDefaultAction(TDevice& device) { Q_EMIT DefaultActionRequested(&device); }

void TMapEditController::ConfigureObject(TGrObject& object) { Q_EMIT ConfigureRequested(&object); }

void TMapEditController::DevicesChanged(TMap& map) { Q_EMIT DevicesChangedOn(&map); }

} // namespace corvix
