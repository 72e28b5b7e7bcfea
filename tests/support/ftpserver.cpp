#include "tests/support/ftpserver.h"

#include "tests/support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>

#include <signal.h>

namespace corvix::test {

FtpServer::FtpServer()
{
    static int counter = 0;
    root_ = Home() + QStringLiteral("ftproot%1/").arg(++counter);
    QDir().mkpath(root_);
}

FtpServer::~FtpServer() { Stop(); }

bool FtpServer::Start(QString* reason)
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(QStringLiteral("/usr/bin/python3"),
                    {SourceDir() + QStringLiteral("/tests/fixtures/ftp_server.py"), QStringLiteral("--root"),
                     root_, QStringLiteral("--user"), User(), QStringLiteral("--password"), Password(),
                     QStringLiteral("--user2"), SecondUser(), QStringLiteral("--password2"), SecondPassword(),
                     QStringLiteral("--upload-limit"), QString::number(uploadLimit_),
                     QStringLiteral("--download-limit"), QString::number(downloadLimit_)});
    QDeadlineTimer deadline(15000);
    QByteArray out;
    while (!deadline.hasExpired()) {
        if (process_->state() == QProcess::NotRunning)
            break;
        process_->waitForReadyRead(200);
        out += process_->readAllStandardOutput();
        const qsizetype at = out.indexOf("PORT ");
        const qsizetype end = at < 0 ? -1 : out.indexOf('\n', at);
        if (end > at) {
            port_ = out.mid(at + 5, end - at - 5).trimmed().toInt();
            output_ = out.mid(end + 1);
            return port_ > 0;
        }
    }
    if (reason)
        *reason = QStringLiteral("FTP server did not start: ") +
                  QString::fromLocal8Bit(out + process_->readAllStandardError());
    Stop();
    return false;
}

void FtpServer::Stop()
{
    if (!process_)
        return;
    Resume();
    process_->kill();
    process_->waitForFinished(5000);
    process_.reset();
}

QByteArray FtpServer::Output()
{
    if (process_)
        output_ += process_->readAllStandardOutput();
    return output_;
}

void FtpServer::Pause()
{
    if (process_ && process_->processId() > 0)
        ::kill(pid_t(process_->processId()), SIGSTOP);
}

void FtpServer::Resume()
{
    if (process_ && process_->processId() > 0)
        ::kill(pid_t(process_->processId()), SIGCONT);
}

QString FtpServer::Url(const QString& path) const
{
    return QStringLiteral("ftp://%1:%2@127.0.0.1:%3/").arg(User(), Password()).arg(port_) + path;
}

QString FtpServer::SecondUrl(const QString& path) const
{
    return QStringLiteral("ftp://%1:%2@127.0.0.1:%3/").arg(SecondUser(), SecondPassword()).arg(port_) + path;
}

} // namespace corvix::test
