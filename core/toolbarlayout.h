#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace corvix {

// One band of the main window's tool bars as "ToolBar.ini" records it: the
// tool bar's name (also its section), whether it is shown, its width, whether
// it starts a new row, and its buttons left to right (command names, "-" for
// a separator).
struct TToolBarBand {
    QString Name;
    bool Visible = true;
    int Width = 0;
    bool Break = false;
    QStringList Items;

    bool operator==(const TToolBarBand&) const = default;
};

// The layout text: one section per band in band order, with "Index",
// "Visible", "Width", "Break" and the "Items" list.
QString FormatToolBarLayout(const std::vector<TToolBarBand>& bands);

// The bands after reading a layout text over the present ones: ordered by
// their section's "Index" (bands without a section last, keeping their
// order); "Width" and "Break" taken when present; a band with a section gets
// its "Items" and honours "Visible" (default shown) even when it lists no
// items; a band without a section is shown with no buttons.  Bands the text
// names but the window lacks are ignored, as are unknown command names
// later, when the buttons are made.
std::vector<TToolBarBand> ApplyToolBarLayout(const std::vector<TToolBarBand>& current, QStringView text);

} // namespace corvix
