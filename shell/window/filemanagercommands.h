#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace corvix {

class TDevice;
class TEditCommands;

// The device commands that open the device's network shares in a file
// manager: "actOpenInTotalCmd" (the two-panel manager) and "actOpenInFAR"
// (the console manager in a terminal).  A manager that is not installed has
// its command hidden; a device without an address for shares (none, or a
// web address) has them disabled.
class TFileManagerCommands : public QObject {
public:
    // `target`: the device a command acts on (the popup's, else the selected one).
    TFileManagerCommands(QWidget& window, std::function<TDevice*()> target);

    // Puts both commands into the device popup after `after`, and brings
    // their visibility and state up to date whenever it opens.
    void AddToDevicePopup(QMenu& popup, QAction* after);
    // The command a double click runs under "OnDoubleClickAction" (3: the
    // two-panel manager, 4: the console one) when it is available for the
    // device, else none.
    QAction* DefaultFor(const TDevice& device) const;
    // Runs a command on that device.
    void Run(QAction* action, const TDevice& device);
    void UpdateState();

    QAction* TwoPanel() const { return twoPanel_; }
    QAction* Console() const { return console_; }

private:
    std::function<TDevice*()> target_;
    QAction* twoPanel_ = nullptr;
    QAction* console_ = nullptr;
};

// Creates the commands on the main window and joins them to the device
// popup (after "&Open") and the double click of the editing commands.
TFileManagerCommands* InstallFileManagerCommands(QWidget& window, TEditCommands& edit);

} // namespace corvix
