#pragma once

#include "map/grobject.h"

#include <memory>
#include <vector>

namespace corvix {

class TDevice;
class TMap;

// The program's own object clipboard: cut, copy and paste of map objects
// between the maps of one running program.  Copies refer to nothing
// outside themselves; device bindings travel as identifiers and are kept
// only when pasting into the map they were copied from.
class TClipboard {
public:
    const std::vector<std::unique_ptr<TGrObject>>& Objects() const { return objects_; }
    bool CanPaste() const { return !objects_.empty(); }
    void Clear()
    {
        objects_.clear();
        sourceMapId_ = 0;
    }

    // Copies the selected objects of the map in combined order, deselected;
    // a copy (not a cut) is placed 10 pixels right of and below the
    // original.  Cut deletes the selected objects without asking.
    void CopyFrom(TMap& map, bool cut);
    // Adds a further copy of every clipboard object to the map, selected (the
    // rest of the map deselected).  A device whose identifier is taken gets
    // a new one.  Then linked maps are loaded, the windows refresh and an
    // undo snapshot is taken.  The clipboard itself stays as it is.
    void PasteTo(TMap& map);

private:
    std::vector<std::unique_ptr<TGrObject>> objects_;
    int sourceMapId_ = 0;
};

// The program-wide clipboard and its commands on the shown map.
TClipboard& Clipboard();
void ClearClipboard();
void CopyToClipboard(bool cut);
void PasteFromClipboard();
bool CanPaste();

// Deletes the selected objects of the map (devices leave every binding and
// line nodes attached to them are detached).
void DeleteSelectedObjects(TMap& map);
// The same for one device, selected or not (the API's delete): it leaves
// every binding list and the line nodes attached to it are detached.
void DeleteDevice(TMap& map, TDevice& device);

} // namespace corvix
