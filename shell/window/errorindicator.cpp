#include "shell/window/errorindicator.h"

#include "core/strholder.h"

#include <QMouseEvent>
#include <QTimer>

namespace corvix {

TErrorIndicator::TErrorIndicator(QWidget* parent) : QLabel(parent), blink_(new QTimer(this))
{
    setObjectName(QStringLiteral("gifError"));
    setText(QStringLiteral("!"));
    setAlignment(Qt::AlignCenter);
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(GetItem(QStringLiteral("SomeErrorsOccured")).toHtmlEscaped(),
                                                    GetItem(QStringLiteral("MoreInformation")).toHtmlEscaped()));
    setStatusTip(GetItem(QStringLiteral("MoreInformation")));
    blink_->setInterval(500);
    connect(blink_, &QTimer::timeout, this, [this] {
        bright_ = !bright_;
        setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; border-radius: 11px; background: %1; }")
                          .arg(bright_ ? QStringLiteral("#e02020") : QStringLiteral("#801010")));
    });
    setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; border-radius: 11px; background: #e02020; }"));
    hide();
}

void TErrorIndicator::ShowIndicator()
{
    show();
    raise();
    blink_->start();
}

void TErrorIndicator::HideIndicator()
{
    blink_->stop();
    hide();
}

void TErrorIndicator::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT Clicked();
}

} // namespace corvix
