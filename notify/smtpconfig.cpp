#include "notify/smtpconfig.h"

#include "core/inifile.h"
#include "map/password.h"

#include <QByteArray>

namespace corvix {

namespace {

const QString kSection = QStringLiteral("EMail");

QString ReadSecret(const TMyIniFile& ini, const QString& key, const QString& current)
{
    const QString stored = ini.ReadString(key, QString());
    if (stored.isEmpty())
        return current;
    QString plain;
    return DecodePassword(stored, plain) ? plain : current;
}

} // namespace

void TEMailCfg::Load(TMyIniFile& ini)
{
    if (!ini.OpenSection(kSection))
        return;
    SMPTAddress = ini.ReadString(QStringLiteral("SMPTAddress"), SMPTAddress);
    ReplyTo = ini.ReadString(QStringLiteral("ReplyTo"), ReplyTo);
    const int encoding = ini.ReadInteger(QStringLiteral("Encoding"), Encoding);
    Encoding = encoding == EncodingKOI8 ? EncodingKOI8 : EncodingWindows;
    Authorization = ini.ReadBool(QStringLiteral("Authorization"), Authorization);
    UserName = ReadSecret(ini, QStringLiteral("UserName"), UserName);
    Password = ReadSecret(ini, QStringLiteral("Password"), Password);
    AllowPlainAuth = ini.ReadBool(QStringLiteral("AllowPlainAuth"), AllowPlainAuth);
    CAFile = ini.ReadString(QStringLiteral("CAFile"), CAFile);
}

void TEMailCfg::Save(TMyIniFile& ini) const
{
    ini.EraseSection(kSection);
    ini.CreateSection(kSection);
    ini.WriteString(QStringLiteral("SMPTAddress"), SMPTAddress);
    ini.WriteString(QStringLiteral("ReplyTo"), ReplyTo);
    ini.WriteInteger(QStringLiteral("Encoding"), Encoding);
    if (Authorization) {
        ini.WriteBool(QStringLiteral("Authorization"), true);
        ini.WriteString(QStringLiteral("UserName"), EncodePassword(UserName));
        ini.WriteString(QStringLiteral("Password"), EncodePassword(Password));
        ini.WriteBoolDef(QStringLiteral("AllowPlainAuth"), AllowPlainAuth, false);
    }
    ini.WriteStringDef(QStringLiteral("CAFile"), CAFile, QString());
}

void TEMailCfg::SetPasswordFromField(const QString& typedText, bool edited)
{
    if (edited)
        Password = QString::fromLatin1(typedText.toUtf8().toBase64());
}

QString TEMailCfg::PlainPassword() const
{
    return QString::fromUtf8(QByteArray::fromBase64(Password.toLatin1()));
}

TEMailCfg& EMailCfg()
{
    static TEMailCfg cfg;
    return cfg;
}

void LoadEMailCfg(TMyIniFile& ini)
{
    EMailCfg().Load(ini);
}

void SaveEMailCfg(TMyIniFile& ini)
{
    EMailCfg().Save(ini);
}

THostPort SplitHostPort(const QString& text, std::uint16_t defaultPort)
{
    THostPort result{text.trimmed(), defaultPort};
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return result;
    result.Host = text.left(colon).trimmed();
    bool ok = false;
    const uint port = text.mid(colon + 1).trimmed().toUInt(&ok);
    if (ok && port > 0 && port <= 0xFFFF)
        result.Port = static_cast<std::uint16_t>(port);
    return result;
}

} // namespace corvix
