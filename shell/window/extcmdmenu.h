#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace corvix {

class TDevice;
class TTamrixMainForm;

// The external commands in the device popup menu.  For the device the menu
// is opened on, the commands assigned to its type are listed in list order,
// at the top of the menu or, with "MenuForExtCmds", in the "External
// Commands" submenu that ends with "Configure...".  A chosen command asks
// for its own placeholders once and starts for every selected device of its
// types; the status bar says "Executing..." meanwhile.
class TExtCmdMenu : public QObject {
    Q_OBJECT
public:
    TExtCmdMenu(TTamrixMainForm& form, QMenu& popup, std::function<TDevice*()> target);

    // The command a double click runs ("OnDoubleClickAction" 0): the one
    // named by the device type's ExtCmd, else the first listed; -1: none.
    int DefaultCommand(const TDevice& device) const;
    // Runs the command at this position of the command list.
    bool Run(int index);

private:
    void Rebuild();

    TTamrixMainForm& form_;
    QMenu& popup_;
    std::function<TDevice*()> target_;
    QMenu* submenu_ = nullptr;
    QAction* submenuAction_ = nullptr;
    QAction* separator_ = nullptr;
    std::vector<QAction*> items_; // the commands' items of the last popup
};

} // namespace corvix
