#include "mapview/hintcontroller.h"

#include "core/hintdata.h"
#include "mapview/hintballoon.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace corvix {

QString PlainToolTip(const QString& text) { return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal); }

THintController::THintController(QWidget* widget, THintAt hintAt, QObject* parent)
    : QObject(parent), widget_(widget), hintAt_(std::move(hintAt))
{
    timer_.setSingleShot(true);
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &THintController::Show);
    widget_->setMouseTracking(true); // moves without a button pressed
    widget_->installEventFilter(this);
}

THintController::~THintController() = default;

void THintController::Hide()
{
    timer_.stop();
    if (balloon_)
        balloon_->HideHint();
    if (!shown_.isEmpty() && !IsRichHint(shown_))
        QToolTip::hideText();
    shown_.clear();
}

void THintController::SetEnabled(bool on)
{
    enabled_ = on;
    if (!on)
        Hide();
}

void THintController::Show()
{
    if (!enabled_)
        return;
    const QString text = hintAt_ ? hintAt_(pos_) : QString();
    if (text.isEmpty() || !widget_->isVisible())
        return;
    const QPoint global = widget_->mapToGlobal(pos_);
    if (IsRichHint(text)) {
        if (!balloon_)
            balloon_ = std::make_unique<THintBalloon>();
        balloon_->ShowHint(text, global);
    } else {
        QToolTip::showText(global, PlainToolTip(text), widget_);
    }
    shown_ = text;
}

bool THintController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        pos_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A shown hint stays while the mouse is over the same thing.
        if (!shown_.isEmpty() && hintAt_ && hintAt_(pos_) == shown_)
            break;
        Hide();
        if (!static_cast<QMouseEvent*>(event)->buttons())
            timer_.start();
        break;
    }
    case QEvent::Leave:
        // A balloon with links stays so that the mouse can reach them.
        if (!(balloon_ && balloon_->isVisible() && balloon_->HasLinks()))
            Hide();
        timer_.stop();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::Hide:
        Hide();
        break;
    case QEvent::ToolTip:
        return true; // the widget's hints are shown here, not as Qt's tool tips
    default: break;
    }
    return false;
}

} // namespace corvix
