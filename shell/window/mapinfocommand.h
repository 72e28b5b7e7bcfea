#pragma once

class QAction;
class QMainWindow;

namespace corvix {

class TMapView;

// "Map &Information..." (Ctrl+I) in the window's View menu, in edit and view
// mode: the map information dialog on the shown map.  A new author is a
// change of the map (undo snapshot); a selection made from a row is shown.
QAction* InstallMapInfoCommand(QMainWindow* window, TMapView* view);

} // namespace corvix
