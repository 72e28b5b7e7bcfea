#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

namespace corvix::test {

// Answers the modal dialogs a command opens, in order: each step waits for
// a modal dialog of its type on top (a nested one included) and is run once
// on it.  Steps not reached are left in Missed().
class ModalScript {
public:
    ModalScript()
    {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start();
        // A script that went wrong must not leave the test waiting forever.
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, [this] {
            steps_.clear();
            poll_.disconnect();
            QObject::connect(&poll_, &QTimer::timeout, [] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
        });
        deadline_.start(20000);
    }

    template <typename Dialog>
    void On(std::function<void(Dialog&)> step)
    {
        steps_.push_back({[](QWidget* top) { return qobject_cast<Dialog*>(top) != nullptr; },
                          [step](QWidget* top) { step(*qobject_cast<Dialog*>(top)); }});
    }

    int Missed() const { return int(steps_.size()); }

private:
    struct Step {
        std::function<bool(QWidget*)> Matches;
        std::function<void(QWidget*)> Run;
    };

    void Poll()
    {
        QWidget* top = QApplication::activeModalWidget();
        if (!top || steps_.empty() || pending_ || !steps_.front().Matches(top))
            return;
        // The step runs from a fresh call, not inside this timer's handler,
        // so that a dialog it opens is served by the next steps.
        pending_ = true;
        QTimer::singleShot(0, top, [this, top = QPointer<QWidget>(top)] {
            pending_ = false;
            if (!top || steps_.empty() || !steps_.front().Matches(top))
                return;
            Step step = std::move(steps_.front());
            steps_.pop_front();
            step.Run(top);
        });
    }

    QTimer poll_;
    QTimer deadline_;
    std::deque<Step> steps_;
    bool pending_ = false;
};

} // namespace corvix::test
