#pragma once

#include <QString>
#include <QStringList>

namespace corvix {

class TDevice;
class TDevices;
class TMap;

// How a device is looked for.
enum class TFindMode {
    Address = 0,      // the same host as the text (host names, dotted and local spellings alike)
    Name = 1,         // display name equal, ignoring case
    NameContains = 2, // display name contains the text, ignoring case
    Hint = 3,         // hint text contains the text, ignoring case
};

// The first match in list order; with selectAll every match is selected.  By
// address the extra addresses are tried after the main ones.
TDevice* FindInList(const TDevices& devices, TFindMode mode, const QString& text, bool selectAll);

struct TMapsMatch {
    TDevice* Found = nullptr; // the matching device on a linked map
    TDevice* Local = nullptr; // the device of the start map through which its branch was entered
};

// Searches the loaded maps reachable from the map through devices that open
// another map, breadth first, each map once.  With selectAll every local
// device whose branch holds a match is selected and the first match returned;
// otherwise the search stops at the first match.
TMapsMatch SearchInMaps(const TMap& map, const QString& text, TFindMode mode, bool selectAll);

// "&Find...": every mode in turn, on the map and then on its linked maps,
// selecting what matches; the first device found (the local device when the
// match is on another map).
TDevice* SearchDevice(const TMap& map, const QString& text);

TDevice* GetDeviceByAddress(const TMap& map, const QString& text);
// The device, else the local device leading to the first match on a linked map.
TDevice* GetLocalDeviceByAddress(const TMap& map, const QString& text);
// The device, else the matching device of a linked map itself.
TDevice* GetRemoteDeviceByAddress(const TMap& map, const QString& text);
// The first device found for the trimmed, non-empty texts of the list (each
// text once), by GetLocalDeviceByAddress when local, else GetDeviceByAddress.
TDevice* FindDeviceByAddresses(const TMap& map, const QStringList& texts, bool local);

} // namespace corvix
