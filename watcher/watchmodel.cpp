#include "watcher/watchmodel.h"

#include "core/filenames.h"
#include "core/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace corvix {

namespace {

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool LessText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

template <class T, class Key>
T* FindBy(std::vector<T>& list, const Key& key)
{
    for (T& item : list)
        if (key(item))
            return &item;
    return nullptr;
}

void SortConnections(TWatchConnections& list)
{
    std::stable_sort(list.begin(), list.end(), [](const TWatchConnection& a, const TWatchConnection& b) {
        return LessText(a.Comment(), b.Comment());
    });
}

// Adds the shares and files of from that into lacks; true when it added any.
bool MergeChildren(TWatchConnection& into, const TWatchConnection& from)
{
    bool added = false;
    for (const TWatchShare& share : from.Shares) {
        TWatchShare* known = FindBy(into.Shares, [&](const TWatchShare& s) { return s.Path == share.Path && SameText(s.Name, share.Name); });
        if (!known) {
            into.Shares.push_back(share);
            added = true;
            continue;
        }
        for (const TWatchFile& file : share.Files) {
            if (!FindBy(known->Files, [&](const TWatchFile& f) { return f.Path == file.Path; })) {
                known->Files.push_back(file);
                added = true;
            }
        }
    }
    return added;
}

} // namespace

QString TWatchConnection::Comment() const
{
    return Computer + QStringLiteral(" (") + User + u')';
}

bool TWatchConnection::SameAs(const TWatchConnection& other) const
{
    return SameText(Computer, other.Computer) && SameText(User, other.User);
}

bool TWatchConnection::FilesExists() const
{
    for (const TWatchShare& share : Shares)
        for (const TWatchFile& file : share.Files)
            if (!QFileInfo(file.Path).isDir())
                return true;
    return false;
}

QString WatchTimeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString PermissionText(int permissions)
{
    QStringList parts;
    if (permissions & spRead)
        parts << QStringLiteral("Read");
    if (permissions & spWrite)
        parts << QStringLiteral("Write");
    if (permissions & spCreate)
        parts << QStringLiteral("Create");
    if (permissions & spExecute)
        parts << QStringLiteral("Execute");
    return parts.join(QStringLiteral("; "));
}

TWatchConnections BuildSnapshot(const TSmbStatus& status,
                                const std::vector<std::pair<QString, QString>>& sharePaths,
                                const QString& now)
{
    const auto pathOf = [&](const QString& share) {
        for (const auto& [name, path] : sharePaths)
            if (SameText(name, share))
                return path;
        return QString();
    };
    // The same file open twice by one user counts once.
    std::vector<const TSmbOpenFile*> files;
    for (const TSmbOpenFile& file : status.OpenFiles) {
        const bool twice = std::any_of(files.begin(), files.end(), [&](const TSmbOpenFile* f) {
            return f->Path == file.Path && f->Pid == file.Pid && f->Uid == file.Uid;
        });
        if (!twice)
            files.push_back(&file);
    }
    std::vector<bool> used(files.size(), false);

    TWatchConnections snapshot;
    const QDateTime nowTime = QDateTime::currentDateTime();
    for (const TSmbSession& session : status.Sessions) {
        TWatchConnection probe;
        probe.Computer = session.Computer;
        probe.User = session.User;
        TWatchConnection* c = FindBy(snapshot, [&](const TWatchConnection& x) { return x.SameAs(probe); });
        if (!c) {
            if (snapshot.size() >= static_cast<size_t>(MaxSmbRecords))
                continue;
            probe.Ip = session.Ip;
            probe.Os = session.Dialect;
            probe.Time = now;
            snapshot.push_back(std::move(probe));
            c = &snapshot.back();
        }
        c->Pids.push_back(session.Pid);
        QDateTime since;
        for (const TSmbTreeConnect& tcon : status.TreeConnects) {
            if (tcon.Pid != session.Pid || (!tcon.SessionId.isEmpty() && tcon.SessionId != session.Id))
                continue;
            if (tcon.ConnectedAt.isValid() && (!since.isValid() || tcon.ConnectedAt < since))
                since = tcon.ConnectedAt;
            if (FindBy(c->Shares, [&](const TWatchShare& s) { return SameText(s.Name, tcon.Share); }))
                continue;
            c->Shares.push_back({tcon.Share, pathOf(tcon.Share), now, {}});
        }
        std::stable_sort(c->Shares.begin(), c->Shares.end(),
                         [](const TWatchShare& a, const TWatchShare& b) { return LessText(a.Name, b.Name); });
        if (since.isValid())
            c->SessionTime = std::max(c->SessionTime, std::max<qint64>(0, since.secsTo(nowTime)));
        // Each open file of this process goes to the deepest share holding it.
        for (size_t i = 0; i < files.size(); ++i) {
            const TSmbOpenFile& file = *files[i];
            if (used[i] || file.Pid != session.Pid || (session.Uid >= 0 && file.Uid >= 0 && file.Uid != session.Uid))
                continue;
            TWatchShare* best = nullptr;
            for (TWatchShare& share : c->Shares)
                if (PathInsideFolder(file.Path, share.Path) && (!best || share.Path.size() > best->Path.size()))
                    best = &share;
            if (!best)
                continue;
            if (!FindBy(best->Files, [&](const TWatchFile& f) { return f.Path == file.Path; }))
                best->Files.push_back({file.Path, now, file.Permissions});
            used[i] = true;
        }
    }
    return snapshot;
}

