#include "map/undo.h"

#include "core/checkpoint.h"
#include "map/linkedmaps.h"
#include "map/map.h"
#include "map/maps.h"

namespace corvix {
namespace {

void NotifyUpdateEnabled(TMap& map)
{
    if (&map == CurrentMap() && MapHooks().UpdateEnabled)
        MapHooks().UpdateEnabled(map);
}

std::unique_ptr<TUndo> TakeSnapshot(TMap& map)
{
    auto snapshot = std::make_unique<TUndo>();
    TGrObjects objects = map.Objects();
    const int count = objects.Count();
    snapshot->Objects.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        snapshot->Objects.push_back(DetachedCopy(*objects.Get(i)));
    return snapshot;
}

// Shows the snapshot at UndoIndex: objects, linked maps, types and sizes,
// then whatever the windows refresh after a change of devices.
void ShowSnapshot(TMap& map)
{
    ++map.Revision;
    Restore(map, *(*map.UndoList)[std::size_t(map.UndoIndex)]);
    NotifyUpdateEnabled(map);
    for (const auto& device : map.Devices)
        device->Refresh();
    UpdateMaps();
    if (MapHooks().DevicesChanged)
        MapHooks().DevicesChanged(map);
}

} // namespace

void DetachDevice(TDevice& device)
{
    if (!device.BoundDevices.empty())
        device.BoundIdsText = device.BoundIdsAsText();
    device.BoundDevices.clear();
    device.Map = nullptr;
    device.Notify.Rules.clear();
    device.Notify.PendingRule = nullptr;
    device.Appearance = nullptr;
    device.View.HandleNodes.reset();
    device.View.HandleLabels.reset();
    device.View.HandlesCacheValid = false;
}

std::unique_ptr<TGrObject> DetachedCopy(const TGrObject& object)
{
    std::unique_ptr<TGrObject> copy = object.NewCopy();
    if (auto* device = dynamic_cast<TDevice*>(copy.get()))
        DetachDevice(*device);
    else if (auto* line = dynamic_cast<TPolyLine*>(copy.get()))
        for (TNode& node : line->Nodes)
            node.AttachedDevice = nullptr;
    return copy;
}

void OnChanged(TMap& map)
{
    Checkpoint("URU.OCOnChanged");
    if (MapHooks().Closing && MapHooks().Closing())
        return;
    if (map.UndoIndex < 0)
        map.ChangedWithoutUndo = true; // ClearUndo, which makes the start, resets it
    if (!map.UndoList)
        map.UndoList = std::make_unique<TUndoList>();
    TUndoList& list = *map.UndoList;
    const std::size_t keep = std::size_t(std::max(map.UndoIndex + 1, 0));
    if (list.size() > keep)
        list.erase(list.begin() + std::ptrdiff_t(keep), list.end());
    list.push_back(TakeSnapshot(map));
    map.UndoIndex = int(list.size()) - 1;
    ++map.Revision;
    NotifyUpdateEnabled(map);
}

bool CanUndo(const TMap& map)
{
    return map.UndoIndex > 0 && map.UndoList && map.UndoIndex < int(map.UndoList->size());
}

bool NeedSave(const TMap& map) { return map.ChangedWithoutUndo || CanUndo(map); }

bool CanRedo(const TMap& map)
{
    return map.UndoList && map.UndoIndex >= 0 && map.UndoIndex < int(map.UndoList->size()) - 1;
}

void ClearUndo(TMap& map)
{
    Checkpoint("URU.CClear");
    if (map.UndoList)
        map.UndoList->clear();
    map.UndoIndex = -1;
    OnChanged(map);
    map.ChangedWithoutUndo = false;
}

bool Undo(TMap& map)
{
    Checkpoint("URU.UUndo");
    if (!CanUndo(map))
        return false;
    --map.UndoIndex;
    ShowSnapshot(map);
    return true;
}

bool Redo(TMap& map)
{
    Checkpoint("URU.RRedo");
    if (!CanRedo(map))
        return false;
    ++map.UndoIndex;
    ShowSnapshot(map);
    return true;
}

void Restore(TMap& map, const TUndo& snapshot)
{
    Checkpoint("URU.RRestore");
    TGrObjects objects = map.Objects();
    objects.FreeItems();
    for (const auto& object : snapshot.Objects) {
        std::unique_ptr<TGrObject> copy = object->NewCopy();
        if (auto* device = dynamic_cast<TDevice*>(copy.get()))
            map.Devices.NextDeviceId = std::max(map.Devices.NextDeviceId, device->Id + 1);
        objects.Add(std::move(copy));
    }
    for (const auto& device : map.Devices)
        device->ResolveBindings(map.Devices);
    if (MapHooks().AggregateBoundStates)
        MapHooks().AggregateBoundStates(map);
}

void OnChanged()
{
    if (TMap* map = CurrentMap())
        OnChanged(*map);
}

void ClearUndo()
{
    if (TMap* map = CurrentMap())
        ClearUndo(*map);
}

bool Undo()
{
    TMap* map = CurrentMap();
    return map && Undo(*map);
}

bool Redo()
{
    TMap* map = CurrentMap();
    return map && Redo(*map);
}

} // namespace corvix
