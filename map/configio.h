#pragma once

#include "map/devicetypes.h"

namespace corvix {

class TMyIniFile;
class TLineTypes;
class TMap;

// The parts of Corvix.ini that belong to the map document: device types
// ("Device" + n), line types ("LineType" + n), recent maps ("Map" + n) and
// the [Config] keys of the default appearance, the map opened at start,
// edit mode, the new-line defaults and the stored-password key pair.  The
// settings module reads and writes them through its hooks, which
// InstallMapConfigHooks fills in.

// Connects the program-wide device types, line types, default appearance,
// map settings, new-line defaults and recent maps to ConfigHooks().  Saving
// takes the look, file and edit mode from the shown map (CurrentMap()), so
// the last map's look becomes the default for new maps.
void InstallMapConfigHooks(TPluginLookup plugins = {});

// Replaces the list by the stored types, sorted by ID; the standard set
// when none is stored.
void LoadDeviceTypes(TMyIniFile& ini, TGroups& types, const TPluginLookup& plugins = {});
void SaveDeviceTypes(TMyIniFile& ini, const TGroups& types, const TPluginLookup& plugins = {});
// Replaces the list by the stored types in their order; the standard set
// when none is stored.
void LoadLineTypes(TMyIniFile& ini, TLineTypes& types);
void SaveLineTypes(TMyIniFile& ini, const TLineTypes& types);

// The options dialog edits a copy of the device types, so that Cancel
// loses nothing; on OK the copy replaces the list, sorted by ID.  The copy
// carries the identifier counter, so new types never reuse an identifier.
TGroups CopyDeviceTypes(const TGroups& types);
void ReplaceDeviceTypes(TGroups& types, TGroups&& edited);
// "Add copy": a copy of the source named by CopyName, with a new identifier.
TGroup* AddDeviceTypeCopy(TGroups& types, const TGroup& source);

// The map document's keys of the current section ([Config]).
void LoadMapConfigKeys(const TMyIniFile& ini);
// Without a shown map the default appearance and the stored map file.
void SaveMapConfigKeys(TMyIniFile& ini, const TMap* currentMap);

} // namespace corvix
