#include "map/linkedmaps.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/filenames.h"
#include "core/ftpaddress.h"
#include "core/strholder.h"
#include "map/maps.h"
#include "map/mapsettings.h"

namespace corvix {

void UpdateDeviceMap(TDevice& device)
{
    if (!device.OpensMap()) {
        device.Map = nullptr;
        return;
    }
    TMaps& maps = Maps();
    if (maps.ReadsRemoteLinksLater() && IsFtpName(device.MapFile) && !maps.FindLoaded(device.MapFile)
        && !maps.IsPreloaded(device.MapFile)) {
        // The server may be slow or gone: the map is read elsewhere and
        // linked when its text has arrived.
        device.Map = nullptr;
        maps.NoteUnreadRemoteLink(device.MapFile);
        return;
    }
    device.Map = maps.GetMap(device.MapFile, false);
}

void UpdateMaps()
{
    Checkpoint("MU.UMUpdateMaps");
    TMaps& maps = Maps();
    // By index: loading appends maps, whose devices are visited in turn.
    for (int i = 0; i < maps.Count(); ++i) {
        TMap* map = maps.Get(i);
        for (const auto& device : map->Devices)
            UpdateDeviceMap(*device);
    }
}

TShownMap LoadMapForShow(const QString& name, bool force)
{
    Checkpoint("MFU.TTMF.Load");
    bool created = false;
    TShownMap shown;
    shown.Map = Maps().GetMap(name, created, true);
    shown.IsNew = created;
    if (!created && force) {
        shown.Map->Reload(true);
        shown.IsNew = true;
    }
    if (shown.IsNew)
        UpdateMaps();
    return shown;
}

TShownMap LoadMapTextForShow(const QString& name, bool force, const QString* text)
{
    Checkpoint("MFU.TTMF.LoadText");
    TShownMap shown;
    shown.Map = Maps().FindLoaded(name);
    if (!shown.Map) {
        shown.Map = Maps().Add(std::make_unique<TMap>());
        shown.Map->LoadText(name, text, true);
        shown.IsNew = true;
    } else if (force) {
        if (!text) {
            // The file could not be read again (its server gone half way, say):
            // the open map stays as it was rather than emptied, so its devices
            // are still shown and checked.
            AddError(FormatMessage(GetItem(QStringLiteral("UnableToReadFile")),
                                   {RedactFtpPassword(AbsoluteFileName(shown.Map->FileName))}));
            return shown;
        }
        shown.Map->LoadText(shown.Map->FileName, text, true);
        shown.IsNew = true;
    }
    if (shown.IsNew)
        UpdateMaps();
    return shown;
}

TShownMap OpenLinkedMap(TDevice& device)
{
    Checkpoint("MFU.TTMF.OpenLinkedMap");
    if (!device.OpensMap())
        return {};
    if (const TMap* current = CurrentMap())
        MapSettings().PrevMapFile = current->FileName;
    return LoadMapForShow(device.MapFile, false);
}

bool CanGoUpOneMap() { return !MapSettings().PrevMapFile.isEmpty(); }

TShownMap UpOneMap()
{
    Checkpoint("MFU.TTMF.actBackExecute");
    if (!CanGoUpOneMap())
        return {};
    const QString name = MapSettings().PrevMapFile;
    MapSettings().PrevMapFile.clear();
    return LoadMapForShow(name, false);
}

} // namespace corvix
