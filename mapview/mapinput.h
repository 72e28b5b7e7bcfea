#pragma once

class QMouseEvent;
class QWheelEvent;

namespace corvix {

// Receives the mouse on the map canvas (selecting, dragging, drawing lines,
// popup menus).  Event positions are map coordinates.  Without a handler
// the canvas only shows the map and the wheel scrolls it.
class IMapInput {
public:
    virtual ~IMapInput() = default;
    virtual void CanvasMousePress(QMouseEvent& event) {}
    virtual void CanvasMouseMove(QMouseEvent& event) {}
    virtual void CanvasMouseRelease(QMouseEvent& event) {}
    virtual void CanvasDoubleClick(QMouseEvent& event) {}
    // True when the handler scrolled; false lets the view scroll as usual.
    virtual bool CanvasWheel(QWheelEvent& event) { return false; }
};

} // namespace corvix
