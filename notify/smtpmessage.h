#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace corvix {

// One recipient of a notification mail and the lines written to them.
struct TMailRecipient {
    QString Address;
    QStringList Lines;
};

// Bytes from 128 up translated with the program's KOI8 table (the input is
// Windows-1251 text); bytes below 128 unchanged.
QByteArray TranslateKOI8(const QByteArray& windows1251);

// The text as bytes for the given encoding of the mail settings: UTF-8 for
// "Windows" (text is sent as the program holds it), the KOI8 table applied
// to the Windows-1251 form for "KOI8".
QByteArray EncodeMailText(const QString& text, unsigned char encoding);
// The MIME charset name of that encoding.
QByteArray MailCharset(unsigned char encoding);

// Whether a value may stand in a header or an SMTP command: no CR, LF or
// other control character.
bool IsSafeHeaderValue(const QString& value);

// The name given in EHLO: the host name when it is a usable domain name,
// otherwise the address literal "[a.b.c.d]" of the connection's own end.
QByteArray EhloDomain(const QString& hostName, const QHostAddress& localAddress);

// "Date:" value in RFC 5322 form, English names, numeric zone.
QByteArray MailDate(const QDateTime& time);

// The complete DATA part of one mail, without the final ".": headers (Date,
// From, To, Subject, Message-ID, MIME), an empty line and the body lines,
// every line ending in CR LF and dot-stuffed.
struct TMailMessage {
    QString From;
    QString To;
    QString Subject;
    QStringList Lines;
    unsigned char Encoding = 0;
    QDateTime Date;
    QByteArray MessageIdDomain;
};
QByteArray BuildMailData(const TMailMessage& message);

} // namespace corvix
