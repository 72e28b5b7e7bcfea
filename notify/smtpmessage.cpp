#include "notify/smtpmessage.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QUuid>

#include <array>

namespace corvix {

namespace {

// Output of the KOI8 translation for the input bytes 80..FF.
constexpr std::array<unsigned char, 128> kKOI8 = {
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x3C, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0xA9, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x3E, 0xB0, 0x9D, 0xB7, 0x9F,
    0xA0, 0xF6, 0xF7, 0x4A, 0xA4, 0xE7, 0xA6, 0xA7, 0xB3, 0xA9, 0xB4, 0x3C, 0xAC, 0xAD, 0xAE, 0xB7,
    0x9C, 0xB1, 0x49, 0x69, 0xC7, 0xB5, 0xB6, 0x9E, 0xA3, 0xBF, 0xA4, 0x3E, 0x6A, 0xBD, 0xBE, 0xA7,
    0xE1, 0xE2, 0xF7, 0xE7, 0xE4, 0xE5, 0xF6, 0xFA, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
    0xF2, 0xF3, 0xF4, 0xF5, 0xE6, 0xE8, 0xE3, 0xFE, 0xFB, 0xFD, 0x9A, 0xF9, 0xF8, 0xFC, 0xE0, 0xF1,
    0xC1, 0xC2, 0xD7, 0xC7, 0xC4, 0xC5, 0xD6, 0xDA, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0,
    0xD2, 0xD3, 0xD4, 0xD5, 0xC6, 0xC8, 0xC3, 0xDE, 0xDB, 0xDD, 0xDF, 0xD9, 0xD8, 0xDC, 0xC0, 0xD1,
};

// Windows-1251 of a character: ASCII, the Russian letters and their
// neighbours of the Cyrillic block that the table covers, "?" otherwise.
char ToWindows1251(char16_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<char>(0xC0 + (c - 0x0410));
    switch (c) {
    case 0x0401: return static_cast<char>(0xA8); // Yo
    case 0x0451: return static_cast<char>(0xB8); // yo
    case 0x00A0: return static_cast<char>(0xA0);
    case 0x00AB: return static_cast<char>(0xAB);
    case 0x00BB: return static_cast<char>(0xBB);
    case 0x00A9: return static_cast<char>(0xA9);
    case 0x00B0: return static_cast<char>(0xB0);
    case 0x2116: return static_cast<char>(0xB9); // numero sign
    default: return '?';
    }
}

bool IsDomainName(const QString& name)
{
    if (name.isEmpty() || name.size() > 253 || name.startsWith(QLatin1Char('.')) ||
        name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return false;
    for (const QChar c : name) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                        c == QLatin1Char('.');
        if (!ok)
            return false;
    }
    return true;
}

bool IsAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// A subject with non-ASCII characters as an RFC 2047 encoded word.
QByteArray SubjectValue(const QString& subject, unsigned char encoding)
{
    const QByteArray bytes = EncodeMailText(subject, encoding);
    if (IsAscii(subject))
        return bytes;
    return "=?" + MailCharset(encoding) + "?B?" + bytes.toBase64() + "?=";
}

void AppendLine(QByteArray& out, const QByteArray& line)
{
    // Dot-stuffing: a line that starts with "." gets a second one, so that
    // no body line can end the mail early.
    if (line.startsWith('.'))
        out.append('.');
    out.append(line);
    out.append("\r\n");
}

} // namespace

QByteArray TranslateKOI8(const QByteArray& windows1251)
{
    QByteArray out = windows1251;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80)
            c = static_cast<char>(kKOI8[b - 0x80]);
    }
    return out;
}

QByteArray EncodeMailText(const QString& text, unsigned char encoding)
{
    if (encoding != 1)
        return text.toUtf8();
    QByteArray cp1251;
    cp1251.reserve(text.size());
    for (const QChar c : text)
        cp1251.append(ToWindows1251(c.unicode()));
    return TranslateKOI8(cp1251);
}

QByteArray MailCharset(unsigned char encoding)
{
    return encoding == 1 ? QByteArrayLiteral("koi8-r") : QByteArrayLiteral("utf-8");
}

bool IsSafeHeaderValue(const QString& value)
{
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar(0x2028) || c == QChar(0x2029))
            return false;
    }
    return true;
}

QByteArray EhloDomain(const QString& hostName, const QHostAddress& localAddress)
{
    if (IsDomainName(hostName))
        return hostName.toLatin1();
    bool ok = false;
    const quint32 v4 = localAddress.toIPv4Address(&ok);
    if (ok)
        return "[" + QHostAddress(v4).toString().toLatin1() + "]";
    if (!localAddress.isNull())
        return "[IPv6:" + localAddress.toString().toLatin1() + "]";
    return QByteArrayLiteral("[127.0.0.1]");
}

QByteArray MailDate(const QDateTime& time)
{
    const QLocale c = QLocale::c();
    const int offset = time.offsetFromUtc() / 60;
    const int abs = offset < 0 ? -offset : offset;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(abs / 60, 2, 10, QLatin1Char('0'))
                             .arg(abs % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(time, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

QByteArray BuildMailData(const TMailMessage& message)
{
    const unsigned char enc = message.Encoding;
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QByteArray out;
    out += "Date: " + MailDate(message.Date.isValid() ? message.Date : QDateTime::currentDateTime()) + "\r\n";
    out += "From: " + message.From.toUtf8() + "\r\n";
    out += "To: " + message.To.toUtf8() + "\r\n";
    out += "Subject: " + SubjectValue(message.Subject, enc) + "\r\n";
    out += "Message-ID: <" + id + "@" + message.MessageIdDomain + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=" + MailCharset(enc) + "\r\n";
    out += "Content-Transfer-Encoding: 8bit\r\n";
    out += "\r\n";
    for (const QString& text : message.Lines) {
        // A line with line breaks of its own becomes several mail lines.
        QString normal = text;
        normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& line : normal.split(QLatin1Char('\n')))
            AppendLine(out, EncodeMailText(line, enc));
    }
    out += "\r\n";
    return out;
}

} // namespace corvix
