#include "map/clipboard.h"

#include "core/checkpoint.h"
#include "map/linkedmaps.h"
#include "map/map.h"
#include "map/maps.h"
#include "map/undo.h"

#include <algorithm>

namespace corvix {

void DeleteSelectedObjects(TMap& map)
{
    Checkpoint("CU.DSODeleteSelectedObjects");
    std::vector<TDevice*> devices;
    for (const auto& device : map.Devices)
        if (device->Selected)
            devices.push_back(device.get());
    for (TDevice* device : devices)
        DeleteDevice(map, *device);
    for (int i = map.Lines.Count() - 1; i >= 0; --i)
        if (map.Lines.Get(i)->Selected)
            map.Lines.Extract(i);
    for (int i = map.GrLabels.Count() - 1; i >= 0; --i)
        if (map.GrLabels.Get(i)->Selected)
            map.GrLabels.Extract(i);
}

void DeleteDevice(TMap& map, TDevice& device)
{
    Checkpoint("CU.DDDeleteDevice");
    map.Objects().ExtractDevice(&device);
}

void TClipboard::CopyFrom(TMap& map, bool cut)
{
    Checkpoint("CU.TC.CopyToClipboard");
    Clear();
    sourceMapId_ = map.MapId;
    TGrObjects objects = map.Objects();
    const int count = objects.Count();
    for (int i = 0; i < count; ++i) {
        const TGrObject* object = objects.Get(i);
        if (!object->Selected)
            continue;
        std::unique_ptr<TGrObject> copy = DetachedCopy(*object);
        copy->SetSelected(false);
        if (!cut)
            copy->Move(10, 10);
        objects_.push_back(std::move(copy));
    }
    if (cut)
        DeleteSelectedObjects(map);
    if (&map == CurrentMap() && MapHooks().UpdateEnabled)
        MapHooks().UpdateEnabled(map);
}

void TClipboard::PasteTo(TMap& map)
{
    Checkpoint("CU.TC.PasteFromClipboard");
    TGrObjects objects = map.Objects();
    objects.ClearSelected();
    const bool sameMap = sourceMapId_ == map.MapId;
    std::vector<TDevice*> pasted;
    for (const auto& object : objects_) {
        std::unique_ptr<TGrObject> copy = object->NewCopy();
        if (auto* device = dynamic_cast<TDevice*>(copy.get())) {
            if (device->Id < 0 || map.Devices.FindById(device->Id))
                device->Id = map.Devices.NewId();
            else
                map.Devices.NextDeviceId = std::max(map.Devices.NextDeviceId, device->Id + 1);
            // Bindings name devices of the map copied from; elsewhere they
            // would name strangers.
            if (!sameMap)
                device->BoundIdsText.clear();
            pasted.push_back(device);
        }
        TGrObject* added = objects.Add(std::move(copy));
        added->SetSelected(true);
    }
    // A device keeping its own identifier may sit anywhere in the order.
    map.Devices.SortById();
    for (const auto& device : pasted) {
        device->ResolveBindings(map.Devices);
        device->Refresh();
    }
    UpdateMaps();
    if (MapHooks().DevicesChanged)
        MapHooks().DevicesChanged(map);
    OnChanged(map);
}

TClipboard& Clipboard()
{
    static TClipboard clipboard;
    return clipboard;
}

void ClearClipboard() { Clipboard().Clear(); }

void CopyToClipboard(bool cut)
{
    if (TMap* map = CurrentMap())
        Clipboard().CopyFrom(*map, cut);
}

void PasteFromClipboard()
{
    if (TMap* map = CurrentMap())
        Clipboard().PasteTo(*map);
}

bool CanPaste() { return Clipboard().CanPaste(); }

} // namespace corvix
