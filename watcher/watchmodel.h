#pragma once

#include "watcher/sambastatus.h"

#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

namespace corvix {

// The watcher's view of the remote users: connections, the shares each uses
// and the files each holds open.  Plain values; the window only shows them.

struct TWatchFile {
    QString Path;
    QString Time; // when first seen, "yyyy-MM-dd HH:mm:ss"
    int Permissions = 0;
};

struct TWatchShare {
    QString Name;
    QString Path;
    QString Time;
    std::vector<TWatchFile> Files;
};

struct TWatchConnection {
    std::vector<qint64> Pids; // the smbd processes serving its sessions (what a kick names)
    QString Computer;
    QString User;
    QString Ip;
    QString Os;
    QString Time;
    qint64 SessionTime = 0; // seconds
    qint64 IdleTime = 0;
    std::vector<TWatchShare> Shares;
    bool FirstShareNotified = false;
    bool FirstFileNotified = false;

    QString Comment() const; // "computer (user)"
    bool SameAs(const TWatchConnection& other) const; // same computer and user
    // Some share holds an open file that is not a folder.
    bool FilesExists() const;
};

using TWatchConnections = std::vector<TWatchConnection>;

// The time text of the watcher's items.
QString WatchTimeText(const QDateTime& time);

// "Read; Write" from permission bits.
QString PermissionText(int permissions);

// The connections of one status report: a connection per computer and user
// (their sessions joined), its
// shares (tree connects of the same smbd process, in name order, with their
// paths from sharePaths) and its open files, each in the share whose folder
// holds it (whole path components; the deepest such share).  The same file
// open twice by one user is listed once.  Every item is stamped with now.
TWatchConnections BuildSnapshot(const TSmbStatus& status,
                                const std::vector<std::pair<QString, QString>>& sharePaths,
                                const QString& now);

// What one refresh found new.
struct TMergeOutcome {
    TWatchConnections Fresh; // new connections, shares and files with the path down to them
    bool NewConnection = false;
    bool NewShare = false;
    bool NewFiles = false;  // a fresh connection holds an open file
    bool CurrentChanged = false;
};

// Limits of the remembered history.
struct THistoryLimits {
    int ConnectionsToRemember = 33;
    int FilesToRemember = 100;
    bool RememberWithFilesOnly = false;
};

// Merges a snapshot into the current list (which becomes what the snapshot
// holds, keeping first-seen times and notification flags of known items) and
// the new parts into the history (newest at the top; a connection among the
// first few history items gets its new shares and files instead).
TMergeOutcome MergeSnapshot(const TWatchConnections& snapshot, TWatchConnections& current,
                            TWatchConnections& history, const THistoryLimits& limits);

// Trims the history to the limits.
void TrimHistory(TWatchConnections& history, const THistoryLimits& limits);

// Counts of a list: connections, shares, files.
struct TWatchCounts {
    int Connections = 0;
    int Shares = 0;
    int Files = 0;
};
TWatchCounts CountItems(const TWatchConnections& list);

// Drops control characters (a remote user chooses these texts).
QString StripControl(const QString& text);

// "Sentrel.log": the history across restarts.  Load skips entries that point
// outside the list; Save deletes the file when the history is empty.
TWatchConnections LoadHistory(const QString& fileName);
bool SaveHistory(const QString& fileName, const TWatchConnections& history);

} // namespace corvix
