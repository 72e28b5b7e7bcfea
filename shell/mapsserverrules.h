#pragma once

#include "core/config.h"

#include <QDateTime>
#include <QString>

namespace corvix {

// Who holds a map's lock: the four keys of [MapInfo] in the map file.
struct TLockRecord {
    bool Locked = false;
    QString Computer;
    QString User;
    QString IP;
    // Same computer and same user: the lock is this copy's own.
    bool SameHolder(const TLockRecord& other) const
    {
        return Computer.compare(other.Computer, Qt::CaseInsensitive) == 0 &&
               User.compare(other.User, Qt::CaseInsensitive) == 0;
    }
};

// This computer and user, as written into a lock.  The user is the logon
// name ($USER, else the account's name, else "Anonymous").  Looks the host
// name up: call it on a worker.
TLockRecord LocalLockHolder();

// The files of a map that takes part in the maps server: only maps directly
// in the program's "Maps" folder, "Maps\<short>.map" as stored.
struct TServerMapNames {
    QString Local;  // native absolute path
    QString Remote; // folder path or FTP address of the file
    QString Short;  // the name without folder and ".map"
    QString Folder; // the server folder (as in the settings)
};
// False when the map does not take part (type none, another folder, a
// sub-folder, another extension); folder: the update or upload folder.
bool GetLocalAndRemoteMap(const QString& storedName, TMapsServerType type, const QString& folder,
                          TServerMapNames& names);

// The lock keys on a map file's text, through the INI store (the text comes
// back in its canonical form).  Add replaces any existing keys; Remove
// deletes all four; Unlock sets "Locked" to 0 and keeps the holder.
QString AddModifierInfo(const QString& text, const TLockRecord& holder);
QString RemoveModifierInfo(const QString& text);
QString UnlockText(const QString& text);
TLockRecord ReadLockRecord(const QString& text);

// File times closer than two seconds are the same time (file systems and
// FTP servers round them differently).
bool SameFileTime(const QDateTime& a, const QDateTime& b);

// Creates a new backup folder under `parent` named by the time in digits
// only (yyyyMMddHHmmss, a counter appended when that exists already): each
// update gets a folder of its own.  Empty on failure.
QString CreateBackupFolder(const QString& parent, const QDateTime& now);

// The error box text of the maps server: heading by kind, reason, file.
enum class TServerErrorKind { Check, Update, Lock, Upload, Unlock };
QString MapsServerErrorText(TServerErrorKind kind, const QString& reason, const QString& file);
// "MSAlreadyLocked" filled with the holder.
QString AlreadyLockedText(const TLockRecord& holder);

} // namespace corvix
