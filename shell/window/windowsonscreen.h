#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace corvix {

// Where a window whose frame is `frame` goes so that it can be grabbed
// again: at least 50 pixels of it stay right of the screen's left edge, and
// its top is not above -16 (the title bar stays reachable).  The frame's own
// position when it is within those bounds.
QPoint PositionBackOnScreen(const QRect& frame);

// Every other visible window of the program that is neither minimised nor
// maximised (menus and tool tips aside) is moved back where it can be
// grabbed.  The main window's status timer runs it.
void PullWindowsBackOnScreen(const QWidget* except);

} // namespace corvix
