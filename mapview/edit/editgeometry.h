#pragma once

#include <QPoint>

namespace corvix {

// The step of the editing grid in map pixels.
constexpr int GridStep = 10;

// The nearest grid line; a value half-way between two lines goes to the
// upper one (5 -> 10, 14 -> 10, 15 -> 20).  Negative values round the same
// way about the lower grid line below them (-5 -> 0, -6 -> -10, -15 -> -10).
constexpr int RoundToGrid(int value)
{
    // Floor division: the grid line at or below the value, for either sign.
    int low = value / GridStep * GridStep;
    if (low > value)
        low -= GridStep;
    const int high = low + GridStep;
    return value - low < high - value ? low : high;
}

// A press must be left by more than this many pixels (squared distance)
// before a drag or a pan starts.
constexpr int DragThresholdSquared = 25;

inline bool BeyondDragThreshold(QPoint from, QPoint to)
{
    const QPoint d = to - from;
    return d.x() * d.x() + d.y() * d.y() > DragThresholdSquared;
}

// Shift while dragging: the pointer is kept on the axis of the larger
// offset from the press point.
inline QPoint LockToAxis(QPoint pointer, QPoint press)
{
    const QPoint total = pointer - press;
    if (qAbs(total.y()) < qAbs(total.x()))
        return QPoint(pointer.x(), press.y());
    return QPoint(press.x(), pointer.y());
}

// Page Up / Page Down use the vertical bar when it is visible and no
// modifier is held, or when it is hidden and a modifier is held.
constexpr bool PageScrollsVertically(bool verticalBarVisible, bool modifierHeld)
{
    return verticalBarVisible != modifierHeld;
}

// How far the view scrolls towards a pointer outside the visible area
// while dragging or rubber-banding (each axis on its own).
constexpr int AutoScrollStep = 20;
inline QPoint AutoScrollDelta(QPoint pointer, int visibleLeft, int visibleTop, int visibleRight, int visibleBottom)
{
    int dx = 0, dy = 0;
    if (pointer.x() < visibleLeft)
        dx = -AutoScrollStep;
    else if (pointer.x() > visibleRight)
        dx = AutoScrollStep;
    if (pointer.y() < visibleTop)
        dy = -AutoScrollStep;
    else if (pointer.y() > visibleBottom)
        dy = AutoScrollStep;
    return QPoint(dx, dy);
}

} // namespace corvix
