#include "mapview/errorindicator.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace corvix {

TErrorIndicator::TErrorIndicator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gifError"));
    setFixedSize(Side, Side);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    timer_.setInterval(PhaseMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        phase_ = (phase_ + 1) % Phases;
        update();
    });
    hide();
}

void TErrorIndicator::ShowIndicator()
{
    show();
    raise();
    timer_.start();
}

void TErrorIndicator::HideIndicator()
{
    timer_.stop();
    phase_ = 0;
    hide();
}

void TErrorIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A red disc whose glow pulses, with a white exclamation mark.
    const double glow = 0.5 + 0.5 * std::cos(phase_ * 2 * M_PI / Phases);
    const QColor outer(255, int(80 + 120 * glow), 0);
    painter.setPen(QPen(outer, 2));
    painter.setBrush(QColor(200, 0, 0));
    painter.drawEllipse(QRectF(1.5, 1.5, Side - 3, Side - 3));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(Side / 2.0 - 1.5, 4.5, 3, 7.5), 1.2, 1.2);
    painter.drawEllipse(QRectF(Side / 2.0 - 1.6, 13.5, 3.2, 3.2));
}

void TErrorIndicator::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT Clicked();
}

} // namespace corvix
