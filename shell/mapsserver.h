#pragma once

#include "core/ftpaddress.h"
#include "shell/filejobs.h"
#include "shell/mapsserverrules.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace corvix {

class TMap;
class TServerLock;
struct TUpdateCheck;

// What the maps server asks of the window.
class IMapsServerUi {
public:
    virtual ~IMapsServerUi() = default;
    // The "please wait" window while a lock, unlock, save or update runs.
    virtual void PleaseWait(bool show) = 0;
    // Results of background checks wait while the window is minimised or a
    // question or dialog is open; they are dropped when the program closes.
    virtual bool Minimized() const = 0;
    virtual bool Closing() const = 0;
    virtual bool ModalOpen() const = 0;
    // "Connect to FTP server": user and password for an address without a
    // password; false when cancelled.
    virtual bool AskFtpLogin(TFtpAddress& address) = 0;
    // The map's file was replaced by the server's copy: read it again.
    virtual void ReloadMap(TMap& map) = 0;
};

// The maps server of the running program: the master copies of the maps in
// the program's "Maps" folder are kept in a shared folder or on an FTP
// server ([MapsServer] settings).  Opening a map checks the server for a
// newer copy in the background; in the Upload type, edit mode locks the map
// on the server, saving copies it there, and view mode unlocks it.
//
// Main thread only.  Every file and FTP operation runs on a worker thread:
// checks in the background (their results come back queued and find the
// map by its name, so a map closed meanwhile is never touched); lock,
// unlock and save wait for their worker while the event loop runs and the
// "please wait" window shows.
class TMapsServer : public QObject {
    Q_OBJECT
public:
    explicit TMapsServer(IMapsServerUi& ui, QObject* parent = nullptr);
    ~TMapsServer() override;

    // The map takes part (update folder, or upload folder in the Upload type).
    bool TakesPart(const TMap& map, bool upload, TServerMapNames* names = nullptr) const;

    // A background check of the map for a newer copy on the server.
    void CheckMapForUpdate(TMap& map);
    // The "Update" command: unlocks, checks now and waits; nothing newer is
    // reported.
    void UpdateTheMap(TMap& map);
    // Switching to edit mode: true allows it.
    bool LockMapFile(TMap& map);
    // Leaving edit mode, closing: true when unlocked or nothing was locked.
    bool UnlockMapFile(TMap& map);
    // After the map was saved locally: its copy on the server, while locked.
    bool SaveMapFile(TMap& map);
    // The half-second timer: FTP keep-alive of locked maps every 20 s.
    void KeepAlive();

    bool IsLocked(const TMap& map) const;
    bool CheckRunning(const TMap& map) const;

Q_SIGNALS:
    // A background check ended and its result was handled (tests wait for it).
    void CheckDone(const QString& mapKey);

private:
    class TLink;
    TLink* Link(TMap& map);
    const TLink* FindLink(const TMap& map) const;
    void StartCheck(TMap& map);
    void CheckFinished(const QString& key, const std::shared_ptr<TUpdateCheck>& result);
    void ShowCheckResult(const QString& key, std::shared_ptr<TUpdateCheck> result);
    void WaitForCheck(TMap& map);
    // Runs the job on a worker; the event loop runs meanwhile.
    void RunAndWait(std::function<void()> job);
    void ShowError(TServerErrorKind kind, const QString& reason, const QString& file);
    // An FTP folder stored without a password gets the one the user typed
    // at the login during this run (kept in memory only).
    QString WithKnownPassword(const QString& folder) const;
    static QString ServerKey(const TFtpAddress& address);

    IMapsServerUi& ui_;
    TFileJobs jobs_;
    std::map<QString, int> running_; // checks under way per map (lower-case absolute name)
    std::map<QString, QString> passwords_; // typed at the login, by user@host:port
    int waiting_ = 0; // a lock, unlock, save or update waits (for a worker or a check)
};

} // namespace corvix
