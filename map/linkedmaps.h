#pragma once

#include <QString>

namespace corvix {

class TDevice;
class TMap;

// Devices that stand for another map ("Network", "City", "Town" and any
// type that opens a map by double click) keep that map loaded, so that
// every map reachable through such links is monitored.

// The device's Map: the loaded map of its MapFile when it opens a map
// (loaded now, without error messages, when it is not loaded yet), else none.
// A map on an FTP server is left for later when the maps say so
// (TMaps::SetReadRemoteLinksLater).
void UpdateDeviceMap(TDevice& device);
// UpdateDeviceMap for every device of every loaded map, including the maps
// loaded while this runs.  Each file is loaded once, so link cycles end.
void UpdateMaps();

// A map to show, and whether it was loaded (or reloaded) just now.
struct TShownMap {
    TMap* Map = nullptr;
    bool IsNew = false;
};

// The map of a file for showing: loaded (showing errors) when it is not
// loaded yet, reloaded when force is set; maps it links to are loaded too.
TShownMap LoadMapForShow(const QString& name, bool force);

// LoadMapForShow with the file's text read elsewhere (null: unreadable):
// the loaded map of that name takes the text when force is set, else it is
// shown as it is; a map not loaded yet is created from the text.  A loaded
// map whose file could not be read again keeps its content (one error-list
// entry).
TShownMap LoadMapTextForShow(const QString& name, bool force, const QString* text);

// Open on a device that opens a map: remembers the shown map as the
// previous one (one level, the "PrevMapFile" setting) and gives the linked
// map.  Null (and nothing remembered) for any other device.
TShownMap OpenLinkedMap(TDevice& device);
// "Up One Map": enabled while a previous map is remembered.
bool CanGoUpOneMap();
// The previous map, which is forgotten; null when none is remembered.
TShownMap UpOneMap();

} // namespace corvix
