#include "watcher/sambastatus.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace corvix {

namespace {

QString Text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    QString text;
    if (value.isString())
        text = value.toString();
    else if (value.isDouble())
        text = QString::number(value.toDouble(), 'f', 0);
    return text.left(MaxSmbText);
}

// A number that may come as a JSON number or as a decimal text; -1 when
// neither.
qint64 Number(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble()) {
        const double d = value.toDouble();
        return d >= 0 && d < 9.0e15 ? static_cast<qint64>(d) : -1;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().toLongLong(&ok);
        return ok && n >= 0 ? n : -1;
    }
    return -1;
}

qint64 ServerPid(const QJsonObject& object)
{
    return Number(object.value(QLatin1String("server_id")).toObject(), "pid");
}

QDateTime Time(const QJsonObject& object, const char* key)
{
    return QDateTime::fromString(Text(object, key), Qt::ISODateWithMs);
}

// "ipv4:192.168.1.5:49152" or "ipv6:fd00::5:49152" -> the address.
QString AddressOf(const QString& hostname)
{
    for (const QLatin1String prefix : {QLatin1String("ipv4:"), QLatin1String("ipv6:")}) {
        if (hostname.startsWith(prefix)) {
            const QString rest = hostname.mid(prefix.size());
            const qsizetype colon = rest.lastIndexOf(u':');
            return colon > 0 ? rest.left(colon) : rest;
        }
    }
    return {};
}

int Permissions(const QJsonObject& open)
{
    bool ok = false;
    const uint mask = Text(open.value(QLatin1String("access_mask")).toObject(), "hex").toUInt(&ok, 16);
    if (!ok)
        return 0;
    int bits = 0;
    if (mask & 0x1) // FILE_READ_DATA
        bits |= spRead;
    if (mask & 0x2) // FILE_WRITE_DATA
        bits |= spWrite;
    if (mask & 0x4) // FILE_APPEND_DATA
        bits |= spCreate;
    if (mask & 0x20) // FILE_EXECUTE
        bits |= spExecute;
    return bits;
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == u'.')
        return folder;
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

} // namespace

bool ParseSmbStatus(const QByteArray& json, TSmbStatus& status, QString& error)
{
    status = {};
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                              : QStringLiteral("no JSON object");
        return false;
    }
    const QJsonObject root = doc.object();

    const QJsonObject sessions = root.value(QLatin1String("sessions")).toObject();
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        if (status.Sessions.size() >= MaxSmbRecords)
            break;
        const QJsonObject s = it.value().toObject();
        TSmbSession session;
        session.Id = Text(s, "session_id");
        if (session.Id.isEmpty())
            session.Id = it.key().left(MaxSmbText);
        session.Pid = ServerPid(s);
        if (session.Pid <= 0)
            continue; // nothing to show it by or to disconnect
        session.Uid = Number(s, "uid");
        session.User = Text(s, "username");
        session.Computer = Text(s, "remote_machine");
        session.Ip = AddressOf(Text(s, "hostname"));
        if (session.Computer.isEmpty())
            session.Computer = session.Ip;
        session.Dialect = Text(s, "session_dialect");
        status.Sessions.push_back(std::move(session));
    }

    const QJsonObject tcons = root.value(QLatin1String("tcons")).toObject();
    for (auto it = tcons.begin(); it != tcons.end(); ++it) {
        if (status.TreeConnects.size() >= MaxSmbRecords)
            break;
        const QJsonObject t = it.value().toObject();
        TSmbTreeConnect tcon;
        tcon.SessionId = Text(t, "session_id");
        tcon.Pid = ServerPid(t);
        tcon.Share = Text(t, "service");
        tcon.Computer = Text(t, "machine");
        tcon.ConnectedAt = Time(t, "connected_at");
        if (tcon.Share.isEmpty() || tcon.Pid <= 0)
            continue;
        status.TreeConnects.push_back(std::move(tcon));
    }

    const QJsonObject files = root.value(QLatin1String("open_files")).toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (status.OpenFiles.size() >= MaxSmbRecords)
            break;
        const QJsonObject f = it.value().toObject();
        const QString sharePath = Text(f, "service_path");
        QString path = JoinPath(sharePath, Text(f, "filename"));
        if (sharePath.isEmpty())
            path = it.key().left(MaxSmbText);
        if (path.isEmpty())
            continue;
        const QJsonObject opens = f.value(QLatin1String("opens")).toObject();
        for (auto o = opens.begin(); o != opens.end(); ++o) {
            if (status.OpenFiles.size() >= MaxSmbRecords)
                break;
            const QJsonObject open = o.value().toObject();
            TSmbOpenFile file;
            file.Path = path;
            file.SharePath = sharePath;
            file.Pid = ServerPid(open);
            file.Uid = Number(open, "uid");
            file.Permissions = Permissions(open);
            file.OpenedAt = Time(open, "opened_at");
            if (file.Pid <= 0)
                continue;
            status.OpenFiles.push_back(std::move(file));
        }
    }
    return true;
}

std::vector<std::pair<QString, QString>> ParseShares(const QByteArray& testparmOutput)
{
    std::vector<std::pair<QString, QString>> shares;
    QString section;
    QString path;
    bool printable = false;
    const auto flush = [&] {
        if (!section.isEmpty() && section.compare(QLatin1String("global"), Qt::CaseInsensitive) != 0
            && !printable && !path.isEmpty() && shares.size() < static_cast<size_t>(MaxSmbRecords))
            shares.emplace_back(section, path);
        section.clear();
        path.clear();
        printable = false;
    };
    for (const QByteArray& raw : testparmOutput.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            flush();
            section = line.mid(1, line.size() - 2).left(MaxSmbText);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("path"))
            path = value.left(MaxSmbText);
        else if (key == QLatin1String("printable") || key == QLatin1String("print ok"))
            printable = value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    }
    flush();
    return shares;
}

bool PathInsideFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    QString base = folder;
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    if (path == base)
        return true;
    if (base == u'/')
        return path.startsWith(u'/');
    return path.startsWith(base) && path.size() > base.size() && path.at(base.size()) == u'/';
}

} // namespace corvix
