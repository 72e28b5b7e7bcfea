#include "mapview/edit/mapeditor.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "map/clipboard.h"
#include "map/map.h"
#include "map/maphooks.h"
#include "map/undo.h"
#include "mapview/edit/editgeometry.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

namespace corvix {

TMapEditor::TMapEditor(IMapEditorHost& host) : host_(host) {}

bool TMapEditor::EditMode()
{
    const TMap* map = Map();
    return map && map->EditMode;
}

bool TMapEditor::MovingAllowed()
{
    return EditMode() && !host_.Locked();
}

void TMapEditor::Changed(TMap& map)
{
    OnChanged(map);
}

// ---- hit testing

const TEditorHit& TMapEditor::FindSelected(QPoint point)
{
    found_ = {};
    TMap* map = Map();
    if (!map)
        return found_;
    const int x = point.x(), y = point.y();
    for (int i = map->Lines.Count() - 1; i >= 0; --i) {
        TPolyLine* line = map->Lines.Get(i);
        if (const int node = line->ProcessFindSelected(x, y); node >= 0) {
            found_.Line = line;
            found_.Node = node;
            return found_;
        }
    }
    for (int i = map->GrLabels.Count() - 1; i >= 0; --i) {
        TGrLabel* label = map->GrLabels.Get(i);
        if (const int corner = label->ProcessFindSelectedNode(x, y); corner > 0) {
            found_.Label = label;
            found_.Corner = corner;
            return found_;
        }
    }
    for (int i = map->Devices.Count() - 1; i >= 0; --i) {
        TDevice* device = map->Devices.Get(i);
        if (!device->HasExtraAddresses())
            continue;
        if (const int extra = device->PointOnExtraAddress(x, y); extra >= 0) {
            found_.Device = device;
            found_.ExtraAddress = extra;
            return found_;
        }
    }
    for (int i = map->Devices.Count() - 1; i >= 0; --i) {
        TDevice* device = map->Devices.Get(i);
        if (device->PointInDevice(x, y)) {
            found_.Device = device;
            return found_;
        }
    }
    for (int i = map->Lines.Count() - 1; i >= 0; --i) {
        TPolyLine* line = map->Lines.Get(i);
        if (const int segment = line->LineInPos(x, y); segment >= 0) {
            found_.Line = line;
            found_.Segment = segment;
            return found_;
        }
    }
    for (int i = map->GrLabels.Count() - 1; i >= 0; --i) {
        TGrLabel* label = map->GrLabels.Get(i);
        if (label->ProcessFindSelectedWhole(x, y)) {
            found_.Label = label;
            return found_;
        }
    }
    return found_;
}

void TMapEditor::FoundFromSelection()
{
    found_ = {};
    TMap* map = Map();
    if (!map)
        return;
    found_.Device = FirstSelectedDevice(map->Devices);
    for (const auto& line : map->Lines)
        if (line->Selected) {
            found_.Line = line.get();
            break;
        }
    for (const auto& label : map->GrLabels)
        if (label->Selected) {
            found_.Label = label.get();
            break;
        }
}

// ---- selection and moving

void TMapEditor::OnGrObjectSelected(TGrObject& object, bool shift)
{
    TMap* map = Map();
    if (!map)
        return;
    if (shift)
        object.SetSelected(!object.Selected);
    else if (!object.Selected)
        map->Objects().SelectObject(&object);
    map->Devices.UpdateShownAsBound();
}

void TMapEditor::MarkLinkedNodes(TMap& map)
{
    // The selected devices' pictures in 64-pixel cells, so that each node
    // tests only the devices near it (a drag of hundreds of devices on a
    // map of thousands of lines starts without a pause).
    constexpr int CellShift = 6;
    constexpr int MaxCellsPerDevice = 64;
    auto cellKey = [](int cx, int cy) { return (static_cast<qint64>(cx) << 32) ^ static_cast<quint32>(cy); };
    std::unordered_map<qint64, std::vector<const TDevice*>> cells;
    std::vector<const TDevice*> large; // pictures too large for the cells
    for (const auto& device : map.Devices) {
        if (!device->Selected)
            continue;
        const int x0 = device->Left >> CellShift, x1 = (device->Left + device->Width) >> CellShift;
        const int y0 = device->Top >> CellShift, y1 = (device->Top + device->Height) >> CellShift;
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > MaxCellsPerDevice) {
            large.push_back(device.get());
            continue;
        }
        for (int cx = x0; cx <= x1; ++cx)
            for (int cy = y0; cy <= y1; ++cy)
                cells[cellKey(cx, cy)].push_back(device.get());
    }
    for (const auto& line : map.Lines) {
        if (line->Selected)
            continue;
        for (TNode& node : line->Nodes) {
            const QPoint p(node.X, node.Y);
            auto onImage = [&](const TDevice* d) { return d->PointOnImage(p); };
            node.Linked = std::any_of(large.begin(), large.end(), onImage);
            if (node.Linked)
                continue;
            const auto cell = cells.find(cellKey(node.X >> CellShift, node.Y >> CellShift));
            node.Linked = cell != cells.end() && std::any_of(cell->second.begin(), cell->second.end(), onImage);
        }
    }
}

