#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace corvix {

class TMap;

// The link of a map to the maps server (shared maps on an FTP site).  The
// shell gives every map one; the map document only owns it.
class IMapServerLink {
public:
    virtual ~IMapServerLink() = default;
    // Called after the map was written to its file; the result is the
    // result of the save command (true when there is nothing to hand over).
    virtual bool MapSaved(TMap& map) { return true; }
};

// What the map document asks of the subsystems above it.  Every hook may
// be empty: the document then works alone (service start, tests, tools).
struct TMapHooks {
    // Creates the maps-server link of a new map.
    std::function<std::unique_ptr<IMapServerLink>(TMap&)> CreateServerLink;
    // Monitoring: derive the states of bind-type devices from the devices
    // they are bound to, without notifications.
    std::function<void(TMap&)> AggregateBoundStates;
    // The program is closing: undo snapshots are no longer taken.
    std::function<bool()> Closing;
    // Undo, Redo and Save commands and the tab icons of this map follow its
    // undo history (called for the shown map only).
    std::function<void(TMap&)> UpdateEnabled;
    // After Undo, Redo and Paste changed the shown map's objects: the
    // device-change refresh (map tabs, trace route, repaint, status reset)
    // and the linking of notification rules to the new device objects.
    // Linked maps are already reloaded when this runs.
    std::function<void(TMap&)> DevicesChanged;
    // Status bar text while saving ("Saving..."), empty afterwards.
    std::function<void(const QString&)> ShowStatusText;
    // A map file was saved or loaded and registered in the recent maps: the
    // "Reopen" menus are rebuilt.
    std::function<void()> RecentMapsChanged;
};

// The program-wide hooks, filled in by the windows at start.
TMapHooks& MapHooks();

} // namespace corvix
