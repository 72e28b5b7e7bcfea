#pragma once

#include <QString>

namespace corvix {

// "ftp://" [user [":" password] "@"] host [":" port] ["/" folder]
struct TFtpAddress {
    QString User = QStringLiteral("anonymous");
    QString Password;
    QString Host;
    int Port = 21;
    QString Folder; // without the leading "/"

    bool operator==(const TFtpAddress&) const = default;
};

// Takes an FTP name apart.  The user information ends at the last "@" before
// the first "/" after it, so a password may hold "@"; it is split at its
// first ":".  A missing or bad port is 21, a missing user "anonymous".
// False for a name that is not an FTP name or has no host.
bool ParseFtpAddress(const QString& name, TFtpAddress& address);

// The stored form: the user information only when the user is neither empty
// nor "anonymous", or a password is given; the port only when it is not 21.
QString BuildFtpAddress(const TFtpAddress& address);

// Every "ftp://user:password@" in the text becomes "ftp://user:***@", so a
// text can be logged or shown.
QString RedactFtpPassword(const QString& text);
// Every "ftp://user:password@" in the text becomes "ftp://user@": the text
// still names the site and user, without the password (settings handed on).
QString StripFtpPasswords(const QString& text);

} // namespace corvix
