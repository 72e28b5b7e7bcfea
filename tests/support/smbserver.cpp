#include "tests/support/smbserver.h"

#include "tests/support/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvix::test {

namespace {

const char* const Shares[] = {"docs", "docs2"};

sockaddr_in Loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port on 127.0.0.1 that was free a moment ago (bound, then released).
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool Listening(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = Loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

bool RunQuiet(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return false;
    p.write(input);
    p.closeWriteChannel();
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

SmbServer::SmbServer() = default;

SmbServer::~SmbServer()
{
    Stop();
}

QString SmbServer::Config() const
{
    return dir_.filePath("smb.conf");
}

QString SmbServer::ShareFolder(const QString& share) const
{
    return dir_.filePath(share);
}

void SmbServer::AddFile(const QString& share, const QString& name, const QByteArray& bytes)
{
    QFile file(ShareFolder(share) + "/" + name);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                        | QFile::ReadOther | QFile::WriteOther);
}

bool SmbServer::Start(QString* reason)
{
    const auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        Stop();
        return false;
    };
    if (!dir_.isValid())
        return fail("no temporary folder");
    const QString b = dir_.path();
    QDir(b).mkpath(".");
    for (const char* sub : {"lock", "state", "cache", "pid", "private", "ncalrpc", "log", "binddns"})
        QDir(b).mkpath(sub);
    for (const char* share : Shares) {
        QDir(b).mkpath(share);
        QFile::setPermissions(b + "/" + share, QFileDevice::Permissions(0x7777));
    }
    QFile::setPermissions(b, QFileDevice::Permissions(0x7755));
    port_ = FreePort();
    QString conf = QString("[global]\n server role = standalone server\n interfaces = 127.0.0.1\n"
                           " bind interfaces only = yes\n smb ports = %2\n disable netbios = yes\n"
                           " rpc start on demand helpers = no\n lock directory = %1/lock\n"
                           " state directory = %1/state\n cache directory = %1/cache\n pid directory = %1/pid\n"
                           " private dir = %1/private\n ncalrpc dir = %1/ncalrpc\n binddns dir = %1/binddns\n"
                           " log file = %1/log/log.%m\n passdb backend = tdbsam:%1/private/passdb.tdb\n"
                           " load printers = no\n printing = bsd\n printcap name = /dev/null\n disable spoolss = yes\n")
                       .arg(b)
                       .arg(port_);
    for (const char* share : Shares)
        conf += QString("[%1]\n path = %2/%1\n read only = no\n").arg(share, b);
    QFile file(Config());
    if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) < 0)
        return fail("cannot write smb.conf");
    file.close();
    for (const char* user : {"root", "daemon"})
        if (!RunQuiet("smbpasswd", {"-c", Config(), "-s", "-a", user}, "pw\npw\n"))
            return fail(QString("smbpasswd failed for %1").arg(user));
    smbd_ = std::make_unique<QProcess>();
    smbd_->setProcessChannelMode(QProcess::MergedChannels);
    smbd_->setStandardOutputFile(b + "/log/smbd.out");
    smbd_->start("/usr/sbin/smbd", {"-s", Config(), "--foreground", "--debug-stdout", "-l", b + "/log"});
    if (!smbd_->waitForStarted(5000))
        return fail("smbd did not start");
    const bool up = WaitUntil([&] { return Listening(port_); }, 10000);
    return up ? true : fail("smbd does not listen");
}

void SmbServer::Stop()
{
    if (!smbd_)
        return;
    smbd_->terminate();
    if (!smbd_->waitForFinished(5000)) {
        smbd_->kill();
        smbd_->waitForFinished(2000);
    }
    smbd_.reset();
}

QByteArray SmbServer::Status() const
{
    QProcess p;
    p.start("smbstatus", {"-s", Config(), "--json"});
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

SmbClient::SmbClient(const SmbServer& server, const QString& share, const QString& user) : server_(server)
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // Line-buffered, so what it says about a lost connection shows at once.
    process_->start("stdbuf", {"-oL", "smbclient", "//127.0.0.1/" + share, "-p", QString::number(server.Port()), "-U", user + "%pw"});
    process_->waitForStarted(5000);
}

SmbClient::~SmbClient()
{
    if (process_->state() != QProcess::NotRunning) {
        process_->closeWriteChannel();
        if (!process_->waitForFinished(2000)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
}

void SmbClient::Command(const QString& command)
{
    process_->write((command + "\n").toUtf8());
    process_->waitForBytesWritten(1000);
}

bool SmbClient::WaitOpen(const QString& fileName, int ms)
{
    const QByteArray quoted = "\"" + fileName.toUtf8() + "\"";
    return WaitUntil([&] { return server_.Status().contains(quoted); }, ms);
}

QString SmbClient::Output() const
{
    output_ += process_->readAll();
    return QString::fromUtf8(output_);
}

bool SmbClient::CutOff(int ms)
{
    // The client learns of a lost connection at its next command: ask again
    // every few tenths of a second.
    QElapsedTimer sinceLs;
    sinceLs.start();
    Command("ls");
    return WaitUntil(
        [&] {
            if (sinceLs.elapsed() > 300 && process_->state() == QProcess::Running) {
                Command("ls");
                sinceLs.restart();
            }
            const QString out = Output();
            return process_->state() == QProcess::NotRunning || out.contains("NT_STATUS_CONNECTION_DISCONNECTED")
                   || out.contains("NT_STATUS_CONNECTION_RESET") || out.contains("NT_STATUS_END_OF_FILE")
                   || out.contains("NT_STATUS_PIPE_BROKEN");
        },
        ms);
}

} // namespace corvix::test
