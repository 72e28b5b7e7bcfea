#include "watcher/sentreloptions.h"

#include "core/filenames.h"
#include "core/inifile.h"

#include <QDir>
#include <QHostAddress>
#include <QHostInfo>
#include <QFile>

#include <algorithm>

namespace corvix {

namespace {

// Glob match of mask against name from the given positions, iterative with
// one back-track point (a run of "*" and "?" with a "*" matches any length).
bool Glob(QStringView mask, QStringView name)
{
    qsizetype m = 0;
    qsizetype n = 0;
    qsizetype starM = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starM = ++m;
            starN = n;
        } else if (m < mask.size() && (mask[m] == u'?' || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starM >= 0) {
            m = starM;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

void RenameOld(const QString& oldName, const QString& newName)
{
    const QString from = AbsoluteFileName(oldName);
    const QString to = AbsoluteFileName(newName);
    if (QFile::exists(from) && !QFile::exists(to))
        QFile::rename(from, to);
}

// A run of "*" and "?" that holds a "*" matches any length: one "*".
QString CollapseRuns(QStringView mask)
{
    QString out;
    qsizetype i = 0;
    while (i < mask.size()) {
        if (mask[i] != u'*' && mask[i] != u'?') {
            out += mask[i++];
            continue;
        }
        qsizetype end = i;
        bool star = false;
        for (; end < mask.size() && (mask[end] == u'*' || mask[end] == u'?'); ++end)
            if (mask[end] == u'*')
                star = true;
        out += star ? QString(u'*') : mask.mid(i, end - i).toString();
        i = end;
    }
    return out;
}

} // namespace

bool MatchMask(const QString& mask, const QString& name)
{
    const qsizetype bar = mask.indexOf(u'|');
    const QString include = CollapseRuns(bar < 0 ? QStringView(mask) : QStringView(mask).left(bar));
    const QString exclude = CollapseRuns(bar < 0 ? QStringView() : QStringView(mask).mid(bar + 1));
    return (include.isEmpty() || Glob(include, name)) && (exclude.isEmpty() || !Glob(exclude, name));
}

bool TKick::Compare(const QString& computer, const QString& user, bool onlyUsed, const QString& ip) const
{
    if (onlyUsed && !Use)
        return false;
    if (!AnyUser && !MatchMask(User, user))
        return false;
    if (AnyComputer || MatchMask(Computer, computer))
        return true;
    if (Computer.isEmpty() || ip.isEmpty())
        return false;
    if (MatchMask(Computer, ip))
        return true;
    const QHostAddress address(ip);
    return address.isLoopback()
           && (Computer.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
               || Computer.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0);
}

bool TSentrelOptions::NeedKick(const QString& computer, const QString& user, const QString& ip) const
{
    for (const TKick& kick : Kicks)
        if (kick.Compare(computer, user, true, ip))
            return !IsWhiteList;
    return IsWhiteList;
}

QString RefreshRateToText(int ms)
{
    ms = std::max(ms, 100);
    return QString::number(ms / 1000) + u'.' + QString::number((ms % 1000) / 100);
}

int RefreshRateFromText(const QString& text)
{
    const QString t = text.trimmed();
    qint64 ms = 0;
    const qsizetype point = t.indexOf(u'.');
    if (point < 0) {
        bool ok = false;
        const qint64 whole = t.toLongLong(&ok);
        ms = ok ? std::clamp<qint64>(whole, -100000000, 100000000) * 1000 : 1000;
    } else {
        bool okA = false;
        bool okB = false;
        int a = t.left(point).toInt(&okA);
        int b = t.mid(point + 1).toInt(&okB);
        if (!okA)
            a = 1;
        if (!okB)
            b = 0;
        ms = qint64(a) * 1000 + qint64(b) * 100;
    }
    return static_cast<int>(std::clamp<qint64>(ms, 100, 24 * 3600 * 1000));
}

bool ApplicationRuns(const QStringList& appList, const QStringList& runningNames)
{
    for (const QString& app : appList) {
        if (app.trimmed().isEmpty())
            continue;
        for (const QString& name : runningNames)
            if (name.contains(app.trimmed(), Qt::CaseInsensitive))
                return true;
    }
    return false;
}

QStringList RunningProgramNames()
{
    QStringList names;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool ok = false;
        pid.toInt(&ok);
        if (!ok)
            continue;
        QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.read(64)).trimmed();
    }
    return names;
}

void TSentrelOptions::Load(const QString& fileName)
{
    RenameOld(QStringLiteral("Connections.log"), QStringLiteral("Sentrel.log"));
    RenameOld(QStringLiteral("Connections.ini"), fileName);
    TMyIniFile ini(fileName);
    if (!QFile::exists(ini.FileName()) || !ini.Load())
        return;
    if (ini.OpenSection(QStringLiteral("Options"))) {
        const auto b = [&](const char* key, bool& v) { v = ini.ReadBool(QString::fromLatin1(key), v); };
        const auto n = [&](const char* key, int& v) { v = ini.ReadInteger(QString::fromLatin1(key), v); };
        b("IsWhiteList", IsWhiteList);
        b("Popup", Popup);
        b("Balloon", Balloon);
        SoundFileName = ini.ReadString(QStringLiteral("SoundFileName"), SoundFileName);
        int status = static_cast<int>(KickStatus);
        n("KickStatus", status);
        KickStatus = static_cast<TKickStatus>(std::clamp(status, 0, 2));
        b("PlaySound", PlaySound);
        b("SoundOnConnection", SoundOnConnection);
        b("SoundOnFirstShareOpened", SoundOnFirstShareOpened);
        b("SoundOnAnyShareOpened", SoundOnAnyShareOpened);
        b("SoundOnFirstFileOpened", SoundOnFirstFileOpened);
        b("SoundOnAnyFileOpened", SoundOnAnyFileOpened);
        b("AccordingToKicklick", AccordingToKicklick);
        RefreshRate = RefreshRateFromText(ini.ReadString(QStringLiteral("RefreshRate"), RefreshRateToText(RefreshRate)));
        n("ConnectionsToRemember", ConnectionsToRemember);
        n("FilesToRemember", FilesToRemember);
        ConnectionsToRemember = std::clamp(ConnectionsToRemember, 1, 65535);
        FilesToRemember = std::clamp(FilesToRemember, 1, 65535);
        HotKey = ini.ReadString(QStringLiteral("HotKey"), HotKey);
        b("Remote", Remote);
        RemoteComputer = ini.ReadString(QStringLiteral("RemoteComputer"), RemoteComputer);
        b("OpenReportsInWord", OpenReportsInWord);
        b("KickAllWhileExecutedApp", KickAllWhileExecutedApp);
        QStringList apps;
        if (ini.ReadStrings(QStringLiteral("AppList"), apps))
            AppList = apps;
        b("RememberWithFilesOnly", RememberWithFilesOnly);
        SambaConfig = ini.ReadString(QStringLiteral("SambaConfig"), SambaConfig);
    }
    if (ini.OpenSection(QStringLiteral("WinPos"))) {
        CfgPage = ini.ReadInteger(QStringLiteral("CfgPage"), CfgPage);
        PanelWidth = ini.ReadInteger(QStringLiteral("PanelWidth"), PanelWidth);
    }
    Kicks.clear();
    for (int i = 0; ini.OpenSection(QStringLiteral("Kick%1").arg(i)); ++i) {
        TKick kick;
        kick.Use = ini.ReadBool(QStringLiteral("Use"), false);
        kick.AnyComputer = ini.ReadBool(QStringLiteral("AnyComputer"), true);
        kick.Computer = ini.ReadString(QStringLiteral("Computer"));
        kick.AnyUser = ini.ReadBool(QStringLiteral("AnyUser"), true);
        kick.User = ini.ReadString(QStringLiteral("User"));
        Kicks.push_back(std::move(kick));
    }
}

bool TSentrelOptions::Save(const QString& fileName) const
{
    TMyIniFile ini(fileName);
    ini.CreateSection(QStringLiteral("Options"));
    const auto b = [&](const char* key, bool v) { ini.WriteBool(QString::fromLatin1(key), v); };
    b("IsWhiteList", IsWhiteList);
    b("Popup", Popup);
    b("Balloon", Balloon);
    ini.WriteString(QStringLiteral("SoundFileName"), SoundFileName);
    ini.WriteInteger(QStringLiteral("KickStatus"), static_cast<int>(KickStatus));
    b("PlaySound", PlaySound);
    b("SoundOnConnection", SoundOnConnection);
    b("SoundOnFirstShareOpened", SoundOnFirstShareOpened);
    b("SoundOnAnyShareOpened", SoundOnAnyShareOpened);
    b("SoundOnFirstFileOpened", SoundOnFirstFileOpened);
    b("SoundOnAnyFileOpened", SoundOnAnyFileOpened);
    b("AccordingToKicklick", AccordingToKicklick);
    ini.WriteString(QStringLiteral("RefreshRate"), RefreshRateToText(RefreshRate));
    ini.WriteInteger(QStringLiteral("ConnectionsToRemember"), ConnectionsToRemember);
    ini.WriteInteger(QStringLiteral("FilesToRemember"), FilesToRemember);
    ini.WriteString(QStringLiteral("HotKey"), HotKey);
    b("Remote", Remote);
    ini.WriteString(QStringLiteral("RemoteComputer"), RemoteComputer);
    b("OpenReportsInWord", OpenReportsInWord);
    b("KickAllWhileExecutedApp", KickAllWhileExecutedApp);
    ini.WriteStrings(QStringLiteral("AppList"), AppList);
    b("RememberWithFilesOnly", RememberWithFilesOnly);
    ini.WriteStringDef(QStringLiteral("SambaConfig"), SambaConfig, QString());
    ini.CreateSection(QStringLiteral("WinPos"));
    ini.WriteInteger(QStringLiteral("CfgPage"), CfgPage);
    ini.WriteInteger(QStringLiteral("PanelWidth"), PanelWidth);
    for (size_t i = 0; i < Kicks.size(); ++i) {
        const TKick& kick = Kicks[i];
        ini.CreateSection(QStringLiteral("Kick%1").arg(i));
        ini.WriteBool(QStringLiteral("Use"), kick.Use);
        ini.WriteBool(QStringLiteral("AnyComputer"), kick.AnyComputer);
        ini.WriteString(QStringLiteral("Computer"), kick.Computer);
        ini.WriteBool(QStringLiteral("AnyUser"), kick.AnyUser);
        ini.WriteString(QStringLiteral("User"), kick.User);
    }
    return ini.Save(false);
}

} // namespace corvix
