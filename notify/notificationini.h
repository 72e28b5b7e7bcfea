#pragma once

#include "notify/rules.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace corvix {

class TMyIniFile;
class TNotifications;

// The settings kept in [Config] and [Message] of "Notification.ini".
struct TNotificationConfig {
    // The message window was never placed (hexadecimal EBFFFF).
    static constexpr int NeverPlaced = 15466495;

    static QString DefaultBody()
    {
        return QStringLiteral("%Time\r\n\r\n%Events\r\n\r\n---\r\nCorvix Event Notification Service");
    }

    int DeleteOlderThan = 7; // days
    bool ShowOnWebPage = false;
    QString HTMLFile = QStringLiteral("Notification.htm");
    TRuleDefaults Defaults; // DefaultSendTo, DefaultSoundFile
    bool HideMessage = false;
    int MessageTimeOut = 30; // seconds
    QStringList StdRecipients;
    QString Header = QStringLiteral("You asked to be notified when...");
    QString Body = DefaultBody();
    QString WhenWakesUp = QStringLiteral("%Name (%Address) is up");
    QString ENWhenGoesDown = QStringLiteral("%Name (%Address) is down");
    int MessageLeft = NeverPlaced;
    int MessageTop = NeverPlaced;
};

// The mail server section [EMail], read and written by the mail module on
// the store of "Notification.ini" (empty functions: the section is left
// alone when reading and not written).
struct TEMailSectionIo {
    std::function<void(TMyIniFile&)> Load;
    std::function<void(TMyIniFile&)> Save;
};

// "Notification.ini" in the program folder.
QString NotificationIniFileName();

// Reads the file into config and appends its rules (sections N0, N1, ...
// up to the first one missing) to rules, then sorts the list.  A missing
// file loads nothing and is no error; returns whether the file was read.
bool LoadNotificationConfig(TNotificationConfig& config, TNotifications& rules,
                            const TEMailSectionIo& email = {},
                            const QString& fileName = NotificationIniFileName());

// Writes the whole file anew from config and rules (the file holds the mail
// password: owner-only access, replaced only once completely written).  A
// failure adds one error-list entry and returns false.
bool SaveNotificationConfig(const TNotificationConfig& config, const TNotifications& rules,
                            const TEMailSectionIo& email = {},
                            const QString& fileName = NotificationIniFileName());

// One rule section: the keys of the current section of the store.
void SaveRule(TMyIniFile& ini, const TNotification& rule);
void LoadRule(const TMyIniFile& ini, TNotification& rule);

} // namespace corvix
