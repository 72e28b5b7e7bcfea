#include "map/grlabel.h"

#include "core/checkpoint.h"
#include "core/inifile.h"
#include "map/geometry.h"
#include "map/inireading.h"

#include <QFontMetrics>
#include <QPainter>

namespace corvix {

namespace {

constexpr qsizetype MaxDrawnLineLength = 2000;

} // namespace

void TGrLabel::Assign(const TGrObject& source)
{
    if (const auto* l = dynamic_cast<const TGrLabel*>(&source); l && l != this) {
        Left = l->Left;
        Top = l->Top;
        Width = l->Width;
        Height = l->Height;
        Text = l->Text;
        Font = l->Font;
        AutoSize = l->AutoSize;
        HAlign = l->HAlign;
        VAlign = l->VAlign;
        Brush = l->Brush;
        BrushColor = l->BrushColor;
        Shadow = l->Shadow;
        Frame = l->Frame;
        FrameColor = l->FrameColor;
        FrameThickness = l->FrameThickness;
    }
    TGrObject::Assign(source);
}

std::unique_ptr<TGrObject> TGrLabel::NewCopy() const
{
    auto copy = std::make_unique<TGrLabel>();
    copy->Assign(*this);
    return copy;
}

void TGrLabel::Move(int dx, int dy)
{
    Left += dx;
    Top += dy;
}

void TGrLabel::OnSelect(int left, int top, int right, int bottom, bool toggle)
{
    const bool inside = Left >= left && Top >= top && Left + Width <= right && Top + Height <= bottom;
    if (!toggle)
        SetSelected(inside);
    else if (inside)
        SetSelected(!Selected);
}

const TGrLabel::TTextMetrics& TGrLabel::Metrics() const
{
    if (metrics_.Valid && metrics_.Text == Text && metrics_.Font == Font)
        return metrics_;
    const QFontMetrics fm(Font.ToQFont());
    metrics_.Text = Text;
    metrics_.Font = Font;
    metrics_.Lines = SplitLines(Text);
    metrics_.LineHeight = fm.height();
    metrics_.TextHeight =
        static_cast<int>(std::min<qint64>(qint64(metrics_.Lines.size()) * metrics_.LineHeight, MaxCoord));
    metrics_.Widest = 0;
    for (const QString& line : metrics_.Lines)
        metrics_.Widest = std::max(metrics_.Widest, fm.horizontalAdvance(line.left(MaxDrawnLineLength)));
    metrics_.Valid = true;
    return metrics_;
}

void TGrLabel::UpdateAutoSize()
{
    if (!AutoSize)
        return;
    const TTextMetrics& block = Metrics();
    Width = std::min(FrameThickness / 2 + block.Widest + 12, MaxCoord);
    Height = std::min(FrameThickness / 2 + block.TextHeight + 12, MaxCoord);
}

void TGrLabel::PaintTo(QPainter& painter, int dx, int dy)
{
    UpdateAutoSize();
    const TTextMetrics& block = Metrics();
    const QFont font = Font.ToQFont();
    const QRect visible = VisibleMapRect(painter, dx, dy);
    const int shadow = Brush ? Shadow : 0;
    const int reach = FrameThickness / 2 + 1;
    if (!QRect(Left - reach, Top - reach, Width + shadow + 2 * reach, Height + shadow + 2 * reach).intersects(visible))
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect box(Left + dx, Top + dy, Width, Height); // right and bottom edge excluded
    if (Brush && Shadow > 0)
        painter.fillRect(box.translated(Shadow, Shadow), Qt::black);
    if (Brush)
        painter.fillRect(box, ToQColor(BrushColor));
    if (Frame) {
        QPen pen(ToQColor(FrameColor));
        pen.setWidth(FrameThickness);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // QPainter's outline covers one pixel more than the box: shrink it.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }

    painter.setFont(font);
    painter.setPen(ToQColor(Font.Color));
    if (Brush) {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(ToQColor(BrushColor));
    } else {
        painter.setBackgroundMode(Qt::TransparentMode);
    }
    const int half = FrameThickness / 2;
    int y = Top;
    switch (VAlign) {
    case 1: y += (Height - block.TextHeight) / 2; break;
    case 2: y += Height - half - block.TextHeight - 6; break;
    default: y += half + 6; break;
    }
    const QFontMetrics metrics(font);
    for (const QString& full : block.Lines) {
        if (y > visible.bottom())
            break;
        if (y + block.LineHeight >= visible.top() && !full.isEmpty()) {
            const QString line = full.left(MaxDrawnLineLength);
            const int width = metrics.horizontalAdvance(line);
            int x = Left;
            switch (HAlign) {
            case 0: x += half + 6; break;
            case 2: x += Width - half - width - 6; break;
            default: x += (Width - width) / 2; break;
            }
            painter.drawText(QRect(x + dx, y + dy, std::max(width, 1), block.LineHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, line);
        }
        y += block.LineHeight;
    }
    painter.restore();
}

void TGrLabel::PaintRectsTo(QPainter& painter, int dx, int dy) const
{
    if (!Selected)
        return;
    painter.save();
    painter.setBrush(AutoSize ? QColor(0, 255, 255) : QColor(255, 255, 0));
    for (int corner = 1; corner <= 4; ++corner)
        painter.drawRect(GetRect(corner).translated(dx, dy).adjusted(0, 0, -1, -1)); // 7 x 7 with the outline
    painter.restore();
}

QPoint TGrLabel::CornerPoint(int corner) const
{
    switch (corner) {
    case 2: return QPoint(Left + Width, Top);
    case 3: return QPoint(Left + Width, Top + Height);
    case 4: return QPoint(Left, Top + Height);
    default: return QPoint(Left, Top);
    }
}

QRect TGrLabel::GetRect(int corner) const
{
    const QPoint p = CornerPoint(corner);
    return QRect(p.x() - 3, p.y() - 3, 7, 7);
}

int TGrLabel::ProcessFindSelectedNode(int x, int y) const
{
    if (!Selected)
        return 0;
    for (int corner = 1; corner <= 4; ++corner)
        if (GetRect(corner).contains(x, y))
            return corner;
    return 0;
}

bool TGrLabel::ProcessFindSelectedWhole(int x, int y) const
{
    const int right = Left + Width;
    const int bottom = Top + Height;
    if (AutoSize)
        return x >= Left && x <= right && y >= Top && y <= bottom;
    const bool alongVertical = y >= Top - 2 && y <= bottom + 2;
    const bool alongHorizontal = x >= Left - 2 && x <= right + 2;
    return (alongVertical && (std::abs(x - Left) <= 2 || std::abs(x - right) <= 2)) ||
           (alongHorizontal && (std::abs(y - Top) <= 2 || std::abs(y - bottom) <= 2));
}

bool TGrLabel::NodeInRectExist(const QRect& rect) const
{
    if (!Selected)
        return false;
    for (int corner = 1; corner <= 4; ++corner)
        if (rect.contains(CornerPoint(corner)))
            return true;
    return false;
}

void TGrLabel::OnNodeNoved(int corner, int dx, int dy)
{
    if (AutoSize) {
        Move(dx, dy);
        return;
    }
    switch (corner) {
    case 1:
        Left += dx;
        Top += dy;
        Width -= dx;
        Height -= dy;
        break;
    case 2:
        Width += dx;
        Top += dy;
        Height -= dy;
        break;
    case 3:
        Width += dx;
        Height += dy;
        break;
    case 4:
        Left += dx;
        Width -= dx;
        Height += dy;
        break;
    default: break;
    }
    Width = std::max(Width, MinSize);
    Height = std::max(Height, MinSize);
}

void TGrLabel::Save(TMyIniFile& ini) const
{
    Checkpoint("GLU.TGL.Save");
    ini.WriteText(QStringLiteral("Text"), Text);
    ini.WriteFont(QStringLiteral("Font"), Font);
    ini.WriteBoolDef(QStringLiteral("AutoSize"), AutoSize, true);
    ini.WriteIntegerDef(QStringLiteral("HAlign"), HAlign, 1);
    ini.WriteIntegerDef(QStringLiteral("VAlign"), VAlign, 0);
    ini.WriteInteger(QStringLiteral("Left"), Left);
    ini.WriteInteger(QStringLiteral("Top"), Top);
    if (!AutoSize) {
        ini.WriteInteger(QStringLiteral("Width"), Width);
        ini.WriteInteger(QStringLiteral("Height"), Height);
    }
    ini.WriteBoolDef(QStringLiteral("Brush"), Brush, true);
    if (Brush) {
        ini.WriteColor(QStringLiteral("BrushColor"), BrushColor);
        ini.WriteIntegerDef(QStringLiteral("Shadow"), Shadow, 0);
    }
    ini.WriteBoolDef(QStringLiteral("Frame"), Frame, true);
    if (Frame) {
        ini.WriteColor(QStringLiteral("FrameColor"), FrameColor);
        ini.WriteIntegerDef(QStringLiteral("Thickness"), FrameThickness, 1);
    }
}

void TGrLabel::Load(const TMyIniFile& ini)
{
    Checkpoint("GLU.TGL.Load");
    Text = ini.ReadText(QStringLiteral("Text"), Text);
    // A font text that leaves no usable font keeps the current one.
    TFontSpec font = Font;
    ini.ReadFont(QStringLiteral("Font"), font);
    if (!font.Name.trimmed().isEmpty() && font.Size > 0)
        Font = font;
    AutoSize = ini.ReadBool(QStringLiteral("AutoSize"), AutoSize);
    HAlign = static_cast<unsigned char>(ReadIntegerClamped(ini, QStringLiteral("HAlign"), HAlign, 0, 2));
    VAlign = static_cast<unsigned char>(ReadIntegerClamped(ini, QStringLiteral("VAlign"), VAlign, 0, 2));
    Left = ClampCoord(ini.ReadInteger(QStringLiteral("Left"), 10));
    Top = ClampCoord(ini.ReadInteger(QStringLiteral("Top"), 10));
    if (!AutoSize) {
        Width = ClampSize(ini.ReadInteger(QStringLiteral("Width"), 10), 1);
        Height = ClampSize(ini.ReadInteger(QStringLiteral("Height"), 10), 1);
    }
    Brush = ini.ReadBool(QStringLiteral("Brush"), Brush);
    BrushColor = ReadColorOrDefault(ini, QStringLiteral("BrushColor"), BrushColor);
    Shadow = ReadIntegerClamped(ini, QStringLiteral("Shadow"), Shadow, 0, MaxCoord);
    Frame = ini.ReadBool(QStringLiteral("Frame"), Frame);
    FrameColor = ReadColorOrDefault(ini, QStringLiteral("FrameColor"), FrameColor);
    FrameThickness = ReadIntegerClamped(ini, QStringLiteral("Thickness"), FrameThickness, 1, MaxFrameThickness);
}

} // namespace corvix
