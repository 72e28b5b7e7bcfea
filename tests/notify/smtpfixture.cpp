#include "tests/notify/smtpfixture.h"

#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>

namespace corvix::test {

bool TestCertificate::Make()
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), Key(),
                   QStringLiteral("-out"), Cert(), QStringLiteral("-days"), QStringLiteral("1"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    return openssl.waitForFinished(30000) && openssl.exitCode() == 0 && QFile::exists(Cert());
}

AioSmtpServer::~AioSmtpServer()
{
    if (process_) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

bool AioSmtpServer::Start(const QString& mode, bool auth, const TestCertificate* cert, int port)
{
    QStringList args{SourceDir() + QStringLiteral("/tests/notify/smtpd_fixture.py"), out_.path(),
                     QStringLiteral("--mode"), mode, QStringLiteral("--port"), QString::number(port)};
    if (auth)
        args << QStringLiteral("--auth");
    if (cert)
        args << QStringLiteral("--cert") << cert->Cert() << QStringLiteral("--key") << cert->Key();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral("/usr/bin/python3"), args);
    if (!process_->waitForStarted(5000))
        return false;
    while (!process_->canReadLine()) {
        if (!process_->waitForReadyRead(10000))
            return false;
    }
    port_ = process_->readLine().trimmed().toInt();
    return port_ > 0;
}

QList<QJsonObject> AioSmtpServer::Mails() const
{
    QList<QJsonObject> mails;
    const QStringList names = QDir(out_.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(out_.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            mails << QJsonDocument::fromJson(file.readAll()).object();
    }
    return mails;
}

ScriptedSmtpServer::ScriptedSmtpServer(QByteArray greeting, Script script)
    : greeting_(std::move(greeting)), script_(std::move(script))
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        QTcpSocket* socket = server_.nextPendingConnection();
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        auto inData = std::make_shared<bool>(false);
        Answer(socket, greeting_);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, inData] {
            buffer->append(socket->readAll());
            for (;;) {
                if (*inData) {
                    const qsizetype end = buffer->indexOf("\r\n.\r\n");
                    if (end < 0)
                        return;
                    Texts << buffer->left(end + 2);
                    buffer->remove(0, end + 5);
                    *inData = false;
                    Answer(socket, script_("<data>"));
                    continue;
                }
                const qsizetype end = buffer->indexOf("\r\n");
                if (end < 0)
                    return;
                const QByteArray line = buffer->left(end);
                buffer->remove(0, end + 2);
                Commands << line;
                const QByteArray answer = script_(line);
                if (answer.startsWith("354"))
                    *inData = true;
                Answer(socket, answer);
                if (socket->state() != QAbstractSocket::ConnectedState)
                    return;
            }
        });
    });
}

void ScriptedSmtpServer::Answer(QTcpSocket* socket, const QByteArray& answer)
{
    if (answer.endsWith("<close>")) {
        socket->write(answer.chopped(7));
        socket->disconnectFromHost();
    } else if (!answer.isEmpty()) {
        socket->write(answer);
    }
}

} // namespace corvix::test
