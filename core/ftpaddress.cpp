#include "core/ftpaddress.h"

#include "core/filenames.h"

#include <QRegularExpression>

namespace corvix {

bool ParseFtpAddress(const QString& name, TFtpAddress& address)
{
    const QString trimmed = name.trimmed();
    if (!IsFtpName(trimmed))
        return false;
    const QString rest = trimmed.mid(6);
    TFtpAddress result;

    // The user information: up to the last "@" that comes before the first
    // "/" of the host part.
    qsizetype hostStart = 0;
    const qsizetype firstSlash = rest.indexOf(u'/');
    const qsizetype at = rest.lastIndexOf(u'@', firstSlash < 0 ? -1 : firstSlash);
    if (at >= 0 && (firstSlash < 0 || at < firstSlash)) {
        const QString userInfo = rest.left(at);
        const qsizetype colon = userInfo.indexOf(u':');
        const QString user = colon < 0 ? userInfo : userInfo.left(colon);
        if (!user.isEmpty())
            result.User = user;
        if (colon >= 0)
            result.Password = userInfo.mid(colon + 1);
        hostStart = at + 1;
    }
    const qsizetype slash = rest.indexOf(u'/', hostStart);
    const QString hostPort = slash < 0 ? rest.mid(hostStart) : rest.mid(hostStart, slash - hostStart);
    if (slash >= 0)
        result.Folder = rest.mid(slash + 1);

    const qsizetype colon = hostPort.indexOf(u':');
    result.Host = colon < 0 ? hostPort : hostPort.left(colon);
    if (colon >= 0) {
        bool ok = false;
        const int port = hostPort.mid(colon + 1).toInt(&ok);
        result.Port = ok && port > 0 && port < 65536 ? port : 21;
    }
    if (result.Host.isEmpty())
        return false;
    address = result;
    return true;
}

QString BuildFtpAddress(const TFtpAddress& address)
{
    QString out = QStringLiteral("ftp://");
    const bool namedUser = !address.User.isEmpty() &&
                           address.User.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) != 0;
    if (namedUser || !address.Password.isEmpty()) {
        if (namedUser)
            out += address.User;
        if (!address.Password.isEmpty())
            out += u':' + address.Password;
        out += u'@';
    }
    out += address.Host;
    if (address.Port != 21)
        out += u':' + QString::number(address.Port);
    if (!address.Folder.isEmpty())
        out += u'/' + address.Folder;
    return out;
}

namespace {

// "ftp://user:password@host": the user part (captured) and the password.
const QRegularExpression& FtpPasswordPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(ftp://[^:@/\\s]*):[^/\\s]*@(?=[^@/\\s]*(/|\\s|$))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

QString RedactFtpPassword(const QString& text)
{
    QString out = text;
    out.replace(FtpPasswordPattern(), QStringLiteral("\\1:***@"));
    return out;
}

QString StripFtpPasswords(const QString& text)
{
    QString out = text;
    out.replace(FtpPasswordPattern(), QStringLiteral("\\1@"));
    return out;
}

} // namespace corvix
