#pragma once

#include "map/map.h"
#include "map/objectlist.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace corvix {

class TLastStatus;

// The loaded maps in creation order (so in ascending MapId): the map shown,
// the maps open in tabs and every map reachable from them through linked
// devices, all of them monitored.  The list owns its maps.
class TMaps : public TObjectList<TMap> {
public:
    // The loaded map of that file (one with a file whose absolute name
    // matches in any letter case); otherwise a new map is created, added and
    // loaded, and stays in the list even when its file cannot be read.
    TMap* GetMap(const QString& name, bool& created, bool showError);
    TMap* GetMap(const QString& name, bool showError)
    {
        bool created = false;
        return GetMap(name, created, showError);
    }
    // The loaded map of that file, or null; never loads.
    TMap* FindLoaded(const QString& name) const;
    // Bisection by MapId; null when absent.
    TMap* Find(int mapId) const;
    // After "Save As" onto a file that was loaded: every other map of the
    // same file is freed; references to them (linked devices, the shown
    // map) move to the kept map.
    void DeleteIdenticalMaps(TMap* map);
    void FreeAndClear();
    // Frees one map that is not the shown one; devices linking to it lose
    // the link.
    void Free(TMap* map);
    // The text of a map file read ahead elsewhere (an FTP map read on a
    // worker thread): GetMap takes it instead of reading the file.  A null
    // text is a file that could not be read.  ClearPreloaded drops what
    // GetMap did not take.
    void Preload(const QString& name, const QString* text);
    void ClearPreloaded() { preloaded_.clear(); }
    bool IsPreloaded(const QString& name) const;

    // Linked maps on FTP servers read elsewhere (the windowed program reads
    // them on workers).  While set, loading the links of the maps does not
    // read a linked FTP map that is neither loaded nor read ahead: its
    // device stays without a map and the name is noted, each once, for
    // TakeUnreadRemoteLinks.  FreeAndClear ends it.
    void SetReadRemoteLinksLater(bool later) { remoteLinksLater_ = later; }
    bool ReadsRemoteLinksLater() const { return remoteLinksLater_; }
    void NoteUnreadRemoteLink(const QString& name);
    QStringList TakeUnreadRemoteLinks();
    // The map object, or null when it is not (or no longer) in the list.
    bool Contains(const TMap* map) const { return IndexOf(map) >= 0; }

private:
    std::map<QString, std::optional<QString>> preloaded_; // by lower-case absolute name
    bool remoteLinksLater_ = false;
    QStringList unreadRemoteLinks_;
};

// The program's maps, the map shown and the status file.
TMaps& Maps();
TMap* CurrentMap();
void SetCurrentMap(TMap* map);
// Null before InitMaps and after DestroyMaps.
TLastStatus* LastStatus();

// Start: reads the status file, then loads the map of the "MapFile"
// setting (showing errors) and makes it the shown map.
void InitMaps();
// Writes the device states of every map with a file into the status file;
// sections of maps not loaded stay as they were.  Failures are not shown.
bool SaveStatus();
// End: SaveStatus, then frees every map and the status file.
void DestroyMaps();

} // namespace corvix