void TMapEditor::OnMoved(TGrObject* object, int dx, int dy, bool first, bool shift)
{
    TMap* map = Map();
    if (!map)
        return;
    TGrObjects objects = map->Objects();
    if (object && !object->Selected) {
        if (shift)
            object->SetSelected(true);
        else
            objects.SelectObject(object);
        map->Devices.UpdateShownAsBound();
    }
    // Nothing moves left of or above the map origin.
    int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max();
    const int count = objects.Count();
    for (int i = 0; i < count; ++i) {
        const TGrObject* o = objects.Get(i);
        if (o->Selected) {
            left = std::min(left, o->FullLeft());
            top = std::min(top, o->FullTop());
        }
    }
    if (left != std::numeric_limits<int>::max()) {
        dx = std::max(dx, -left);
        dy = std::max(dy, -top);
    }
    if (dx == 0 && dy == 0)
        return;
    const bool linkLines = Config().LinkLines;
    if (first && linkLines)
        MarkLinkedNodes(*map);
    for (int i = 0; i < count; ++i) {
        TGrObject* o = objects.Get(i);
        if (o->CanAlign())
            o->Move(dx, dy);
    }
    for (const auto& line : map->Lines) {
        if (line->Selected) {
            if (line->ActiveNode < 0) {
                line->Move(dx, dy);
            } else if (line->ActiveNode < static_cast<int>(line->Nodes.size())) {
                TNode& node = line->Nodes[static_cast<size_t>(line->ActiveNode)];
                node.X += dx;
                node.Y += dy;
            }
        } else if (linkLines) {
            for (TNode& node : line->Nodes)
                if (node.Linked) {
                    node.X += dx;
                    node.Y += dy;
                }
        }
    }
}

void TMapEditor::SelectAll()
{
    TMap* map = Map();
    if (!map)
        return;
    TGrObjects objects = map->Objects();
    const int count = objects.Count();
    for (int i = 0; i < count; ++i)
        objects.Get(i)->SetSelected(true);
    map->Devices.UpdateShownAsBound();
    host_.Repaint();
}

TDevice* TMapEditor::SelectedBindDevice()
{
    TMap* map = Map();
    if (!map || CountSelectedDevices(map->Devices) != 1)
        return nullptr;
    TDevice* device = FirstSelectedDevice(map->Devices);
    return device && device->IsBindType() ? device : nullptr;
}

bool TMapEditor::ToggleBinding(TDevice& device)
{
    TMap* map = Map();
    TDevice* bind = SelectedBindDevice();
    if (!map || !bind || bind == &device)
        return false;
    TDevices::ToggleBinding(*bind, device);
    map->Devices.UpdateShownAsBound();
    if (MapHooks().AggregateBoundStates)
        MapHooks().AggregateBoundStates(*map);
    return true;
}

// ---- mouse

void TMapEditor::SetBand(bool active)
{
    band_ = active;
    host_.SetRubberBand(active, bandA_, bandB_);
}

void TMapEditor::MousePress(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (host_.NotReady() || buttonDown_)
        return;
    buttonDown_ = true;
    dragging_ = false;
    lockedDrag_ = false;
    panned_ = false;
    press_ = last_ = pointer_ = point;
    shiftAtPress_ = modifiers.testFlag(Qt::ShiftModifier);
    button_ = button;
    bindAtPress_ = SelectedBindDevice();
    if (drawing_)
        return;
    host_.SetAnimated(false);
    if (button == Qt::MiddleButton)
        return; // panning only
    FindSelected(point);
    if (!found_.Any() && button == Qt::LeftButton) {
        bandA_ = bandB_ = point;
        SetBand(true);
        host_.SetAutoScroll(true);
    }
}

