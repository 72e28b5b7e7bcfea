#include "shell/window/windowsonscreen.h"

#include <QApplication>
#include <QWidget>

namespace corvix {

QPoint PositionBackOnScreen(const QRect& frame)
{
    constexpr int Visible = 50;
    constexpr int HighestTop = -16;
    QPoint position = frame.topLeft();
    if (frame.x() + frame.width() < Visible)
        position.setX(Visible - frame.width());
    if (frame.y() < HighestTop)
        position.setY(HighestTop);
    return position;
}

void PullWindowsBackOnScreen(const QWidget* except)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == except || !window->isVisible() || window->isMinimized() || window->isMaximized())
            continue;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
            continue;
        const QRect frame = window->frameGeometry();
        const QPoint position = PositionBackOnScreen(frame);
        if (position != frame.topLeft())
            window->move(position); // move() places the frame, as frameGeometry() reports it
    }
}

} // namespace corvix
