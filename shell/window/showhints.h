#pragma once

#include <QObject>

class QAction;
class QEvent;
class QMainWindow;
class QMenu;

namespace corvix {

class THintController;

// "Show &Hints" (Ctrl+H): every hint of the program on or off.  While off,
// the tool tips of all windows are swallowed before Qt shows them and the
// map view's hint controller shows nothing.  The switch lives as long as
// the main window; the program starts with hints on.
class TShowHints : public QObject {
    Q_OBJECT
public:
    TShowHints(QMainWindow& window, THintController* mapHints);
    ~TShowHints() override;

    QAction* Action() const { return action_; }
    bool HintsShown() const;
    void SetHintsShown(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* action_ = nullptr;
    THintController* mapHints_;
};

// Creates the command and puts it into the View menu.
TShowHints* AddShowHintsCommand(QMainWindow& window, QMenu& view, THintController* mapHints);

} // namespace corvix
