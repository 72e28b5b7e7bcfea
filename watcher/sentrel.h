#pragma once

#include "watcher/sambatools.h"
#include "watcher/sentreloptions.h"
#include "watcher/watchmodel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace corvix {

class IClock;
class IClockTimer;

// Why the connections of another computer are not shown: the watcher reads
// the Samba server of this computer only (smbstatus has no remote mode).
QString RemoteWatchUnavailable(const QString& computer);

// The shared-files watcher: refreshes the list of remote users every
// RefreshRate milliseconds, keeps the history ("Sentrel.log") and the options
// ("Sentrel.ini"), runs the kick rules and tells of new connections.  No
// display: the window and the notifications listen to its signals.
class TSentrel : public QObject {
    Q_OBJECT
public:
    // source null: Samba's own tools.
    explicit TSentrel(IClock& clock, std::unique_ptr<ISambaSource> source = nullptr, QObject* parent = nullptr);
    ~TSentrel() override;

    // Loads the options and the history and arms the refresh timer.
    void Init();
    // Saves the history and the options; the timer stops.
    void Release();

    TSentrelOptions& Options() { return options_; }
    // After the options changed: new refresh rate, new configuration.
    void ApplyOptions();
    bool SaveOptions() const { return options_.Save(); }

    const TWatchConnections& Current() const { return current_; }
    const TWatchConnections& History() const { return history_; }
    void ClearHistory();
    void TrimHistory();

    // Starts a refresh now unless one is under way.
    void Refresh();
    // The window is open: someone is there to answer a password prompt.
    // Without that the timer's refresh does only what is quiet (no reading
    // or kicking that would need a password).
    void SetAttended(bool on) { attended_ = on; }
    bool Refreshing() const { return refreshing_; }
    // Disconnects the client of that connection now, then refreshes.
    void Kick(const TWatchConnection& connection);
    // Switches a matching kick entry on, or adds one for the connection.
    void AddToKickList(const TWatchConnection& connection);
    // Switches every used matching entry off.
    void DeleteFromKickList(const TWatchConnection& connection);

    // A failure may be shown once in a message box (the window is open).
    void SetShowErrors(bool on) { showErrors_ = on; }
    bool ErrorState() const { return error_; }
    const QString& LastError() const { return lastError_; }

    const QString& NotifyTitle() const { return notifyTitle_; }
    const QString& NotifyText() const { return notifyText_; }

    // The running programs the application rule looks at (tests replace it).
    void SetRunningPrograms(std::function<QStringList()> names) { running_ = std::move(names); }

Q_SIGNALS:
    // After each refresh; event: a notification is due.
    void Refreshed(bool event);
    // A notification event: the title and text; sound: play SoundFileName.
    void Notify(const QString& title, const QString& text, bool sound);

private:
    void Arm();
    void OnReading(TSambaReading reading);
    bool Check(const TSambaReading& reading);
    void KickPass(const TSmbStatus& status);
    bool Decide(const TMergeOutcome& outcome, const TWatchConnections& snapshot);
    void MakeNotifyText(const TWatchConnections& fresh);
    THistoryLimits Limits() const;

    IClock& clock_;
    std::unique_ptr<ISambaSource> source_;
    TSambaTools* tools_ = nullptr; // source_ when it is Samba's own tools
    std::unique_ptr<IClockTimer> timer_;
    TSentrelOptions options_;
    TWatchConnections current_;
    TWatchConnections history_;
    bool refreshing_ = false;
    bool again_ = false;
    bool released_ = false;
    bool error_ = false;
    bool showErrors_ = false;
    bool attended_ = false;
    QString lastError_;
    QString notifyTitle_;
    QString notifyText_;
    std::function<QStringList()> running_;
};

} // namespace corvix