void TMapEditor::MouseMove(QPoint point, Qt::KeyboardModifiers modifiers)
{
    if (host_.NotReady())
        return;
    host_.ShowPosition(point);
    pointer_ = point;
    if (drawing_)
        return;
    if (!buttonDown_) {
        FindSelected(point);
        UpdateHint();
        return;
    }
    if (band_) {
        bandB_ = point;
        SetBand(true);
        return;
    }
    const bool panButton = button_ == Qt::MiddleButton || button_ == Qt::RightButton;
    if (panButton && (panned_ || button_ == Qt::MiddleButton || BeyondDragThreshold(press_, point))) {
        // The press point stays under the pointer.
        const QPoint d = press_ - point;
        if (host_.ScrollBy(d.x(), d.y()))
            panned_ = true;
        return;
    }
    TGrObject* object = found_.Device ? static_cast<TGrObject*>(found_.Device)
                        : found_.Line ? static_cast<TGrObject*>(found_.Line)
                                      : static_cast<TGrObject*>(found_.Label);
    bool first = false;
    if (button_ == Qt::LeftButton && !dragging_ && object && BeyondDragThreshold(press_, point)) {
        if (MovingAllowed()) {
            dragging_ = first = true;
            host_.SetDragging(true);
            host_.SetAutoScroll(true);
        } else if (EditMode()) {
            lockedDrag_ = true;
        }
    }
    if (!dragging_)
        return;
    DragTo(point, modifiers, first);
}

void TMapEditor::DragTo(QPoint point, Qt::KeyboardModifiers modifiers, bool first)
{
    TGrObject* object = found_.Device ? static_cast<TGrObject*>(found_.Device)
                        : found_.Line ? static_cast<TGrObject*>(found_.Line)
                                      : static_cast<TGrObject*>(found_.Label);
    QPoint target = point;
    if (modifiers.testFlag(Qt::ShiftModifier))
        target = LockToAxis(point, press_);
    int dx = target.x() - last_.x(), dy = target.y() - last_.y();
    if (modifiers.testFlag(Qt::ControlModifier)) {
        dx = RoundToGrid(dx);
        dy = RoundToGrid(dy);
    }
    if (dx == 0 && dy == 0)
        return;
    if (found_.Line && found_.Node >= 0 && found_.Node < static_cast<int>(found_.Line->Nodes.size())) {
        TNode& node = found_.Line->Nodes[static_cast<size_t>(found_.Node)];
        node.X += dx;
        node.Y += dy;
    } else if (found_.Label && found_.Corner > 0) {
        found_.Label->OnNodeNoved(found_.Corner, dx, dy);
    } else {
        OnMoved(object, dx, dy, first, shiftAtPress_);
    }
    last_ += QPoint(dx, dy);
    host_.Repaint();
}

void TMapEditor::AutoScrollTick()
{
    if (!buttonDown_ || !(dragging_ || band_))
        return;
    const QRect visible = host_.VisibleArea();
    if (visible.isEmpty())
        return;
    const QPoint d = AutoScrollDelta(pointer_, visible.left(), visible.top(), visible.right(), visible.bottom());
    if (d.isNull() || !host_.ScrollBy(d.x(), d.y()))
        return;
    // The pointer stays where it is on the screen, so it now points further.
    pointer_ += d;
    if (band_) {
        bandB_ = pointer_;
        SetBand(true);
    }
    host_.Repaint();
}

