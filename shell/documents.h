#pragma once

#include <QString>

#include <vector>

namespace corvix {

class TMap;

// The document commands of the program without their dialogs and
// questions: which map is shown, opened, created, closed and saved.  The
// main window asks the user, then calls these; the service opens handed-over
// maps through them.  Main thread only.
namespace documents {

// Makes the map the shown one: open again (in the tabs), registered in the
// recent maps, with an undo baseline when it has none yet.  True when the
// shown map changed.
bool SelectMap(TMap* map);

// Sizes of every device of the map (picture box and caption frame) from its
// type's picture and the map's name font; a map read from a file needs it
// before it is painted.
void MeasureDevices(TMap& map);

// "Load": the map of the file, found among the loaded ones or loaded (with
// its linked maps); reload reads an open one from its file again.  The
// result is shown; nullptr only for an empty name.
TMap* Load(const QString& fileName, bool reload);

// A map file handed over from outside (the local channel) is read on its
// own first: true when it can be read.  A file that cannot be read gets its
// error-list entry and changes nothing, so the maps open stay shown and
// monitored and the file is not remembered.
bool CanReadMap(const QString& fileName);

// "New": an empty map joins the open maps and is shown, its undo history
// starting from empty.
TMap* NewProject();

// "Close": the shown map leaves the tabs; the first map still open is
// shown, or a new empty map when none is left.  Returns the shown map.
TMap* CloseCurrent();
// "Close All": every map leaves the tabs and a new empty map is shown.
TMap* CloseAll();

// "Save As": the map takes the file name and is saved; on success other
// loaded maps of the same file are merged into it.  False when writing
// failed (the map keeps the new name, unsaved, as a failed save does).
bool SaveAs(TMap& map, const QString& fileName);

// The maps shown as tabs: loaded and not closed, in load order.
std::vector<TMap*> OpenMaps();
// Loaded maps with unsaved changes: open ones, and maps loaded only through
// a link that a local API request changed.
std::vector<TMap*> MapsNeedingSave();

} // namespace documents
} // namespace corvix
