#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace corvix::test {

// A self-signed certificate for 127.0.0.1, made with openssl at test time.
struct TestCertificate {
    QTemporaryDir Dir;
    QString Cert() const { return Dir.filePath(QStringLiteral("cert.pem")); }
    QString Key() const { return Dir.filePath(QStringLiteral("key.pem")); }
    bool Make();
};

// Debian's aiosmtpd on 127.0.0.1 (tests/notify/smtpd_fixture.py): a real
// SMTP server whose accepted mails are read back as JSON records.
class AioSmtpServer {
public:
    ~AioSmtpServer();
    // mode: "plain", "starttls" or "smtps"; cert needed for the last two.
    bool Start(const QString& mode, bool auth, const TestCertificate* cert = nullptr, int port = 0);
    int Port() const { return port_; }
    QList<QJsonObject> Mails() const;

private:
    std::unique_ptr<QProcess> process_;
    QTemporaryDir out_;
    int port_ = 0;
};

// An SMTP server driven by a script, for odd replies: the greeting, then one
// answer per command line received.  An answer "" stays silent, "<close>"
// closes the connection.  After an answer starting "354" the mail text is
// collected up to the "." line, and the script is asked with "<data>".
class ScriptedSmtpServer : public QObject {
public:
    using Script = std::function<QByteArray(const QByteArray& line)>;
    ScriptedSmtpServer(QByteArray greeting, Script script);
    int Port() const { return int(server_.serverPort()); }

    QList<QByteArray> Commands; // every line received outside mail texts
    QList<QByteArray> Texts;    // raw mail texts (as sent, still dot-stuffed)

private:
    void Answer(QTcpSocket* socket, const QByteArray& answer);

    QTcpServer server_;
    QByteArray greeting_;
    Script script_;
};

} // namespace corvix::test