void TMapEditor::MouseRelease(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (host_.NotReady() || !buttonDown_ || button != button_)
        return;
    host_.SetAnimated(true);
    buttonDown_ = false;
    bool dragged = dragging_;
    dragging_ = false;
    const bool lockedDrag = std::exchange(lockedDrag_, false);
    if (dragged)
        host_.SetDragging(false);
    host_.SetAutoScroll(false);
    last_ = point;
    if (panned_ || button == Qt::MiddleButton) {
        panned_ = false;
        return;
    }
    shiftAtPress_ = modifiers.testFlag(Qt::ShiftModifier);
    TMap* map = Map();
    if (!map)
        return;

    if (drawing_) {
        QPoint p = point;
        if (modifiers.testFlag(Qt::ControlModifier))
            p = QPoint(RoundToGrid(p.x()), RoundToGrid(p.y()));
        if (!line_) {
            if (button == Qt::RightButton) {
                CancelLine();
                return;
            }
            auto line = std::make_unique<TPolyLine>();
            line->SetSelected(true);
            line->AddNode(p.x(), p.y());
            line_ = map->Lines.Add(std::move(line));
            lineMap_ = map;
            host_.ShowStatus(GetItem(QStringLiteral("AddLine2")));
        } else if (button == Qt::LeftButton) {
            line_->AddNode(p.x(), p.y());
            host_.ShowStatus(GetItem(QStringLiteral("AddLine3")));
        } else if (line_->Nodes.size() >= 2) {
            EndLine();
        } else {
            CancelLine();
            return;
        }
        host_.Repaint();
        return;
    }

    if (band_) {
        const QRect r = QRect(bandA_, bandB_).normalized();
        TGrObjects objects = map->Objects();
        const int count = objects.Count();
        for (int i = 0; i < count; ++i)
            objects.Get(i)->OnSelect(r.left(), r.top(), r.right(), r.bottom(), shiftAtPress_);
        map->Devices.UpdateShownAsBound();
        SetBand(false);
        host_.Repaint();
        return;
    }

    if (lockedDrag && button == Qt::LeftButton) {
        // The prompt runs its own event loop: the map and what the press
        // found are looked up again once it is answered.
        if (!host_.CheckCanClose() || Map() != map || !MovingAllowed())
            return;
        FindSelected(press_);
        if (!found_.Any())
            return;
        last_ = press_;
        DragTo(point, modifiers, true);
        dragged = true;
    }

    FindSelected(point);
    bool changed = dragged;
    if (TDevice* device = found_.Device) {
        const bool bindClick = button == Qt::LeftButton && modifiers == Qt::AltModifier && SelectedBindDevice();
        if (bindClick) {
            // Binding changes the map: edit mode and the lock check first.
            if (EditMode() && SelectedBindDevice() != device && host_.CheckCanClose() && ToggleBinding(*device)) {
                changed = true;
                host_.DevicesChanged(*map);
            }
        } else if (!dragged) {
            OnGrObjectSelected(*device, shiftAtPress_);
        }
        host_.Repaint();
        if (host_.DevicePicked(*device))
            return;
    } else if (found_.Line && !dragged) {
        OnGrObjectSelected(*found_.Line, shiftAtPress_);
    } else if (found_.Label && !dragged) {
        OnGrObjectSelected(*found_.Label, shiftAtPress_);
    }
    if (button == Qt::RightButton) {
        TEditPopup kind = TEditPopup::ViewMap;
        if (found_.Device)
            kind = found_.ExtraAddress >= 0 ? TEditPopup::ExtraAddress : TEditPopup::Device;
        else if (map->EditMode)
            kind = found_.Label ? TEditPopup::Label : found_.Line ? TEditPopup::Line : TEditPopup::Map;
        host_.Repaint();
        host_.ShowPopup(kind, point);
    }
    if (changed && Map() == map)
        Changed(*map);
    host_.Repaint();
}

void TMapEditor::DoubleClick(QPoint point, Qt::MouseButton button)
{
    if (host_.NotReady() || drawing_ || button != Qt::LeftButton)
        return;
    // The double click stands for the second press: its release is ignored.
    buttonDown_ = false;
    dragging_ = false;
    FindSelected(point);
    if (found_.Device)
        host_.DeviceDefaultAction(*found_.Device);
    else if (found_.Line)
        host_.ConfigureObject(*found_.Line);
    else if (found_.Label)
        host_.ConfigureObject(*found_.Label);
    host_.Repaint();
}

void TMapEditor::UpdateHint()
{
    QString text;
    if (found_.Device) {
        if (found_.ExtraAddress >= 0 && found_.ExtraAddress < found_.Device->ExtraAddresses.Count())
            text = found_.Device->ExtraAddresses.Get(found_.ExtraAddress)->GetHint().ToText();
        else
            text = found_.Device->GetHint();
    } else if (found_.Line) {
        text = found_.Line->GetFullHint();
    }
    if (text != hint_) {
        hint_ = text;
        host_.SetHint(text);
    }
}

