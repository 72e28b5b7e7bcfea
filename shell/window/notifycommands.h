#pragma once

#include "notify/ui/notificationform.h"
#include "notify/ui/ruleform.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;

namespace corvix {

class TAppCore;
class TDevice;
class TGroup;
class TTamrixMainForm;

// The main window's notification commands: the notification list
// ("&Notification...", F11) and a rule for the selected device ("When Wakes
// Up...", Ctrl+U; "When Goes Down...", Ctrl+D) and the notification options
// ("Notification &Options...", Ctrl+F11), the log's report and its
// clearing, and the test items of the device popup.  Their dialogs work on the
// application core's notification module.
class TNotifyCommands : public QObject {
    Q_OBJECT
public:
    TNotifyCommands(TTamrixMainForm& form, TAppCore& core);

    QAction* Notification() const { return actNotification_; }
    QAction* WhenWakesUp() const { return actWhenWakesUp_; }
    QAction* WhenGoesDown() const { return actWhenGoesDown_; }
    QAction* CfgNotification() const { return actCfgNotification_; }
    QAction* Report() const { return actReport_; }
    QAction* ClearLogFile() const { return actClearLogFile_; }

    // "Test Wakes Up" / "Test Goes Down": the device's rules fired as if it
    // had just changed; "There are no notifications" when none applies.
    bool TestNotification(TDevice* device, bool wakesUp);
    // "Report...": the notification log as a web page in the private report
    // folder, opened with the desktop's program for HTML pages.
    bool ShowReport();
    // "&Clear Log-File": asks, then deletes the log (refused while written).
    bool ClearLog();
    // How a written report is opened (the desktop's handler by default).
    void SetReportOpener(std::function<void(const QString&)> open) { openReport_ = std::move(open); }

    // The notification options on a page (0 General, 1 Message).
    bool ConfigureNotifications(int page);

    // Opens the list, first creating a rule for the device or type when it
    // has none for the event.  True when the list was closed with OK.
    bool ChangeData(TDevice* device, TGroup* type, bool wakesUp);
    // A rule for the first selected device of the shown map; the map must
    // be saved first (rules name the device by map file and identifier).
    bool WhenDevice(bool wakesUp);

    // The device popup's notification items ("When Wakes Up...", "When Goes
    // Down...", "When any '<type>' wakes up..." and "...goes down..."), for
    // the device target() names; enabled for a device that may carry
    // notifications, the "When any" items only when it has a type.
    void AddToDevicePopup(QMenu& popup, std::function<TDevice*()> target);
    // A rule for the device (the map must be saved first).
    bool ForDevice(TDevice* device, bool wakesUp);

    // A click on a device of the map while the list's "&Change" waits for
    // one: the list opens again with the rule moved to it.  False when
    // nothing waits (the click goes on as usual).
    bool DevicePicked(TDevice& device);
    bool ChangeDevicePending() const { return change_.Pending(); }

    // What the dialogs' buttons open.
    TNotifyDialogHooks Hooks();

private:
    QAction* MakeAction(const char* name, const QString& caption, const QString& hint, const QKeySequence& key);

    TTamrixMainForm& form_;
    TAppCore& core_;
    QAction* actNotification_ = nullptr;
    QAction* actWhenWakesUp_ = nullptr;
    QAction* actWhenGoesDown_ = nullptr;
    QAction* actCfgNotification_ = nullptr;
    QAction* actReport_ = nullptr;
    QAction* actClearLogFile_ = nullptr;
    std::function<void(const QString&)> openReport_;
    TChangeDevice change_;
};

} // namespace corvix