TMergeOutcome MergeSnapshot(const TWatchConnections& snapshot, TWatchConnections& current,
                            TWatchConnections& history, const THistoryLimits& limits)
{
    TMergeOutcome out;
    TWatchConnections next;
    for (const TWatchConnection& snap : snapshot) {
        TWatchConnection* known = FindBy(current, [&](const TWatchConnection& c) { return c.SameAs(snap); });
        if (!known) {
            out.Fresh.push_back(snap);
            out.NewConnection = true;
            next.push_back(snap);
            continue;
        }
        // Known: keep its first-seen times and flags, take the rest from the snapshot.
        TWatchConnection merged = snap;
        merged.Time = known->Time;
        merged.FirstShareNotified = known->FirstShareNotified;
        merged.FirstFileNotified = known->FirstFileNotified;
        TWatchConnection fresh = snap;
        fresh.Shares.clear();
        for (TWatchShare& share : merged.Shares) {
            const TWatchShare* oldShare = FindBy(known->Shares, [&](const TWatchShare& s) { return SameText(s.Name, share.Name); });
            if (!oldShare) {
                fresh.Shares.push_back(share);
                out.NewShare = true;
                continue;
            }
            share.Time = oldShare->Time;
            TWatchShare freshShare = share;
            freshShare.Files.clear();
            for (TWatchFile& file : share.Files) {
                const TWatchFile* oldFile = nullptr;
                for (const TWatchFile& f : oldShare->Files)
                    if (SameText(f.Path, file.Path))
                        oldFile = &f;
                if (oldFile)
                    file.Time = oldFile->Time;
                else
                    freshShare.Files.push_back(file);
            }
            if (!freshShare.Files.empty())
                fresh.Shares.push_back(std::move(freshShare));
        }
        if (!fresh.Shares.empty())
            out.Fresh.push_back(std::move(fresh));
        next.push_back(std::move(merged));
    }
    SortConnections(next);
    out.CurrentChanged = CountItems(next).Connections != CountItems(current).Connections || !out.Fresh.empty()
                         || CountItems(next).Shares != CountItems(current).Shares
                         || CountItems(next).Files != CountItems(current).Files;
    current = std::move(next);
    for (const TWatchConnection& fresh : out.Fresh)
        if (fresh.FilesExists())
            out.NewFiles = true;

    // The history: compare only with the first h entries, so a user who comes
    // back after others gets a new entry at the top.
    const size_t h = std::min(history.size(), std::max<size_t>(1, current.size()));
    size_t inserted = 0;
    for (const TWatchConnection& fresh : out.Fresh) {
        TWatchConnection* same = nullptr;
        for (size_t i = inserted; i < inserted + h && i < history.size(); ++i)
            if (history[i].SameAs(fresh)) {
                same = &history[i];
                break;
            }
        if (same) {
            MergeChildren(*same, fresh);
            continue;
        }
        TWatchConnection entry = fresh;
        entry.FirstShareNotified = entry.FirstFileNotified = false;
        history.insert(history.begin() + static_cast<std::ptrdiff_t>(inserted), std::move(entry));
        ++inserted;
    }
    TrimHistory(history, limits);
    return out;
}

void TrimHistory(TWatchConnections& history, const THistoryLimits& limits)
{
    const size_t keep = static_cast<size_t>(std::max(0, limits.ConnectionsToRemember));
    if (history.size() > keep)
        history.resize(keep);
    const size_t files = static_cast<size_t>(std::max(0, limits.FilesToRemember));
    for (TWatchConnection& c : history)
        for (TWatchShare& share : c.Shares)
            if (share.Files.size() > files)
                share.Files.resize(files);
    if (limits.RememberWithFilesOnly)
        history.erase(std::remove_if(history.begin(), history.end(),
                                     [](const TWatchConnection& c) { return !c.FilesExists(); }),
                      history.end());
}

