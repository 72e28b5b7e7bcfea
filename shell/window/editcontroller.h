#pragma once

#include "mapview/edit/mapeditor.h"
#include "mapview/mapinput.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

namespace corvix {

class TMapView;

// Puts the map editor on the canvas of a map view: turns the canvas' mouse
// and the view's keys into editor calls, answers the editor's requests with
// the view (scrolling, rubber band, hints, status text) and runs auto-scroll
// and Page Up / Page Down on timers.  What only the window can do (popup
// menus, dialogs, opening a linked map) leaves as signals.
class TMapEditController : public QObject, public IMapInput, public IMapEditorHost {
    Q_OBJECT
public:
    explicit TMapEditController(TMapView& view, QObject* parent = nullptr);
    ~TMapEditController() override;

    TMapEditor& Editor() { return editor_; }

    // The program is starting or closing.
    void SetNotReady(std::function<bool()> notReady) { notReady_ = std::move(notReady); }
    // Status text of the window (translated text; empty: the usual text).
    void SetStatusSink(std::function<void(const QString&)> sink) { status_ = std::move(sink); }
    void SetResetStatus(std::function<void()> reset) { resetStatus_ = std::move(reset); }
    void SetPositionSink(std::function<void(const QString&)> sink) { position_ = std::move(sink); }
    // The lock check before a change (true: go on).
    void SetLockCheck(std::function<bool()> check) { lockCheck_ = std::move(check); }
    // The notification list waits for a device: true when it took the one
    // clicked (the click then does nothing else).
    void SetDevicePicker(std::function<bool(TDevice&)> picker) { picker_ = std::move(picker); }
    // The shown map changed: a line being drawn on the old one is given up.
    void MapSwitched();
    // Esc reaching this window (the focus elsewhere) first cancels line
    // drawing or the rubber band.
    void WatchEscape(QWidget& window);

    // IMapInput
    void CanvasMousePress(QMouseEvent& event) override;
    void CanvasMouseMove(QMouseEvent& event) override;
    void CanvasMouseRelease(QMouseEvent& event) override;
    void CanvasDoubleClick(QMouseEvent& event) override;
    // Ctrl: zoom about the pointer; otherwise scrolling (touchpads in both
    // directions, a horizontal wheel sideways).
    bool CanvasWheel(QWheelEvent& event) override;

    // IMapEditorHost
    TMap* EditedMap() override;
    bool NotReady() const override { return notReady_ && notReady_(); }
    bool Locked() const override;
    bool CheckCanClose() override;
    void Repaint() override;
    void SetRubberBand(bool active, QPoint a, QPoint b) override;
    void SetDragging(bool dragging) override;
    void SetAnimated(bool on) override;
    void ShowPosition(QPoint point) override;
    void SetHint(const QString& hint) override;
    void ShowStatus(const QString& text) override;
    void ResetStatus() override;
    void SetDrawingCursor(bool on) override;
    bool ScrollBy(int dx, int dy) override;
    QRect VisibleArea() const override;
    void SetAutoScroll(bool on) override;
    void ShowPopup(TEditPopup kind, QPoint mapPoint) override;
    void DeviceDefaultAction(TDevice& device) override;
    void ConfigureObject(TGrObject& object) override;
    void DevicesChanged(TMap& map) override;
    bool DevicePicked(TDevice& device) override { return picker_ && picker_(device); }

Q_SIGNALS:
    // A popup menu at a global screen position, for the object the editor found.
    void PopupRequested(TEditPopup kind, QPoint globalPos);
    void DefaultActionRequested(TDevice* device);
    void ConfigureRequested(TGrObject* object);
    void DevicesChangedOn(TMap* map);
    // The hint of the object under the pointer changed (the view's hint
    // controller shows hints of a resting mouse itself).
    void HintChanged(const QString& hint);
    // F2 on the view: the selected device's properties (name first).
    void RenameRequested();
    // A button went down or a key was pressed on the map: a popup menu
    // chosen before is over.
    void UserInput();
    // Tab on the view: the next node of the selected line (Tab would
    // otherwise move the focus).
    void NextNodeRequested();
    // The editor changed the map or its selection: command states follow
    // at once (the view's repaint itself is merged on a timer).
    void EditorRepainted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PageScroll(bool down, bool modifier);
    void PageTick();

    TMapView& view_;
    QPointer<QWidget> escapeWindow_;
    QPointer<TMapView> viewAlive_; // the window may free the view first
    TMapEditor editor_{*this};
    std::function<bool()> notReady_;
    std::function<void(const QString&)> status_;
    std::function<void()> resetStatus_;
    std::function<void(const QString&)> position_;
    std::function<bool()> lockCheck_;
    std::function<bool(TDevice&)> picker_;
    QTimer autoScroll_;
    QTimer pageTimer_;
    QPoint pageStep_;
    int pageSteps_ = 0;
};

} // namespace corvix
