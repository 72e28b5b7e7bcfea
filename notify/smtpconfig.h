#pragma once

#include <QString>

#include <cstdint>

namespace corvix {

class TMyIniFile;

// The mail server settings, section [EMail] of "Notification.ini".  One
// program-wide instance (EMailCfg()), read and written on the main thread;
// every mail dialogue works on its own copy.
struct TEMailCfg {
    enum : unsigned char { EncodingWindows = 0, EncodingKOI8 = 1 };

    // "host" or "host:port"; port 25 when absent or not a number.  Port
    // 465 speaks TLS from the first byte (SMTPS).
    QString SMPTAddress = QStringLiteral("mail.example.com");
    // Sender address: "MAIL From" and the "From:" line.
    QString ReplyTo = QStringLiteral("admin@example.com");
    unsigned char Encoding = EncodingWindows;
    bool Authorization = false;
    QString UserName;
    // Base64 of the password text.
    QString Password;
    // Allows "AUTH LOGIN" over a connection that is not encrypted (a server
    // that offers no STARTTLS).  Off: such a server gets no password.
    bool AllowPlainAuth = false;
    // A file of PEM certificates trusted in addition to the system's (for a
    // private server with its own certificate authority).
    QString CAFile;

    // Reads [EMail] when the file has that section, each key with the current
    // value as its default; user name and password are stored encoded.
    void Load(TMyIniFile& ini);
    // Writes [EMail]; the login keys only while Authorization is on, so that
    // switching it off removes the stored password.
    void Save(TMyIniFile& ini) const;

    // The options field of the password shows nothing; an edited field gives
    // a new password, an untouched one keeps the stored one.
    void SetPasswordFromField(const QString& typedText, bool edited);
    // The plain password (decoded from Base64).
    QString PlainPassword() const;
};

// The program's settings.
TEMailCfg& EMailCfg();

void LoadEMailCfg(TMyIniFile& ini);
void SaveEMailCfg(TMyIniFile& ini);

// "host:port" split at the first ":"; both trimmed; defaultPort when the port
// is missing, not a number or out of range.
struct THostPort {
    QString Host;
    std::uint16_t Port = 0;
};
THostPort SplitHostPort(const QString& text, std::uint16_t defaultPort);

} // namespace corvix
