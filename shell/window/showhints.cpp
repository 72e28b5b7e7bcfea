#include "shell/window/showhints.h"

#include "core/checkpoint.h"
#include "mapview/hintcontroller.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QToolTip>

namespace corvix {

TShowHints::TShowHints(QMainWindow& window, THintController* mapHints) : QObject(&window), mapHints_(mapHints)
{
    action_ = new QAction(QStringLiteral("Show &Hints"), &window);
    action_->setObjectName(QStringLiteral("actShowHints"));
    action_->setStatusTip(QStringLiteral("Shows or hides the hints"));
    action_->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    action_->setCheckable(true);
    action_->setChecked(true);
    window.addAction(action_);
    connect(action_, &QAction::toggled, this, [this](bool on) {
        Checkpoint("M.TTMF.actShowHintsExecute");
        SetHintsShown(on);
    });
    qApp->installEventFilter(this);
}

TShowHints::~TShowHints()
{
    qApp->removeEventFilter(this);
}

bool TShowHints::HintsShown() const { return action_->isChecked(); }

void TShowHints::SetHintsShown(bool on)
{
    if (action_->isChecked() != on) {
        action_->setChecked(on); // toggled() comes back here
        return;
    }
    if (mapHints_)
        mapHints_->SetEnabled(on);
    if (!on)
        QToolTip::hideText();
}

bool TShowHints::eventFilter(QObject* watched, QEvent* event)
{
    // Qt asks each widget for its tool tip with this event; unanswered, no
    // tool tip shows.
    if (event->type() == QEvent::ToolTip && !HintsShown())
        return true;
    return QObject::eventFilter(watched, event);
}

TShowHints* AddShowHintsCommand(QMainWindow& window, QMenu& view, THintController* mapHints)
{
    auto* command = new TShowHints(window, mapHints);
    view.addAction(command->Action());
    return command;
}

} // namespace corvix
