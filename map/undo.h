#pragma once

#include "map/grobject.h"

#include <memory>
#include <vector>

namespace corvix {

class TMap;
class TDevice;

// A snapshot of a whole map: a copy of every object in combined order
// (devices, lines, labels).  Device copies keep their bindings as text
// (BoundIdsText) and no reference to live objects: no bound devices, linked
// map, notification rules or appearance.  The snapshot owns its copies.
class TUndo {
public:
    std::vector<std::unique_ptr<TGrObject>> Objects;
};

using TUndoList = std::vector<std::unique_ptr<TUndo>>;

// A copy of a map object that refers to nothing outside itself, as kept in
// undo snapshots and in the clipboard.
std::unique_ptr<TGrObject> DetachedCopy(const TGrObject& object);
// Drops the references of a device copy to live objects, keeping its
// bindings as text.
void DetachDevice(TDevice& device);

// The undo history of every map: snapshots of the whole map, the one at
// UndoIndex equal to the present state.  It also tells whether the map has
// unsaved changes.  Main thread only.

// After a change: drops the snapshots after UndoIndex and appends one of
// the present state (nothing while the program is closing).
void OnChanged(TMap& map);
// The map differs from the state it was loaded or saved in.
bool NeedSave(const TMap& map);
bool CanUndo(const TMap& map);
bool CanRedo(const TMap& map);
// Empties the history and takes the baseline snapshot (index 0).
void ClearUndo(TMap& map);
// Step back or forward and show that snapshot; false when there is none.
bool Undo(TMap& map);
bool Redo(TMap& map);
// Replaces the map's objects by copies of the snapshot's, binds devices
// again and derives bound states.
void Restore(TMap& map, const TUndo& snapshot);

// The same on the shown map (CurrentMap); nothing when there is none.
void OnChanged();
void ClearUndo();
bool Undo();
bool Redo();

} // namespace corvix
