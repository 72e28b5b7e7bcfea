#pragma once

#include "notify/notificationini.h"
#include "notify/notifylog.h"
#include "notify/rulelist.h"

namespace corvix {

// The notification module as the program holds it: the settings of
// "Notification.ini", the rule list and the notification log, created at
// start and saved at the end.  Main thread only.
class TNotificationModule {
public:
    explicit TNotificationModule(TNotifications::TScopeSource scope = &TRuleScope::Program);

    // Start (before any map is monitored): the file's settings and rules,
    // then the log file.  The mail section goes through email.
    void Init(const TEMailSectionIo& email = {});
    // Writes "Notification.ini" (rules, settings, mail section).
    bool Save();
    // After a map was loaded or selected, undo, redo, paste and the list
    // dialog: the devices' and types' rule lists anew.
    void LinkNotifications() { rules_.LinkNotifications(); }
    // One notification batch of log lines, with the current settings.
    void DoLog(QStringList batch);

    TNotificationConfig& Config() { return config_; }
    TNotifications& Rules() { return rules_; }
    TNotificationLog& Log() { return log_; }
    TLogSettings LogSettings() const;

private:
    TNotificationConfig config_;
    TNotifications rules_;
    TNotificationLog log_;
    TEMailSectionIo email_;
};

} // namespace corvix
