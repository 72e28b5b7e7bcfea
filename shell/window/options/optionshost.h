#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace corvix {

// The outcome of a request of the options dialog, with the text for the user.
struct TOptionsOutcome {
    bool Ok = false;
    QString Message;
};

// What the options dialog asks of the program that shows it, beyond the
// settings it edits: the Service page's install, uninstall and status.  The
// main window passes its own; a dialog without one (made only for its
// texts) has the Service buttons disabled.
class IOptionsHost {
public:
    virtual ~IOptionsHost() = default;
    virtual TOptionsOutcome InstallService() = 0;
    virtual TOptionsOutcome UninstallService() = 0;
    // The service manager's report on the program's service.
    virtual TOptionsOutcome ServiceStatus() = 0;

    // The notification settings the E-Mail page edits beside the mail
    // server: the standard recipients.  A program without notifications
    // has none and keeps none.
    virtual QStringList StdRecipients() { return {}; }
    virtual void SetStdRecipients(const QStringList& recipients) { static_cast<void>(recipients); }
    // After OK: writes Notification.ini (mail server and recipients).
    virtual void SaveNotificationSettings() {}
    // OK of the dialog while the program forbids changes: the password
    // prompt; false keeps the dialog open.
    virtual bool CheckCanClose(QWidget* parent) { return true; }
    // Why "MetricsListen" cannot be served as written; empty when it can
    // (or when the program has no metrics endpoint).
    virtual QString MetricsListenError(const QString& setting) { return {}; }
};

} // namespace corvix
