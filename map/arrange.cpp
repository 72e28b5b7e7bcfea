#include "map/arrange.h"

#include "map/devicetypes.h"
#include "map/map.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace corvix {

int RoundToGrid(int value)
{
    // The grid line at or below the value, also for negative values.
    const int low = value >= 0 ? value / 10 * 10 : -((-value + 9) / 10 * 10);
    const int high = low + 10;
    return value - low < high - value ? low : high;
}

std::optional<TSelectionBox> SelectedBox(const TMap& map, bool full)
{
    std::optional<TSelectionBox> box;
    auto take = [&](const TGrObject& o) {
        if (!o.CanAlign())
            return;
        const int left = full ? o.FullLeft() : o.GetLeft();
        const int top = full ? o.FullTop() : o.GetTop();
        const int right = left + (full ? o.FullWidth() : o.GetWidth());
        const int bottom = top + (full ? o.FullHeight() : o.GetHeight());
        if (!box) {
            box = TSelectionBox{left, right, bottom, top};
            return;
        }
        box->Left = std::min(box->Left, left);
        box->Top = std::min(box->Top, top);
        box->Right = std::max(box->Right, right);
        box->Bottom = std::max(box->Bottom, bottom);
    };
    // Lines never align, so devices and labels are the whole of it.
    for (const auto& d : map.Devices)
        take(*d);
    for (const auto& l : map.GrLabels)
        take(*l);
    return box;
}

void LinkLinesToDevices(TMap& map)
{
    for (const auto& line : map.Lines)
        for (TNode& node : line->Nodes)
            node.AttachedDevice = nullptr;
    for (const auto& device : map.Devices)
        for (const auto& line : map.Lines)
            for (TNode& node : line->Nodes)
                if (device->PointOnImage(QPoint(node.X, node.Y)))
                    node.AttachedDevice = device.get();
}

void LinkLines(TMap& map)
{
    for (const auto& line : map.Lines)
        for (TNode& node : line->Nodes)
            node.Linked = false;
    for (const auto& device : map.Devices) {
        if (!device->Selected)
            continue;
        for (const auto& line : map.Lines) {
            if (line->Selected)
                continue;
            for (TNode& node : line->Nodes)
                if (!node.Linked)
                    node.Linked = device->PointOnImage(QPoint(node.X, node.Y));
        }
    }
}

namespace {

// The selection box, with the nodes attached first when lines follow devices.
std::optional<TSelectionBox> PrepareSelection(TMap& map, bool full, const TArrangeOptions& options)
{
    auto box = SelectedBox(map, full);
    if (box && options.LinkLines)
        LinkLinesToDevices(map);
    return box;
}

TLines* Linked(TMap& map, const TArrangeOptions& options) { return options.LinkLines ? &map.Lines : nullptr; }

std::vector<TGrObject*> AlignableObjects(TMap& map)
{
    std::vector<TGrObject*> list;
    TGrObjects objects = map.Objects();
    for (int i = 0; i < objects.Count(); ++i)
        if (objects.Get(i)->CanAlign())
            list.push_back(objects.Get(i));
    return list;
}

// Round half to even, as the spacing commands round their positions.
int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

} // namespace

bool AlignSelected(TMap& map, TAlignment alignment, const TArrangeOptions& options)
{
    const auto box = PrepareSelection(map, false, options);
    if (!box)
        return false;
    TLines* lines = Linked(map, options);
    TGrObjects objects = map.Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        TGrObject* o = objects.Get(i);
        if (!o->Selected)
            continue;
        switch (alignment) {
        case TAlignment::Left: o->AlignLeft(box->Left, lines); break;
        case TAlignment::Right: o->AlignRight(box->Right, lines); break;
        case TAlignment::Top: o->AlignTop(box->Top, lines); break;
        case TAlignment::Bottom: o->AlignBottom(box->Bottom, lines); break;
        case TAlignment::CenterHor: o->AlignCenterHor((box->Left + box->Right) / 2, lines); break;
        case TAlignment::CenterVert: o->AlignCenterVert((box->Top + box->Bottom) / 2, lines); break;
        }
    }
    return true;
}

bool ArrangeSelected(TMap& map, bool vertical, const TArrangeOptions& options)
{
    if (!PrepareSelection(map, options.ByLabels, options))
        return false;
    std::vector<TGrObject*> list = AlignableObjects(map);
    const auto n = static_cast<double>(list.size());
    if (list.size() <= 2)
        return true;
    const bool full = options.ByLabels;
    auto start = [&](const TGrObject* o) {
        if (vertical)
            return full ? o->FullTop() : o->GetTop();
        return full ? o->FullLeft() : o->GetLeft();
    };
    auto extent = [&](const TGrObject* o) {
        if (vertical)
            return full ? o->FullHeight() : o->GetHeight();
        return full ? o->FullWidth() : o->GetWidth();
    };
    // Vertically the tops are the same with or without captions.
    std::stable_sort(list.begin(), list.end(), [&](const TGrObject* a, const TGrObject* b) {
        return vertical ? a->GetTop() < b->GetTop() : start(a) < start(b);
    });
    double sum = 0;
    for (const TGrObject* o : list)
        sum += extent(o);
    const double span = static_cast<double>(start(list.back())) + extent(list.back()) - start(list.front());
    const double gap = (span - sum) / (n - 1);
    double x = start(list.front());
    TLines* lines = Linked(map, options);
    for (TGrObject* o : list) {
        const int at = RoundEven(x);
        auto* device = dynamic_cast<TDevice*>(o);
        if (full && device) {
            if (vertical)
                device->SetFullTop(at, lines);
            else
                device->SetFullLeft(at, lines);
        } else if (full) {
            if (vertical)
                o->SetTop(at);
            else
                o->SetLeft(at);
        } else if (vertical) {
            o->AlignTop(at, lines);
        } else {
            o->AlignLeft(at, lines);
        }
        x += extent(o) + gap;
    }
    return true;
}

