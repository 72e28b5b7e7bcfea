#pragma once

#include "core/colors.h"
#include "core/fontspec.h"

#include <QFont>
#include <QString>

#include <optional>

namespace corvix {

class TGrLabel;
class TMap;
class TPolyLine;

// The rules of the line and label dialogs and of their colour and font
// commands, free of widgets.

// What the line dialog edits.
struct TLineCfgValues {
    int Style = 0;
    TColor Color = clBlack;
    int Thickness = 1;
    int TypeId = 0;    // 0: undefined
    int Length = 0;
    QString CabiningDate; // "yyyy-mm-dd" or empty
    QString HintText;     // mini markup

    static TLineCfgValues Read(const TPolyLine& line);
    // Stores the values in the line (hint text without trailing blanks and
    // control characters, thickness and style kept in range), makes them
    // the defaults of new lines and records the change for undo.
    void ApplyTo(TMap& map, TPolyLine& line) const;
};

// After the colour dialog of a line (chosen: the colour, none when
// cancelled): the line takes the chosen colour, every selected line takes
// the line's colour, new lines take it too; the nodes are no longer edited
// alone; one undo entry.
void ApplyLineColor(TMap& map, TPolyLine& line, std::optional<TColor> chosen);

// What the label dialog edits.
struct TLabelCfgValues {
    QString Text;
    TFontSpec Font;
    bool AutoSize = true;
    int HAlign = 1;
    int VAlign = 0;
    bool Brush = true;
    TColor BrushColor = clAqua;
    int Shadow = 0;
    bool Frame = true;
    TColor FrameColor = clBlack;
    int FrameThickness = 1;

    static TLabelCfgValues Read(const TGrLabel& label);
    // Stores the values: text without trailing blanks and control
    // characters; auto size only with text; an empty label without brush
    // keeps its frame so that it stays visible.  One undo entry.
    void ApplyTo(TMap& map, TGrLabel& label) const;
};

// After the font dialog of a label (chosen: the font, none when
// cancelled): the label takes the chosen font, every selected label takes
// the label's font; one undo entry.
void ApplyLabelFont(TMap& map, TGrLabel& label, const std::optional<TFontSpec>& chosen);

// The font as the font dialog returned it, keeping the colour and
// character set of base (the dialog offers neither).
TFontSpec FontFromDialog(TFontSpec base, const QFont& chosen);

} // namespace corvix
