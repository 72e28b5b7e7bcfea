#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

namespace corvix {

class TDevice;
class TGrObject;
class TMap;

// The popup menu the editor asks for after a right click.
enum class TEditPopup {
    Device,       // a device was hit
    ExtraAddress, // an extra-address circle was hit
    Line,         // edit mode: a line
    Label,        // edit mode: a label
    Map,          // edit mode: the free map area
    ViewMap,      // view mode: the reduced map menu
};

// What the map editor asks of the window around it.  Every request has a
// harmless default so that tests implement only what they watch.
class IMapEditorHost {
public:
    virtual ~IMapEditorHost() = default;

    // The map being edited (the shown map); null when none.
    virtual TMap* EditedMap() = 0;
    // The program is starting or closing: the mouse is ignored.
    virtual bool NotReady() const { return false; }
    // Any program lock forbids moving objects.
    virtual bool Locked() const { return false; }
    // The lock check before a change; false cancels the change.
    virtual bool CheckCanClose() { return true; }

    virtual void Repaint() {}
    virtual void SetRubberBand(bool active, QPoint a, QPoint b) {}
    // While dragging the canvas keeps its size and the animation is off.
    virtual void SetDragging(bool dragging) {}
    virtual void SetAnimated(bool on) {}
    // The pointer position in the status bar ("X:Y").
    virtual void ShowPosition(QPoint point) {}
    virtual void SetHint(const QString& hint) {}
    // A status text (already translated); Reset brings back the usual one.
    virtual void ShowStatus(const QString& text) {}
    virtual void ResetStatus() {}
    // The cross cursor while a line is drawn.
    virtual void SetDrawingCursor(bool on) {}
    // Scrolls the view; true when its position changed.
    virtual bool ScrollBy(int dx, int dy) { return false; }
    // The visible part of the map (map coordinates).
    virtual QRect VisibleArea() const { return {}; }
    // Dragging or rubber-banding started or ended: the window scrolls
    // towards a pointer outside the view on a timer (AutoScrollTick).
    virtual void SetAutoScroll(bool on) {}

    virtual void ShowPopup(TEditPopup kind, QPoint mapPoint) {}
    // Double click on a device: the default item of its menu.
    virtual void DeviceDefaultAction(TDevice& device) {}
    // Double click on a line or label: its properties dialog.
    virtual void ConfigureObject(TGrObject& object) {}
    // Devices were removed or their bindings changed: the device-change
    // refresh (tabs, trace route, notification links).
    virtual void DevicesChanged(TMap& map) {}
    // The notification list waits for a device to be picked: true when it
    // took this one (the click then does nothing else).
    virtual bool DevicePicked(TDevice& device) { return false; }
};

} // namespace corvix
