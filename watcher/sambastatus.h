#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace corvix {

// What Samba's status tool reports about this server, as plain records.
// Every field comes from outside the program: texts may hold anything.

struct TSmbSession {
    QString Id;       // session id
    qint64 Pid = 0;   // the smbd process serving the client
    qint64 Uid = -1;
    QString User;
    QString Computer; // remote machine name (an address when it gave none)
    QString Ip;       // taken from "ipv4:a.b.c.d:port" / "ipv6:...:port"
    QString Dialect;  // protocol dialect, shown as the client type
};

struct TSmbTreeConnect {
    QString SessionId;
    qint64 Pid = 0;
    QString Share;
    QString Computer;
    QDateTime ConnectedAt;
};

// Permission bits of an open file.
enum : int { spRead = 1, spWrite = 2, spCreate = 4, spExecute = 8 };

struct TSmbOpenFile {
    QString Path;      // the local path of the file
    QString SharePath; // the local folder of the share it was opened through
    qint64 Pid = 0;
    qint64 Uid = -1;
    int Permissions = 0;
    QDateTime OpenedAt;
};

struct TSmbStatus {
    std::vector<TSmbSession> Sessions;
    std::vector<TSmbTreeConnect> TreeConnects;
    std::vector<TSmbOpenFile> OpenFiles;
};

// Bounds for one report: a larger list is cut off, a longer text shortened.
inline constexpr int MaxSmbRecords = 4096;
inline constexpr int MaxSmbText = 4096;

// Reads the JSON of `smbstatus --json`.  Missing keys and values of the
// wrong type leave that field empty; a record without what identifies it is
// dropped.  False, with a reason, only when the text is no JSON object.
bool ParseSmbStatus(const QByteArray& json, TSmbStatus& status, QString& error);

// Share name -> local path from the output of `testparm -s`: "[name]"
// sections and their "path = ..." lines.  Global and printer sections and
// shares without a path are left out.
std::vector<std::pair<QString, QString>> ParseShares(const QByteArray& testparmOutput);

// Whether path lies inside folder, comparing whole path components:
// "/srv/share/a" is inside "/srv/share", "/srv/share2/a" is not.
bool PathInsideFolder(const QString& path, const QString& folder);

} // namespace corvix