// ---- line drawing

void TMapEditor::StartLine()
{
    Checkpoint("M.TTMF.actAddLineExecute");
    if (host_.NotReady() || !EditMode() || !host_.CheckCanClose())
        return;
    CancelLine();
    hint_.clear();
    host_.SetHint(QString());
    drawing_ = true;
    line_ = nullptr;
    lineMap_ = nullptr;
    host_.ShowStatus(GetItem(QStringLiteral("AddLine1")));
    host_.SetDrawingCursor(true);
    if (TMap* map = Map()) {
        map->Objects().ClearSelected();
        map->Devices.UpdateShownAsBound();
    }
    host_.Repaint();
}

void TMapEditor::EndLine()
{
    TMap* map = lineMap_;
    drawing_ = false;
    line_ = nullptr;
    lineMap_ = nullptr;
    host_.SetDrawingCursor(false);
    host_.ResetStatus();
    host_.ShowStatus(GetItem(QStringLiteral("LineColorChange")));
    if (map)
        Changed(*map);
}

void TMapEditor::CancelLine()
{
    if (!drawing_)
        return;
    if (line_ && lineMap_) {
        const int index = lineMap_->Lines.IndexOf(line_);
        if (index >= 0)
            lineMap_->Lines.Extract(index);
    }
    drawing_ = false;
    line_ = nullptr;
    lineMap_ = nullptr;
    buttonDown_ = false;
    host_.SetDrawingCursor(false);
    host_.Repaint();
    host_.ResetStatus();
}

void TMapEditor::Cancel()
{
    if (drawing_)
        CancelLine();
    if (band_) {
        SetBand(false);
        buttonDown_ = false;
        host_.SetAutoScroll(false);
        host_.Repaint();
    }
}

// ---- deleting

bool TMapEditor::DeleteSelected(bool ask)
{
    Checkpoint("M.TTMF.actDeleteExecute");
    if (drawing_) {
        CancelLine();
        return false;
    }
    TMap* map = Map();
    if (!map || host_.NotReady())
        return false;
    host_.ShowStatus(GetItem(QStringLiteral("Deleting")));
    const int devices = CountSelectedDevices(map->Devices);
    const bool lines = !SelectedLines(map->Lines).empty();
    const bool labels = !SelectedGrLabels(map->GrLabels).empty();
    bool removed = false;
    if (devices == 0 && !lines && !labels) {
        ShowMessage(MessageKind::Information, GetItem(QStringLiteral("NoSelected")));
    } else {
        const QString key = devices > 0 ? QStringLiteral("DeleteConfirm")
                            : lines     ? QStringLiteral("DeleteLines")
                                        : QStringLiteral("DeleteLabels");
        if (!ask || AskUser(GetItem(key), true)) {
            // The one deletion path: devices leave every binding list and
            // line nodes attached to them are detached.
            DeleteSelectedObjects(*map);
            removed = true;
            if (devices > 0)
                host_.DevicesChanged(*map);
            Changed(*map);
        }
    }
    found_ = {};
    bindAtPress_ = nullptr;
    host_.Repaint();
    host_.ResetStatus();
    return removed;
}

// ---- keyboard

void TMapEditor::MoveSelectionByKey(int dx, int dy)
{
    TMap* map = Map();
    if (!map || !MovingAllowed() || !map->Objects().SelectionExist())
        return;
    OnMoved(nullptr, dx, dy, true, false);
    host_.Repaint();
    Changed(*map);
}

bool TMapEditor::KeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    if (host_.NotReady() || modifiers.testFlag(Qt::AltModifier))
        return false;
    if (key == Qt::Key_Escape) {
        if (!drawing_ && !band_)
            return false;
        Cancel();
        return true;
    }
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
    }
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
    if (mods.testFlag(Qt::ShiftModifier))
        MoveSelectionByKey(dx, dy);
    else if (mods == Qt::ControlModifier)
        MoveSelectionByKey(dx * GridStep, dy * GridStep);
    else if (mods == Qt::NoModifier)
        host_.ScrollBy(dx * AutoScrollStep, dy * AutoScrollStep);
    return true;
}

} // namespace corvix
