#pragma once

#include <QRect>
#include <QSize>

namespace corvix {

class TMyIniFile;

// Where a window stood when the program last closed: its normal (not
// maximized) rectangle and whether it was maximized.  -1 means "not stored".
struct TFormPlacement {
    int FormLeft = -1;
    int FormTop = -1;
    int FormWidth = -1;
    int FormHeight = -1;
    bool Maximized = false;

    // Left and top stored and a positive size.
    bool IsStored() const;

    // Keys of the store's current section.  A missing key keeps the value;
    // "Maximized" is written only when true.
    void Load(const TMyIniFile& ini);
    void Save(TMyIniFile& ini) const;

    // The record of a window from its normal geometry (so a maximized
    // window keeps its normal size).
    static TFormPlacement FromWindow(const QRect& normalGeometry, bool maximized);

    bool operator==(const TFormPlacement&) const = default;
};

// The rectangle a window opens with: the stored one, or designSize centred
// on the screen.  A window whose right edge would lie left of x = 50 is
// moved so that its right edge is at 50; a top above -16 becomes -16, so a
// part of the caption stays reachable.
QRect PlaceWindow(const TFormPlacement& placement, const QSize& designSize, const QRect& screen);

} // namespace corvix
