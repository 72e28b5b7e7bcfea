#include "shell/mapsserverrules.h"

#include "core/filenames.h"
#include "core/ftpaddress.h"
#include "core/inifile.h"
#include "core/strholder.h"
#include "monitor/localaddress.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

namespace corvix {
namespace {

const QString kMapInfo = QStringLiteral("MapInfo");
const QString kLocked = QStringLiteral("Locked");
const QString kComputer = QStringLiteral("Computer");
const QString kUser = QStringLiteral("User");
const QString kIP = QStringLiteral("IP");

QString LogonName()
{
    QString name = qEnvironmentVariable("USER").trimmed();
    if (name.isEmpty()) {
        if (const passwd* pw = getpwuid(geteuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    }
    return name.isEmpty() ? QStringLiteral("Anonymous") : name;
}

void EraseLockKeys(TMyIniFile& ini)
{
    for (const QString& key : {kLocked, kComputer, kUser, kIP})
        while (ini.ValueExists(key))
            ini.DeleteKey(key);
}

} // namespace

TLockRecord LocalLockHolder()
{
    const TLocalHost host = GetLocalHostNameAndIPAddress();
    return {true, host.Name, LogonName(), host.IP};
}

bool GetLocalAndRemoteMap(const QString& storedName, TMapsServerType type, const QString& folder,
                          TServerMapNames& names)
{
    if (type == TMapsServerType::None || folder.trimmed().isEmpty())
        return false;
    const QString prefix = QStringLiteral("Maps\\");
    const QString suffix = QStringLiteral(".map");
    if (storedName.size() <= prefix.size() + suffix.size() || !storedName.startsWith(prefix, Qt::CaseInsensitive) ||
        !storedName.endsWith(suffix, Qt::CaseInsensitive))
        return false;
    const QString shortName = storedName.mid(prefix.size(), storedName.size() - prefix.size() - suffix.size());
    if (shortName.contains(u'\\') || shortName.contains(u'/'))
        return false;
    names.Short = shortName;
    names.Local = AbsoluteFileName(storedName);
    names.Folder = folder.trimmed();
    if (IsFtpName(names.Folder)) {
        QString base = names.Folder;
        while (base.endsWith(u'/'))
            base.chop(1);
        names.Remote = base + u'/' + shortName + suffix;
    } else {
        names.Remote = QDir(names.Folder).filePath(shortName + suffix);
    }
    return true;
}

QString AddModifierInfo(const QString& text, const TLockRecord& holder)
{
    TMyIniFile ini;
    ini.LoadFromText(text);
    if (!ini.OpenSection(kMapInfo))
        ini.CreateSection(kMapInfo);
    EraseLockKeys(ini);
    ini.WriteString(kLocked, QStringLiteral("1"));
    ini.WriteString(kComputer, holder.Computer);
    ini.WriteString(kUser, holder.User);
    ini.WriteString(kIP, holder.IP);
    return ini.SaveToText();
}

QString RemoveModifierInfo(const QString& text)
{
    TMyIniFile ini;
    ini.LoadFromText(text);
    if (ini.OpenSection(kMapInfo))
        EraseLockKeys(ini);
    return ini.SaveToText();
}

QString UnlockText(const QString& text)
{
    TMyIniFile ini;
    ini.LoadFromText(text);
    if (!ini.OpenSection(kMapInfo))
        ini.CreateSection(kMapInfo);
    while (ini.ValueExists(kLocked))
        ini.DeleteKey(kLocked);
    ini.WriteString(kLocked, QStringLiteral("0"));
    return ini.SaveToText();
}

TLockRecord ReadLockRecord(const QString& text)
{
    TMyIniFile ini;
    ini.LoadFromText(text);
    TLockRecord record;
    if (!ini.OpenSection(kMapInfo))
        return record;
    record.Locked = ini.ReadString(kLocked).trimmed() == QLatin1String("1");
    record.Computer = ini.ReadString(kComputer);
    record.User = ini.ReadString(kUser);
    record.IP = ini.ReadString(kIP);
    return record;
}

bool SameFileTime(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    return std::abs(a.msecsTo(b)) < 2000;
}

QString CreateBackupFolder(const QString& parent, const QDateTime& now)
{
    if (!QDir().mkpath(parent))
        return {};
    const QString stamp = now.toString(QStringLiteral("yyyyMMddHHmmss"));
    QDir dir(parent);
    // mkdir of the last part fails when the name exists, so two updates in
    // one second (or two programs) never share a folder.
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? stamp : stamp + QString::number(n);
        if (dir.mkdir(name))
            return dir.filePath(name);
    }
    return {};
}

QString MapsServerErrorText(TServerErrorKind kind, const QString& reason, const QString& file)
{
    static const char* const headings[] = {"MSCheckError", "MSUpdateError", "MSLockError", "MSUploadError",
                                           "MSUnlockError"};
    const QString crlf = QStringLiteral("\r\n");
    QString text = GetItem(QString::fromLatin1(headings[int(kind)])) + u'!' + crlf + crlf + GetItem(QStringLiteral("Reason")) +
                   QStringLiteral(": ") + RedactFtpPassword(reason);
    if (!reason.contains(u'\n'))
        text += u'.';
    text += crlf + crlf + GetItem(QStringLiteral("File")) + QStringLiteral(": '") + RedactFtpPassword(file) +
            QStringLiteral("'.");
    return text;
}

QString AlreadyLockedText(const TLockRecord& holder)
{
    return FormatMessage(GetItem(QStringLiteral("MSAlreadyLocked")), {holder.User, holder.Computer, holder.IP});
}

} // namespace corvix
