#include "map/polyline.h"

#include "core/checkpoint.h"
#include "core/inifile.h"
#include "core/strholder.h"
#include "map/addresses.h"
#include "map/geometry.h"
#include "map/inireading.h"
#include "map/linetype.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

namespace corvix {

bool VectorInPos(QPointF a, QPointF b, QPointF p)
{
    const double d1 = std::hypot(p.x() - a.x(), p.y() - a.y());
    const double d2 = std::hypot(p.x() - b.x(), p.y() - b.y());
    const double length = std::hypot(a.x() - b.x(), a.y() - b.y());
    const double s = (d1 + d2 + length) / 2;
    if (s < 1e-10 || length < 1e-10)
        return false;
    const double q = s * (s - d1) * (s - d2) * (s - length);
    if (q < 0)
        return false;
    if (2 * std::sqrt(q) / length > 3)
        return false;
    return !(d1 - 2 > length || d2 - 2 > length);
}

TPolyLine::TPolyLine()
    : Color(NewLineDefaults().LineColor), Style(NewLineDefaults().LineStyle),
      Thickness(NewLineDefaults().LineThickness), TypeId(NewLineDefaults().LineTypeID)
{
}

void TPolyLine::SetSelected(bool value)
{
    if (value == Selected && ActiveNode == -1)
        return;
    ActiveNode = -1;
    Selected = value;
    for (TNode& node : Nodes)
        node.Selected = value;
}

QRect TPolyLine::BoundingRect() const
{
    if (Nodes.empty())
        return {};
    int left = Nodes.front().X, right = left, top = Nodes.front().Y, bottom = top;
    for (const TNode& n : Nodes) {
        left = std::min(left, n.X);
        right = std::max(right, n.X);
        top = std::min(top, n.Y);
        bottom = std::max(bottom, n.Y);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

int TPolyLine::GetLeft() const { return BoundingRect().left(); }
int TPolyLine::GetTop() const { return BoundingRect().top(); }
int TPolyLine::GetWidth() const
{
    const QRect r = BoundingRect();
    return Nodes.empty() ? 0 : r.right() - r.left();
}
int TPolyLine::GetHeight() const
{
    const QRect r = BoundingRect();
    return Nodes.empty() ? 0 : r.bottom() - r.top();
}

void TPolyLine::Assign(const TGrObject& source)
{
    if (const auto* l = dynamic_cast<const TPolyLine*>(&source); l && l != this) {
        Color = l->Color;
        Style = l->Style;
        Thickness = l->Thickness;
        Length = l->Length;
        CabiningDate = l->CabiningDate;
        HintText = l->HintText;
        TypeId = l->TypeId;
        Nodes.clear();
        Nodes.reserve(l->Nodes.size());
        for (const TNode& n : l->Nodes)
            Nodes.push_back(TNode{n.X, n.Y, n.Selected});
        SetActiveNode(l->ActiveNode);
    }
    TGrObject::Assign(source);
}

std::unique_ptr<TGrObject> TPolyLine::NewCopy() const
{
    auto copy = std::make_unique<TPolyLine>();
    copy->Assign(*this);
    return copy;
}

void TPolyLine::Move(int dx, int dy)
{
    for (TNode& n : Nodes) {
        n.X += dx;
        n.Y += dy;
    }
}

void TPolyLine::OnSelect(int left, int top, int right, int bottom, bool toggle)
{
    const bool inside = std::all_of(Nodes.begin(), Nodes.end(), [&](const TNode& n) {
        return n.X >= left && n.X <= right && n.Y >= top && n.Y <= bottom;
    });
    if (!toggle)
        SetSelected(inside);
    else if (inside)
        SetSelected(!Selected);
}

void TPolyLine::AddNode(int x, int y)
{
    Nodes.push_back(TNode{x, y, Selected});
    SetActiveNode(ActiveNode);
}

void TPolyLine::InsertNode(int i, int x, int y)
{
    i = std::clamp(i, 0, static_cast<int>(Nodes.size()));
    Nodes.insert(Nodes.begin() + i, TNode{x, y, Selected});
    SetActiveNode(ActiveNode >= i ? ActiveNode + 1 : ActiveNode);
}

bool TPolyLine::DeleteNode(int i)
{
    const bool enough = Nodes.size() > 2;
    if (i >= 0 && i < static_cast<int>(Nodes.size()))
        Nodes.erase(Nodes.begin() + i);
    SetActiveNode(-1);
    return enough;
}

void TPolyLine::SetActiveNode(int i)
{
    ActiveNode = i < 0 ? -1 : (i >= static_cast<int>(Nodes.size()) ? 0 : i);
    for (size_t k = 0; k < Nodes.size(); ++k)
        Nodes[k].Selected = (ActiveNode < 0 && Selected) || static_cast<int>(k) == ActiveNode;
}

int TPolyLine::ProcessFindSelected(int x, int y) const
{
    if (!Selected)
        return -1;
    int found = -1;
    for (size_t k = 0; k < Nodes.size(); ++k)
        if (Nodes[k].Selected && Nodes[k].GetRect().contains(x, y))
            found = static_cast<int>(k);
    return found;
}

int TPolyLine::LineInPos(int x, int y) const
{
    for (size_t i = 0; i + 1 < Nodes.size(); ++i)
        if (VectorInPos(QPointF(Nodes[i].X, Nodes[i].Y), QPointF(Nodes[i + 1].X, Nodes[i + 1].Y), QPointF(x, y)))
            return static_cast<int>(i);
    return -1;
}

int TPolyLine::InsertNodeAtHit(int foundSegment, QPoint clickPoint, int foundNode)
{
    const int count = static_cast<int>(Nodes.size());
    if (foundSegment >= 0 && foundSegment < count - 1) {
        InsertNode(foundSegment + 1, clickPoint.x(), clickPoint.y());
        return foundSegment + 1;
    }
    if (count < 2) {
        AddNode(clickPoint.x(), clickPoint.y());
        return count;
    }
    const int k = foundNode < 0 ? count - 2 : std::min(count - 2, foundNode);
    const TNode& a = Nodes[static_cast<size_t>(k)];
    const TNode& b = Nodes[static_cast<size_t>(k) + 1];
    InsertNode(k + 1, (a.X + b.X) / 2, (a.Y + b.Y) / 2);
    return k + 1;
}

namespace {
Qt::PenStyle PenStyle(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}
} // namespace

void TPolyLine::PaintTo(QPainter& painter, int dx, int dy, TColor colorOverride) const
{
    if (Nodes.size() < 2)
        return;
    const int reach = std::clamp(Thickness, 1, MaxThickness) / 2 + 2;
    const QRect visible = VisibleMapRect(painter, dx, dy).adjusted(-reach, -reach, reach, reach);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(ToQColor(colorOverride != clNone ? colorOverride : Color));
    pen.setWidth(std::clamp(Thickness, 1, MaxThickness));
    pen.setStyle(PenStyle(Style));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Runs of consecutive segments that touch the visible area are drawn as
    // one polyline each; the rest of a long line costs one comparison a node.
    QPolygon run;
    auto flush = [&] {
        if (run.size() >= 2)
            painter.drawPolyline(run);
        run.clear();
    };
    for (size_t i = 0; i + 1 < Nodes.size(); ++i) {
        const TNode& a = Nodes[i];
        const TNode& b = Nodes[i + 1];
        const QRect box(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)), QPoint(std::max(a.X, b.X), std::max(a.Y, b.Y)));
        if (!box.intersects(visible)) {
            flush();
            continue;
        }
        if (run.isEmpty())
            run << QPoint(a.X + dx, a.Y + dy);
        run << QPoint(b.X + dx, b.Y + dy);
    }
    flush();
    painter.restore();
}

void TPolyLine::PaintRectsTo(QPainter& painter, int dx, int dy) const
{
    if (!Selected)
        return;
    const QRect visible = VisibleMapRect(painter, dx, dy);
    for (const TNode& n : Nodes)
        if (n.Selected && n.GetRect().intersects(visible))
            painter.drawRect(QRect(n.X - 3 + dx, n.Y - 3 + dy, 6, 6)); // 7 x 7 pixels with the outline
}

THintData TPolyLine::GetFullHintData(const TLineTypes& types) const
{
    THintData hint;
    hint.Text = HintText;
    QStringList status;
    if (const TLineType* type = types.FindByID(TypeId))
        status.append(QStringLiteral("<b>") + GetItem(QStringLiteral("Type")) + QStringLiteral(":</b> ") + type->Name);
    if (Length > 0)
        status.append(QStringLiteral("<b>") + GetItem(QStringLiteral("Length")) + QStringLiteral(":</b> ") +
                      QString::number(Length) + QStringLiteral(" m. "));
    if (!CabiningDate.isEmpty())
        status.append(QStringLiteral("<b>") + GetItem(QStringLiteral("CabiningDate")) + QStringLiteral(":</b> ") +
                      QLocale::system().toString(ParseCabiningDate(CabiningDate, QDate::currentDate()),
                                                 QLocale::ShortFormat));
    hint.Status = status.join(QStringLiteral("\r\n"));
    if (hint.Text.isEmpty()) {
        hint.Text = hint.Status;
        hint.Status.clear();
    }
    return hint;
}

QString TPolyLine::GetFullHint(const TLineTypes& types) const { return GetFullHintData(types).ToText(); }
QString TPolyLine::GetFullHint() const { return GetFullHint(LineTypes()); }

void TPolyLine::Save(TMyIniFile& ini) const
{
    Checkpoint("LU.TPL.Save");
    ini.WriteColor(QStringLiteral("Color"), Color);
    ini.WriteIntegerDef(QStringLiteral("Style"), Style, 0);
    ini.WriteIntegerDef(QStringLiteral("Thickness"), Thickness, 1);
    ini.WriteIntegerDef(QStringLiteral("Length"), Length, 0);
    ini.WriteStringDef(QStringLiteral("CabiningDate"), CabiningDate, QString());
    ini.WriteIntegerDef(QStringLiteral("TypeID"), TypeId, 0);
    std::vector<QPoint> points;
    points.reserve(Nodes.size());
    for (const TNode& n : Nodes)
        points.emplace_back(n.X, n.Y);
    ini.WriteString(QStringLiteral("Nodes"), CoordinatePairsToStr(points));
    ini.WriteText(QStringLiteral("Hint"), HintText);
}

void TPolyLine::Load(const TMyIniFile& ini)
{
    Checkpoint("LU.TPL.Load");
    Color = ReadColorOrDefault(ini, QStringLiteral("Color"), NewLineDefaults().LineColor);
    Style = ini.ReadInteger(QStringLiteral("Style"), 0);
    if (Style < 0 || Style > 4)
        Style = 0;
    Thickness = ReadIntegerClamped(ini, QStringLiteral("Thickness"), 1, 1, MaxThickness);
    Length = ini.ReadInteger(QStringLiteral("Length"), 0);
    const QString date = ini.ReadString(QStringLiteral("CabiningDate"));
    CabiningDate = date.isEmpty() ? QString() : CabiningDateToStr(ParseCabiningDate(date, QDate::currentDate()));
    TypeId = ini.ReadInteger(QStringLiteral("TypeID"), 0);
    Nodes.clear();
    ActiveNode = -1;
    for (const QPoint& p : ScanCoordinatePairs(ini.ReadString(QStringLiteral("Nodes")), MaxNodes))
        Nodes.push_back(TNode{ClampCoord(p.x()), ClampCoord(p.y()), Selected});
    HintText = ini.ReadText(QStringLiteral("Hint"));
}

QDate ParseCabiningDate(const QString& text, const QDate& today)
{
    if (text.size() != 10)
        return today;
    auto part = [&text](int from, int length, int fallback) {
        bool ok = false;
        const int value = text.mid(from, length).toInt(&ok);
        return ok ? value : fallback;
    };
    const QDate date(part(0, 4, today.year()), part(5, 2, today.month()), part(8, 2, today.day()));
    return date.isValid() ? date : today;
}

QString CabiningDateToStr(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace corvix
