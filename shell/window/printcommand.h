#pragma once

class QAction;
class QMainWindow;

namespace corvix {

// "&Print..." (Ctrl+P) in the window's File menu: the print dialog on the
// shown map; on OK the options are saved and the map is printed over as
// many pages as they need.  Without an installed printer the printer is a
// PDF file (chosen with "P&rinter...").
QAction* InstallPrintCommand(QMainWindow* window);

} // namespace corvix