void AlignSelectedToGrid(TMap& map)
{
    for (TGrObject* o : AlignableObjects(map)) {
        o->SetLeft(RoundToGrid(o->GetLeft()));
        o->SetTop(RoundToGrid(o->GetTop()));
    }
    for (const auto& line : map.Lines) {
        if (!line->Selected)
            continue;
        auto snap = [](TNode& node) {
            node.X = RoundToGrid(node.X);
            node.Y = RoundToGrid(node.Y);
        };
        const int active = line->ActiveNode;
        if (active < 0)
            std::for_each(line->Nodes.begin(), line->Nodes.end(), snap);
        else if (static_cast<size_t>(active) < line->Nodes.size())
            snap(line->Nodes[static_cast<size_t>(active)]);
    }
}

bool MoveNodesToCenters(TMap& map)
{
    bool any = false;
    for (const auto& device : map.Devices) {
        if (!device->Selected)
            continue;
        any = true;
        const int cx = device->Left + device->Width / 2;
        const int cy = device->Top + device->Height / 2;
        for (const auto& line : map.Lines)
            for (TNode& node : line->Nodes)
                if (device->PointOnImage(QPoint(node.X, node.Y))) {
                    node.X = cx;
                    node.Y = cy;
                }
    }
    return any;
}

void TransformMap(TMap& map, TMapTransform transform)
{
    int w = 0, h = 0;
    TGrObjects objects = map.Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        w = std::max(w, objects.Get(i)->FullRight());
        h = std::max(h, objects.Get(i)->FullBottom());
    }
    for (const auto& d : map.Devices) {
        switch (transform) {
        case TMapTransform::Mirror: d->SetLeft(w - d->Left - d->Width); break;
        case TMapTransform::Flip: d->SetTop(h - d->Top - d->Height); break;
        case TMapTransform::RotateClockwise:
            d->SetBounds(h + 5 - d->Top - d->Height / 2 - d->Width / 2, d->Left + d->Width / 2 - d->Height / 2);
            break;
        case TMapTransform::RotateCounterClockwise:
            d->SetBounds(d->Top + d->Height / 2 - d->Width / 2, w + 5 - d->Left - d->Width / 2 - d->Height / 2);
            break;
        }
    }
    for (const auto& line : map.Lines)
        for (TNode& node : line->Nodes) {
            const int x = node.X, y = node.Y;
            switch (transform) {
            case TMapTransform::Mirror: node.X = w - x; break;
            case TMapTransform::Flip: node.Y = h - y; break;
            case TMapTransform::RotateClockwise: node.X = h + 5 - y, node.Y = x; break;
            case TMapTransform::RotateCounterClockwise: node.X = y, node.Y = w + 5 - x; break;
            }
        }

    // A device wider than high (or a caption beside the picture) can end up
    // left of or above the origin, where nobody can reach it: shift the
    // turned objects back by the same amount, keeping their arrangement.
    int minX = 0, minY = 0;
    for (const auto& d : map.Devices) {
        minX = std::min(minX, d->FullLeft());
        minY = std::min(minY, d->FullTop());
    }
    for (const auto& line : map.Lines)
        for (const TNode& node : line->Nodes) {
            minX = std::min(minX, node.X);
            minY = std::min(minY, node.Y);
        }
    if (minX == 0 && minY == 0)
        return;
    for (const auto& d : map.Devices)
        d->Move(-minX, -minY);
    for (const auto& line : map.Lines)
        line->Move(-minX, -minY);
}

void ArrangeDevices(TMap& map, std::vector<TDevice*> devices, bool topDown, bool namesRight,
                    QSize visibleArea, bool linkLines)
{
    map.Objects().ClearSelected();
    std::set<const TGroup*> types;
    for (TDevice* d : devices) {
        if (d->DeviceType) {
            d->DeviceType->ShowNameOnToTheRight = namesRight;
            types.insert(d->DeviceType);
        }
        d->SetSelected(true);
        d->UpdateSize();
    }
    // The caption side belongs to the type: the other devices of these types
    // take it as well.
    for (const auto& d : map.Devices)
        if (types.count(d->DeviceType))
            d->UpdateSize();

    int cellW = 0, cellH = 0;
    for (const TDevice* d : devices) {
        cellW = std::max(cellW, d->FullWidth());
        cellH = std::max(cellH, d->FullHeight());
    }
    if (linkLines)
        LinkLinesToDevices(map);

    // Exact character codes, so "B" comes before "a".
    for (size_t i = 0; i + 1 < devices.size(); ++i)
        for (size_t j = i + 1; j < devices.size(); ++j)
            if (QString::compare(devices[i]->DisplayName, devices[j]->DisplayName, Qt::CaseSensitive) > 0)
                std::swap(devices[i], devices[j]);

    int x = 10, y = 10;
    for (TDevice* d : devices) {
        d->SetBounds(namesRight ? x : x + cellW / 2 - d->Width / 2, y);
        if (topDown) {
            y += cellH + 10;
            if (y > visibleArea.height() - cellH) {
                y = 10;
                x += cellW + 10;
            }
        } else {
            x += cellW + 10;
            if (x > visibleArea.width() - cellW) {
                x = 10;
                y += cellH + 10;
            }
        }
    }
}

} // namespace corvix
