#pragma once

#include "core/colors.h"
#include "core/fontspec.h"
#include "map/charwidths.h"

#include <QString>

namespace corvix {

class TMyIniFile;

// The look of one map: background, caption font and colours, the distance
// of captions from pictures.  New maps copy the default appearance.
struct TAppearance {
    static TFontSpec DefaultNameFont();
    static constexpr int MinIndent = -100;
    static constexpr int MaxIndent = 100;

    TColor BackGroundColor = clTeal;
    QString BackGroundFileName;
    bool TileBackGroundImage = true;
    int Indent = 1;
    TFontSpec NameFont = DefaultNameFont(); // its colour names active devices
    TColor InactiveColor = clSilver;
    TColor SelectedBevelColor = clYellow;

    // Measuring cache of NameFont (copied along, rebuilt on font change).
    mutable TCharWidths NameWidths;

    // The seven keys in the current section, always written, in this order:
    // BackGroundColor, BackGroundFileName, TileBackGroundImage, Indent,
    // NameFont, InactiveColor, SelectedBevelColor.
    void Save(TMyIniFile& ini) const;
    // A missing key keeps the current value; an Indent outside -100..100
    // becomes 0; a colour that cannot be decoded keeps the current value and
    // adds an error-list entry naming the key.
    void Load(const TMyIniFile& ini);
};

// The appearance new maps copy (read from and written to the settings).
TAppearance& DefaultAppearance();

} // namespace corvix
