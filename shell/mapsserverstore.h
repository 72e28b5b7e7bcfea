#pragma once

#include "core/ftpaddress.h"
#include "shell/mapsserverrules.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <mutex>

namespace corvix {

class FtpSession;

// The blocking work of the maps server on a shared folder or an FTP
// folder.  Everything here runs on worker threads; the main thread only
// hands names in and results out.

// The update check of one map: is the server's copy newer and different?
struct TUpdateCheck {
    enum class Outcome { Nothing, Newer, Error };
    Outcome Result = Outcome::Nothing;
    QString Reason;         // Error: why
    QByteArray RemoteBytes; // Newer: the server's file
    QDateTime RemoteTime;   // Newer: its modification time
};
// A server copy that differs from the local file only in the lock keys is
// no news: the local file takes the server's time, so the next check stops
// at comparing the times.
TUpdateCheck CheckMapOnServer(const TServerMapNames& names);

// Replaces the local map file with the server's copy, keeping the old one:
// the new file is written completely beside it first, then the old file
// moves into a new folder under backupParent and the new file takes its
// name.  backupFolder names the folder made.  False with the reason.
bool ApplyServerMap(const TServerMapNames& names, const QByteArray& bytes, const QDateTime& time,
                    const QString& backupParent, QString& backupFolder, QString& reason);

// The file's modification time set (utimensat); false on failure.
bool SetFileModificationTime(const QString& path, const QDateTime& time);

// A map's lock on the server, held from Acquire until Release (or until it
// is destroyed, which drops it without writing).  Folder: the file stays
// open with an advisory open-file-description write lock, which is also the
// in-use test for every other copy.  FTP: creating the folder
// ".<short>.map.lock" beside the map is the atomic claim (MKD fails when it
// exists); the lock keys written into the map are read back and must name
// this computer and user.  Methods are serialised: a keep-alive may run on
// one worker while a save waits on another.
class TServerLock {
public:
    // address: the FTP upload folder with its password (for FTP names).
    TServerLock(TServerMapNames names, TLockRecord self, TFtpAddress address = {});
    ~TServerLock();
    TServerLock(const TServerLock&) = delete;
    TServerLock& operator=(const TServerLock&) = delete;

    enum class Acquired { Locked, NotOnServer, HeldByOther, Failed };
    // holder: who holds it (HeldByOther); reason: why it failed.
    Acquired Acquire(TLockRecord& holder, QString& reason);
    // Writes the saved local map to the server, lock keys added, after
    // confirming the lock is still this copy's.  False with the reason.
    bool Write(const QByteArray& localBytes, const QDateTime& localTime, QString& reason);
    // Writes "Locked=0" (when the lock is still ours) and lets go.
    bool Release(QString& reason);
    // FTP keep-alive; nothing for a folder.
    bool Noop();
    bool Held() const;
    bool IsFtp() const { return ftp_; }
    const TServerMapNames& Names() const { return names_; }

private:
    Acquired AcquireFolder(TLockRecord& holder, QString& reason);
    Acquired AcquireFtp(TLockRecord& holder, QString& reason);
    bool WriteFolder(const QByteArray& bytes, const QDateTime& time, QString& reason);
    bool ConfirmFtpLock(QString& reason);
    void DropFtp();
    QString LockFolderName() const;

    const TServerMapNames names_;
    const TLockRecord self_;
    const TFtpAddress address_;
    const bool ftp_;
    mutable std::mutex mutex_;
    int fd_ = -1;                          // folder: the open, locked file
    std::unique_ptr<FtpSession> session_;  // FTP: the connection kept open
    bool claimed_ = false;                 // FTP: our lock folder exists
    QString remoteText_;                   // the text last written while locked
};

} // namespace corvix
