#include "shell/window/trayicons.h"

#include <QPainter>
#include <QPixmap>

namespace corvix::TrayIcons {
namespace {

QPixmap Draw(int size, const QColor& disc)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(disc.darker(160), 1.5));
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    painter.setPen(QPen(Qt::white, 2));
    const QPointF top(16, 9), left(9, 22), right(23, 22);
    painter.drawLine(top, left);
    painter.drawLine(top, right);
    painter.drawLine(left, right);
    painter.setPen(QPen(QColor(20, 40, 60), 1));
    painter.setBrush(Qt::white);
    for (const QPointF& p : {top, left, right})
        painter.drawRect(QRectF(p.x() - 4, p.y() - 3, 8, 6));
    return pixmap;
}

QIcon Make(const QColor& disc)
{
    QIcon icon;
    for (int size : {16, 22, 32, 48})
        icon.addPixmap(Draw(size, disc));
    return icon;
}

} // namespace

QIcon Main(bool paused) { return Make(paused ? QColor(128, 128, 128) : QColor(30, 150, 70)); }
QIcon Pinging(bool paused) { return Make(paused ? QColor(160, 160, 100) : QColor(220, 180, 20)); }

} // namespace corvix::TrayIcons
