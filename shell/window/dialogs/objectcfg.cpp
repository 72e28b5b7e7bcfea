#include "shell/window/dialogs/objectcfg.h"

#include "core/checkpoint.h"
#include "core/textcodec.h"
#include "map/grlabel.h"
#include "map/linetype.h"
#include "map/map.h"
#include "map/polyline.h"
#include "map/undo.h"

#include <algorithm>

namespace corvix {

namespace {
QString TrimTrailing(const QString& text) { return TrimControlRight(text).toString(); }
} // namespace

TLineCfgValues TLineCfgValues::Read(const TPolyLine& line)
{
    TLineCfgValues values;
    values.Style = line.Style;
    values.Color = line.Color;
    values.Thickness = line.Thickness;
    values.TypeId = line.TypeId;
    values.Length = line.Length;
    values.CabiningDate = line.CabiningDate;
    values.HintText = line.HintText;
    return values;
}

void TLineCfgValues::ApplyTo(TMap& map, TPolyLine& line) const
{
    Checkpoint("PLU.TLCV.ApplyTo");
    line.Style = std::clamp(Style, 0, 4);
    line.Color = Color;
    line.Thickness = std::clamp(Thickness, 1, TPolyLine::MaxThickness);
    line.Length = std::max(0, Length);
    line.CabiningDate = CabiningDate;
    line.HintText = TrimTrailing(HintText);
    line.TypeId = TypeId;
    TNewLineDefaults& defaults = NewLineDefaults();
    defaults.LineColor = line.Color;
    defaults.LineStyle = line.Style;
    defaults.LineThickness = line.Thickness;
    defaults.LineTypeID = line.TypeId;
    OnChanged(map);
}

void ApplyLineColor(TMap& map, TPolyLine& line, std::optional<TColor> chosen)
{
    Checkpoint("PLU.ALCApplyLineColor");
    if (chosen)
        line.Color = *chosen;
    line.SetActiveNode(-1);
    for (const auto& other : map.Lines)
        if (other->Selected)
            other->Color = line.Color;
    NewLineDefaults().LineColor = line.Color;
    OnChanged(map);
}

TLabelCfgValues TLabelCfgValues::Read(const TGrLabel& label)
{
    TLabelCfgValues values;
    values.Text = label.Text;
    values.Font = label.Font;
    values.AutoSize = label.AutoSize;
    values.HAlign = label.HAlign;
    values.VAlign = label.VAlign;
    values.Brush = label.Brush;
    values.BrushColor = label.BrushColor;
    values.Shadow = label.Shadow;
    values.Frame = label.Frame;
    values.FrameColor = label.FrameColor;
    values.FrameThickness = label.FrameThickness;
    return values;
}

void TLabelCfgValues::ApplyTo(TMap& map, TGrLabel& label) const
{
    Checkpoint("GLU.TLCV.ApplyTo");
    label.Text = TrimTrailing(Text);
    label.Font = Font;
    label.AutoSize = AutoSize && !label.Text.isEmpty();
    label.HAlign = static_cast<unsigned char>(std::clamp(HAlign, 0, 2));
    label.VAlign = static_cast<unsigned char>(std::clamp(VAlign, 0, 2));
    label.Brush = Brush;
    label.BrushColor = BrushColor;
    label.Shadow = std::max(0, Shadow);
    label.Frame = Frame || (label.Text.isEmpty() && !Brush);
    label.FrameColor = FrameColor;
    label.FrameThickness = std::clamp(FrameThickness, 1, TGrLabel::MaxFrameThickness);
    label.UpdateAutoSize();
    OnChanged(map);
}

void ApplyLabelFont(TMap& map, TGrLabel& label, const std::optional<TFontSpec>& chosen)
{
    Checkpoint("GLU.ALFApplyLabelFont");
    if (chosen)
        label.Font = *chosen;
    for (const auto& other : map.GrLabels)
        if (other->Selected && other.get() != &label) {
            other->Font = label.Font;
            other->UpdateAutoSize();
        }
    label.UpdateAutoSize();
    OnChanged(map);
}

TFontSpec FontFromDialog(TFontSpec base, const QFont& chosen)
{
    base.Name = chosen.family();
    if (chosen.pointSize() > 0)
        base.Size = chosen.pointSize();
    base.Bold = chosen.bold();
    base.Italic = chosen.italic();
    base.Underline = chosen.underline();
    base.StrikeOut = chosen.strikeOut();
    return base;
}

} // namespace corvix
