#pragma once

#include "core/colors.h"
#include "core/hintdata.h"
#include "map/grobject.h"
#include "map/objectlist.h"

#include <QDate>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace corvix {

class TMyIniFile;
class TDevice;
class TLineTypes;

// A vertex of a line.
struct TNode {
    int X = 0;
    int Y = 0;
    bool Selected = false;             // drawn with a handle
    bool Linked = false;               // follows the devices being dragged
    TDevice* AttachedDevice = nullptr; // the device whose picture it lies on

    // The handle square (X - 3, Y - 3)..(X + 3, Y + 3), edges included.
    QRect GetRect() const { return QRect(X - 3, Y - 3, 7, 7); }
};
using TNodes = std::vector<TNode>;

// Segment test: P lies within 3 pixels of the line through A and B and no
// more than 2 pixels beyond either end.  Never true for A == B.
bool VectorInPos(QPointF a, QPointF b, QPointF p);

// A connection drawn as a polyline through two or more nodes.
class TPolyLine : public TGrObject {
public:
    static constexpr int MaxThickness = 65535;

    TPolyLine(); // colour, style, thickness and type from NewLineDefaults()

    int ActiveNode = -1; // node edited alone; -1 the whole line
    TColor Color;
    int Style;     // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    int Thickness; // >= 1
    QString HintText;
    int TypeId;
    int Length = 0;
    TNodes Nodes;
    QString CabiningDate; // "yyyy-mm-dd" or empty

    // TGrObject
    void SetSelected(bool value) override;
    void SetLeft(int) override {}
    void SetTop(int) override {}
    int GetLeft() const override;
    int GetTop() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    void Assign(const TGrObject& source) override;
    std::unique_ptr<TGrObject> NewCopy() const override;
    void Move(int dx, int dy) override;
    void OnSelect(int left, int top, int right, int bottom, bool toggle) override;
    bool CanAlign() const override { return false; }
    void AlignCenterHor(int, TLines*) override {}
    void AlignCenterVert(int, TLines*) override {}
    void AlignTop(int, TLines*) override {}
    void AlignBottom(int, TLines*) override {}
    void AlignLeft(int, TLines*) override {}
    void AlignRight(int, TLines*) override {}
    QRect BoundingRect() const; // nodes' bounding box, one pass

    void AddNode(int x, int y);
    void InsertNode(int i, int x, int y);
    // True when the line still has at least 2 nodes.
    bool DeleteNode(int i);
    void SetActiveNode(int i);
    // The last selected node whose handle holds the point (selected lines
    // only), else -1.
    int ProcessFindSelected(int x, int y) const;
    // The first segment hit by the point, else -1.
    int LineInPos(int x, int y) const;
    // Add Node: at the click point after a hit segment, else at the middle
    // of the found node's segment (or the last one).  Returns the index.
    int InsertNodeAtHit(int foundSegment, QPoint clickPoint, int foundNode);

    // Only segments that can reach the painter's visible area are drawn.
    // A colour other than clNone replaces Color (printing in one colour).
    void PaintTo(QPainter& painter, int dx, int dy, TColor colorOverride = clNone) const;
    // Handles of selected nodes with the caller's pen and brush.
    void PaintRectsTo(QPainter& painter, int dx, int dy) const;

    THintData GetFullHintData(const TLineTypes& types) const;
    QString GetFullHint(const TLineTypes& types) const;
    QString GetFullHint() const;

    // The keys of one "Line" + n section, in file order.  Load keeps at
    // most MaxNodes nodes.
    void Save(TMyIniFile& ini) const;
    void Load(const TMyIniFile& ini);
    static constexpr qsizetype MaxNodes = 1'000'000;
};

class TLines : public TObjectList<TPolyLine> {};

// Cabling dates: "yyyy-mm-dd".  A text of another length, or an invalid
// date, reads as today; a part that is no number takes today's part.
QDate ParseCabiningDate(const QString& text, const QDate& today);
QString CabiningDateToStr(const QDate& date);

} // namespace corvix
