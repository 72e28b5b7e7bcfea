#pragma once

#include "core/colors.h"
#include "core/fontspec.h"
#include "map/grobject.h"
#include "map/objectlist.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;

namespace corvix {

class TMyIniFile;

// A rectangle on the map with optional text, fill, shadow and frame.
// Auto-sized labels hug their text; fixed-size ones are areas picked only
// by their border.
class TGrLabel : public TGrObject {
public:
    static constexpr int MinSize = 10;
    static constexpr int MaxFrameThickness = 100;

    int Left = 10, Top = 10;
    int Width = 10, Height = 10;
    QString Text; // lines separated by CR LF
    TFontSpec Font;
    bool AutoSize = true;
    unsigned char HAlign = 1; // 0 left, 1 centre, 2 right
    unsigned char VAlign = 0; // 0 top, 1 centre, 2 bottom
    bool Brush = true;
    TColor BrushColor = clAqua;
    int Shadow = 0;
    bool Frame = true;
    TColor FrameColor = clBlack;
    int FrameThickness = 1;

    // TGrObject
    void SetLeft(int x) override { Left = x; }
    void SetTop(int y) override { Top = y; }
    int GetWidth() const override { return Width; }
    int GetHeight() const override { return Height; }
    int GetLeft() const override { return Left; }
    int GetTop() const override { return Top; }
    void Assign(const TGrObject& source) override;
    std::unique_ptr<TGrObject> NewCopy() const override;
    void Move(int dx, int dy) override;
    void OnSelect(int left, int top, int right, int bottom, bool toggle) override;
    void AlignCenterHor(int x, TLines*) override { Left = x - Width / 2; }
    void AlignCenterVert(int y, TLines*) override { Top = y - Height / 2; }
    void AlignTop(int y, TLines*) override { Top = y; }
    void AlignBottom(int y, TLines*) override { Top = y - Height; }
    void AlignLeft(int x, TLines*) override { Left = x; }
    void AlignRight(int x, TLines*) override { Left = x - Width; }

    // With AutoSize: Width and Height from the text in Font (PaintTo also
    // does this on every paint).
    void UpdateAutoSize();
    void PaintTo(QPainter& painter, int dx, int dy);
    // Selected only: corner squares, aqua when auto-sized, yellow otherwise,
    // with the caller's pen.
    void PaintRectsTo(QPainter& painter, int dx, int dy) const;

    // Corner 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left.
    QPoint CornerPoint(int corner) const;
    QRect GetRect(int corner) const; // corner +- 3, edges included
    // Selected only: the first corner (1..4) whose square holds the point, else 0.
    int ProcessFindSelectedNode(int x, int y) const;
    // Auto-sized: inside the rectangle; fixed-size: on a 2-pixel band around an edge.
    bool ProcessFindSelectedWhole(int x, int y) const;
    bool NodeInRectExist(const QRect& rect) const;
    // Dragging a corner; at least MinSize wide and high afterwards.
    void OnNodeNoved(int corner, int dx, int dy);

    // The keys of one "Label" + n section, in file order.
    void Save(TMyIniFile& ini) const;
    void Load(const TMyIniFile& ini);

private:
    // The measured text, kept while Text and Font stay the same: the map
    // view repaints often and a long text is costly to measure.
    struct TTextMetrics {
        QString Text;
        TFontSpec Font;
        bool Valid = false;
        QStringList Lines;
        int LineHeight = 0;
        int TextHeight = 0;
        int Widest = 0;
    };
    const TTextMetrics& Metrics() const;
    mutable TTextMetrics metrics_;
};

class TGrLabels : public TObjectList<TGrLabel> {};

} // namespace corvix
