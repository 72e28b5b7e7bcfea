#pragma once

#include <QSize>

#include <optional>
#include <vector>

namespace corvix {

class TMap;
class TDevice;

// The commands that move many objects of a map at once: alignment, even
// spacing, the grid, line nodes to device centres, the whole-map
// transforms and the group layout.  They change only the map's objects;
// the caller checks the lock, repaints and takes the undo snapshot.

// The 10-pixel grid: the nearer grid line, a value half-way going up
// (5 -> 10, 14 -> 10, 15 -> 20, -5 -> 0, -6 -> -10).
int RoundToGrid(int value);

// The box around the objects that can align (selected devices and labels).
struct TSelectionBox {
    int Left = 0, Right = 0, Bottom = 0, Top = 0;
};
// Without such an object: none.  full measures devices with their captions.
std::optional<TSelectionBox> SelectedBox(const TMap& map, bool full);

// Every line node lying on a device picture is attached to that device (the
// later device of the list where pictures overlap); every other node is
// detached.
void LinkLinesToDevices(TMap& map);
// Marks the nodes of unselected lines lying on a selected device's picture
// as following the selection when it is dragged.
void LinkLines(TMap& map);

enum class TAlignment { Left, Right, Top, Bottom, CenterHor, CenterVert };

// The arrangement options ("LinkLines", "ArrangeByLabels").
struct TArrangeOptions {
    bool LinkLines = true;
    bool ByLabels = true;
};

// Lines the selected objects up on one edge or centre of their box (always
// the pictures, never the captions).  False when nothing selected can align.
bool AlignSelected(TMap& map, TAlignment alignment, const TArrangeOptions& options);
// Spaces the selected objects evenly between the first and the last along
// one axis (with three or more of them).  False when nothing can align.
bool ArrangeSelected(TMap& map, bool vertical, const TArrangeOptions& options);
// Selected devices and labels to the nearest grid point; selected lines'
// nodes (only the active node when the line has one).
void AlignSelectedToGrid(TMap& map);
// Every node lying on a selected device's picture moves to its centre.
// False when no device is selected.
bool MoveNodesToCenters(TMap& map);

enum class TMapTransform { Mirror, Flip, RotateClockwise, RotateCounterClockwise };
// Turns the positions of every device and line node of the map (labels keep
// their place, pictures are not turned).  What would then lie left of or
// above the map's origin is shifted back so that everything stays reachable.
void TransformMap(TMap& map, TMapTransform transform);

// The group layout: the devices sorted by display name into a grid of
// cells as large as the largest device, from (10, 10), row by row (or
// column by column when topDown) within the visible area.  Afterwards
// exactly these devices are selected.  namesRight sets the caption side of
// the devices' types (for every device of those types).
void ArrangeDevices(TMap& map, std::vector<TDevice*> devices, bool topDown, bool namesRight,
                    QSize visibleArea, bool linkLines);

} // namespace corvix
