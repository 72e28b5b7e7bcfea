#pragma once

#include <QString>

class QAction;
class QMainWindow;

namespace corvix {

class TMapExporter;

// What the save dialog of "Save As &Image..." returned.
struct TImageChoice {
    QString FileName;
    int FilterIndex = 0; // 0 BMP, 1 PNG, 2 GIF, 3 SVG, 4 PDF, 5 all files
    bool SelectedAreaOnly = false;
};

// "Save As &Image..." in the window's File menu (after "Save &As..."): the
// shown map as a BMP, PNG, GIF, SVG or PDF file, written on a worker while a
// "please wait" window shows; a failure is shown in an error box.  While
// objects are selected, the save dialog's "Selected area only" ("cbSelectedArea")
// limits the picture to the area they cover.
QAction* InstallExportCommand(QMainWindow* window, TMapExporter& exporter);

// The file name and format the save dialog's choice stands for: a name
// without an extension gets the filter's one.
QString ImageFileName(const TImageChoice& choice);

} // namespace corvix