TWatchCounts CountItems(const TWatchConnections& list)
{
    TWatchCounts counts;
    counts.Connections = static_cast<int>(list.size());
    for (const TWatchConnection& c : list) {
        counts.Shares += static_cast<int>(c.Shares.size());
        for (const TWatchShare& s : c.Shares)
            counts.Files += static_cast<int>(s.Files.size());
    }
    return counts;
}

QString StripControl(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            continue;
        out.append(ch);
    }
    return out;
}

TWatchConnections LoadHistory(const QString& fileName)
{
    TWatchConnections history;
    TMyIniFile ini(fileName);
    if (!QFile::exists(ini.FileName()) || !ini.Load())
        return history;
    const auto section = [&](const QString& name) { return ini.OpenSection(name); };
    for (int i = 0; section(QStringLiteral("C%1").arg(i)); ++i) {
        TWatchConnection c;
        c.Computer = StripControl(ini.ReadString(QStringLiteral("Computer")));
        c.User = StripControl(ini.ReadString(QStringLiteral("User")));
        c.Ip = StripControl(ini.ReadString(QStringLiteral("IP")));
        c.Os = StripControl(ini.ReadString(QStringLiteral("OS")));
        c.Time = StripControl(ini.ReadString(QStringLiteral("Time")));
        history.push_back(std::move(c));
    }
    for (int i = 0; section(QStringLiteral("Share%1").arg(i)); ++i) {
        const int conn = ini.ReadInteger(QStringLiteral("Connection"), -1);
        if (conn < 0 || conn >= static_cast<int>(history.size()))
            continue;
        history[static_cast<size_t>(conn)].Shares.push_back(
            {StripControl(ini.ReadString(QStringLiteral("Name"))), StripControl(ini.ReadString(QStringLiteral("Path"))),
             StripControl(ini.ReadString(QStringLiteral("Time"))), {}});
    }
    for (int i = 0; section(QStringLiteral("File%1").arg(i)); ++i) {
        const int conn = ini.ReadInteger(QStringLiteral("Connection"), -1);
        const int share = ini.ReadInteger(QStringLiteral("Share"), -1);
        if (conn < 0 || conn >= static_cast<int>(history.size()))
            continue;
        auto& shares = history[static_cast<size_t>(conn)].Shares;
        if (share < 0 || share >= static_cast<int>(shares.size()))
            continue;
        shares[static_cast<size_t>(share)].Files.push_back(
            {StripControl(ini.ReadString(QStringLiteral("Path"))), StripControl(ini.ReadString(QStringLiteral("Time"))),
             ini.ReadInteger(QStringLiteral("Permission"), 0)});
    }
    return history;
}

bool SaveHistory(const QString& fileName, const TWatchConnections& history)
{
    TMyIniFile ini(fileName);
    if (history.empty()) {
        QFile::remove(ini.FileName());
        return true;
    }
    int shareNo = 0;
    int fileNo = 0;
    for (size_t i = 0; i < history.size(); ++i) {
        const TWatchConnection& c = history[i];
        ini.CreateSection(QStringLiteral("C%1").arg(i));
        ini.WriteString(QStringLiteral("Computer"), StripControl(c.Computer));
        ini.WriteString(QStringLiteral("User"), StripControl(c.User));
        ini.WriteString(QStringLiteral("IP"), StripControl(c.Ip));
        ini.WriteString(QStringLiteral("OS"), StripControl(c.Os));
        ini.WriteString(QStringLiteral("Time"), StripControl(c.Time));
        for (size_t s = 0; s < c.Shares.size(); ++s) {
            const TWatchShare& share = c.Shares[s];
            ini.CreateSection(QStringLiteral("Share%1").arg(shareNo++));
            ini.WriteInteger(QStringLiteral("Connection"), static_cast<int>(i));
            ini.WriteString(QStringLiteral("Name"), StripControl(share.Name));
            ini.WriteString(QStringLiteral("Path"), StripControl(share.Path));
            ini.WriteString(QStringLiteral("Time"), StripControl(share.Time));
            for (const TWatchFile& file : share.Files) {
                ini.CreateSection(QStringLiteral("File%1").arg(fileNo++));
                ini.WriteInteger(QStringLiteral("Connection"), static_cast<int>(i));
                ini.WriteInteger(QStringLiteral("Share"), static_cast<int>(s));
                ini.WriteString(QStringLiteral("Path"), StripControl(file.Path));
                ini.WriteString(QStringLiteral("Time"), StripControl(file.Time));
                ini.WriteInteger(QStringLiteral("Permission"), file.Permissions);
            }
        }
    }
    return ini.Save(false);
}

} // namespace corvix
