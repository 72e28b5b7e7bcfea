#pragma once

#include "mapview/edit/editorhost.h"

#include <QPoint>
#include <QString>

#include <Qt>

namespace corvix {

class TDevice;
class TGrLabel;
class TGrObject;
class TMap;
class TPolyLine;

// What the last hit test found under a point.
struct TEditorHit {
    TDevice* Device = nullptr;
    int ExtraAddress = -1; // -1: the device itself
    TPolyLine* Line = nullptr;
    int Node = -1;    // >= 0: a node handle of a selected line
    int Segment = -1; // >= 0: a segment
    TGrLabel* Label = nullptr;
    int Corner = 0; // 1..4: a corner square of a selected label

    bool Any() const { return Device || Line || Label; }
};

// The mouse and keyboard editing of one map view: hit testing, selection,
// the rubber band, dragging objects, line nodes and label corners, drawing
// lines, deleting, binding, panning and the keyboard steps.  It works in
// map coordinates only (the view turns widget points into map points), so a
// zoomed view needs nothing here.  Requests to the window go through the
// host.  Main thread only.
class TMapEditor {
public:
    explicit TMapEditor(IMapEditorHost& host);

    // Mouse events at a map point.
    void MousePress(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void MouseMove(QPoint point, Qt::KeyboardModifiers modifiers);
    void MouseRelease(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void DoubleClick(QPoint point, Qt::MouseButton button);
    // Arrow keys and Esc on the view; true when the key was used.
    bool KeyPress(int key, Qt::KeyboardModifiers modifiers);
    // Auto-scroll timer: scrolls towards the pointer when it is outside the
    // visible area while dragging or rubber-banding.
    void AutoScrollTick();

    // The hit test in the order nodes, label corners, extra addresses,
    // devices, segments, labels (later objects first within each kind).
    const TEditorHit& FindSelected(QPoint point);
    const TEditorHit& Found() const { return found_; }
    // After the objects were replaced (undo, cut, another map).
    void ClearFound()
    {
        found_ = {};
        bindAtPress_ = nullptr;
    }
    // Commands from the main menu act on the first selected objects.
    void FoundFromSelection();

    // Objects may move: the map is in edit mode and no lock is set.
    bool MovingAllowed();
    bool EditMode();
    // Moves the selection (the object given is selected first).
    void OnMoved(TGrObject* object, int dx, int dy, bool first, bool shift);
    void OnGrObjectSelected(TGrObject& object, bool shift);

    // Add Line (F3): the next clicks place the nodes.
    void StartLine();
    void CancelLine();
    bool DrawingLine() const { return drawing_; }
    TPolyLine* LineBeingDrawn() const { return line_; }

    // Delete (ask) and Cut (no question): removes the selected objects.
    // False when nothing was removed.
    bool DeleteSelected(bool ask);
    void SelectAll();
    // Binds or unbinds the device to the one selected bind-type device.
    bool ToggleBinding(TDevice& device);
    // The one selected bind-type device, else null.
    TDevice* SelectedBindDevice();
    // That device as it was when the button last went down (a right click
    // selects the device under the pointer; its menu still binds to this).
    TDevice* BindDeviceAtPress() const { return bindAtPress_; }

    // Esc: cancels line drawing, the rubber band and a drag.
    void Cancel();

    QPoint LastPoint() const { return last_; }
    bool ButtonDown() const { return buttonDown_; }
    bool Dragging() const { return dragging_; }
    bool Panned() const { return panned_; }
    bool RubberBandActive() const { return band_; }

private:
    TMap* Map() { return host_.EditedMap(); }
    void EndLine();
    void UpdateHint();
    void SetBand(bool active);
    void MarkLinkedNodes(TMap& map);
    void MoveSelectionByKey(int dx, int dy);
    // Moves what the press found (a node, a label corner or the selection)
    // by the pointer's travel from last_ to point.
    void DragTo(QPoint point, Qt::KeyboardModifiers modifiers, bool first);
    void Changed(TMap& map);

    IMapEditorHost& host_;
    TEditorHit found_;
    bool buttonDown_ = false;
    bool dragging_ = false;
    // A drag refused by the lock: on release the lock check may still let
    // it through (asking for the password mid-drag would grab the mouse).
    bool lockedDrag_ = false;
    bool panned_ = false;
    Qt::MouseButton button_ = Qt::NoButton;
    QPoint press_, last_, pointer_;
    bool shiftAtPress_ = false;
    bool drawing_ = false;
    TPolyLine* line_ = nullptr; // the line being drawn (owned by lineMap_)
    TMap* lineMap_ = nullptr;
    bool band_ = false;
    QPoint bandA_, bandB_;
    QString hint_;
    TDevice* bindAtPress_ = nullptr;
};

} // namespace corvix
