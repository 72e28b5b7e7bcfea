#pragma once

#include <QPoint>
#include <QSize>

namespace corvix {

struct TPrintSettings;

// Where a picture of the map goes on the printed pages.
struct TPrintLayout {
    QSize Printed;       // the picture's size on paper (device pixels)
    int PagesAcross = 0; // pages in width
    int PagesDown = 0;   // pages in height
    QPoint Offset;       // the picture's top-left corner on the sheet of all pages
    int Scale = 100;     // percent; for "Fit to page" the resulting one
};

// The layout of a picture of the given size on pages of the given size:
// fitted to one page keeping its proportions, or scaled; then as many pages
// across and down as it needs, the picture aligned on them.  Empty sizes
// give no pages.
TPrintLayout ComputePrintLayout(QSize picture, QSize page, const TPrintSettings& settings);

} // namespace corvix
