#include "shell/documents.h"

#include "core/checkpoint.h"
#include "map/linkedmaps.h"
#include "map/maps.h"
#include "map/mapshistory.h"

namespace corvix::documents {

bool SelectMap(TMap* map)
{
    Checkpoint("MFU.TTMF.SelectMap");
    if (!map)
        return false;
    const bool changed = CurrentMap() != map;
    map->Closed = false;
    SetCurrentMap(map);
    RegisterRecentMap(*map);
    if (!map->UndoList || map->UndoList->empty())
        ClearUndo(*map);
    return changed;
}

void MeasureDevices(TMap& map)
{
    for (const auto& device : map.Devices)
        device->UpdateSize();
}

TMap* Load(const QString& fileName, bool reload)
{
    Checkpoint("MFU.TTMF.Load");
    if (fileName.trimmed().isEmpty())
        return nullptr;
    const TShownMap shown = LoadMapForShow(fileName, reload);
    if (shown.IsNew && shown.Map)
        ClearUndo(*shown.Map);
    for (const auto& map : Maps())
        MeasureDevices(*map);
    SelectMap(shown.Map);
    return shown.Map;
}

bool CanReadMap(const QString& fileName)
{
    Checkpoint("MFU.CRMCanReadMap");
    if (fileName.trimmed().isEmpty())
        return false;
    TMap probe; // never joins the maps: nothing is shown or monitored from it
    return probe.Load(fileName, true);
}

TMap* NewProject()
{
    Checkpoint("MFU.TTMF.NewProject");
    auto owned = std::make_unique<TMap>();
    TMap* map = owned.get();
    Maps().Add(std::move(owned));
    ClearUndo(*map);
    SelectMap(map);
    return map;
}

TMap* CloseCurrent()
{
    Checkpoint("MFU.TTMF.actCloseMapExecute");
    if (TMap* current = CurrentMap())
        current->Closed = true;
    for (TMap* map : OpenMaps()) {
        SelectMap(map);
        return map;
    }
    return NewProject();
}

TMap* CloseAll()
{
    Checkpoint("MFU.TTMF.actCloseAllExecute");
    for (const auto& map : Maps())
        map->Closed = true;
    return NewProject();
}

bool SaveAs(TMap& map, const QString& fileName)
{
    Checkpoint("MFU.TTMF.SaveAs");
    map.SetFileName(fileName);
    if (!map.Save())
        return false;
    Maps().DeleteIdenticalMaps(&map);
    return true;
}

std::vector<TMap*> OpenMaps()
{
    std::vector<TMap*> maps;
    for (const auto& map : Maps())
        if (!map->Closed)
            maps.push_back(map.get());
    return maps;
}

std::vector<TMap*> MapsNeedingSave()
{
    std::vector<TMap*> maps;
    for (const auto& map : Maps())
        if (NeedSave(*map))
            maps.push_back(map.get());
    return maps;
}

} // namespace corvix::documents
