#include "platform/localchannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvix {
namespace {

constexpr int LockTimeoutMs = 5000;

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Owns a file descriptor.
class TUniqueFd {
public:
    explicit TUniqueFd(int fd = -1) : fd_(fd) {}
    ~TUniqueFd() { Reset(); }
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// An exclusive flock() on the folder's lock file, held while alive.  The
// kernel drops it when the process dies, so a crash never leaves it taken.
class TFolderLock {
public:
    bool Acquire(const QString& path, QString* error)
    {
        fd_.Reset(::open(QFile::encodeName(path).constData(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd_.Get() < 0) {
            *error = QStringLiteral("Cannot open the lock file %1: %2").arg(path, SystemError(errno));
            return false;
        }
        const QDeadlineTimer deadline(LockTimeoutMs);
        while (::flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                *error = QStringLiteral("Cannot lock %1: %2").arg(path, SystemError(errno));
                return false;
            }
            if (deadline.hasExpired()) {
                *error = QStringLiteral("The lock file %1 stays locked by another process.").arg(path);
                return false;
            }
            QThread::msleep(5);
        }
        return true;
    }

private:
    TUniqueFd fd_;
};

bool MakeAddress(const QString& path, sockaddr_un& address, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof address.sun_path)) {
        *error = QStringLiteral("The socket path %1 is too long.").arg(path);
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

enum class ProbeResult { Alive, Stale, Error };

// Whether a process listens on the socket file.  A refused connection means
// the file was left behind by an instance that ended without removing it.
ProbeResult ProbeSocket(const sockaddr_un& address, QString* error)
{
    TUniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.Get() < 0) {
        *error = QStringLiteral("Cannot create a socket: %1").arg(SystemError(errno));
        return ProbeResult::Error;
    }
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return ProbeResult::Alive;
    switch (errno) {
    case EAGAIN: // backlog full: someone listens
    case EINPROGRESS:
        return ProbeResult::Alive;
    case ECONNREFUSED:
    case ENOENT:
        return ProbeResult::Stale;
    default:
        *error = QStringLiteral("Cannot connect to %1: %2")
                     .arg(QFile::decodeName(address.sun_path), SystemError(errno));
        return ProbeResult::Error;
    }
}

} // namespace

QString ChannelFolder(QString* error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QDir::isAbsolutePath(runtime)
        ? QString(QDir::cleanPath(runtime) + QStringLiteral("/Corvalis"))
        : QString(QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/Corvalis-") + QString::number(::geteuid()));
    const QByteArray path = QFile::encodeName(folder);

    const bool created = ::mkdir(path.constData(), 0700) == 0;
    if (!created && errno != EEXIST) {
        *error = QStringLiteral("Cannot create the folder %1: %2").arg(folder, SystemError(errno));
        return {};
    }
    // Check what the name now refers to without following a link planted there.
    TUniqueFd fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        *error = QStringLiteral("The folder %1 cannot be used: %2").arg(folder, SystemError(errno));
        return {};
    }
    if (info.st_uid != ::geteuid()) {
        *error = QStringLiteral("The folder %1 belongs to another user.").arg(folder);
        return {};
    }
    if (created)
        ::fchmod(fd.Get(), 0700); // whatever the umask left
    else if ((info.st_mode & 077) != 0) {
        *error = QStringLiteral("The folder %1 is open to other users (mode %2); it must have mode 700.")
                     .arg(folder, QString::number(info.st_mode & 0777, 8));
        return {};
    }
    return folder + u'/';
}

QString ChannelSocketPath(const QString& folder) { return folder + QStringLiteral("corvix.sock"); }
QString ChannelLockPath(const QString& folder) { return folder + QStringLiteral("corvix.lock"); }

TLocalChannelServer::TLocalChannelServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), allowedUid_(::geteuid())
{
    connect(server_, &QLocalServer::newConnection, this, &TLocalChannelServer::OnNewConnection);
}

TLocalChannelServer::~TLocalChannelServer() { Close(); }

bool TLocalChannelServer::IsListening() const { return server_->isListening(); }

TLocalChannelServer::ClaimResult TLocalChannelServer::Claim(const QString& folder)
{
    Close();
    errorText_.clear();
    folder_ = folder;
    socketPath_ = ChannelSocketPath(folder);
    sockaddr_un address{};
    if (!MakeAddress(socketPath_, address, &errorText_))
        return ClaimResult::Failed;

    TFolderLock lock;
    if (!lock.Acquire(ChannelLockPath(folder), &errorText_))
        return ClaimResult::Failed;

    // Twice at most: a stale socket file is removed once, then bound again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TUniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (fd.Get() < 0) {
            errorText_ = QStringLiteral("Cannot create a socket: %1").arg(SystemError(errno));
            return ClaimResult::Failed;
        }
        if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            struct stat info {};
            if (::listen(fd.Get(), SOMAXCONN) != 0 || ::stat(address.sun_path, &info) != 0) {
                errorText_ = QStringLiteral("Cannot listen on %1: %2").arg(socketPath_, SystemError(errno));
                ::unlink(address.sun_path);
                return ClaimResult::Failed;
            }
            socketDevice_ = info.st_dev;
            socketInode_ = info.st_ino;
            if (!server_->listen(qintptr(fd.Get()))) {
                errorText_ = server_->errorString();
                ::unlink(address.sun_path);
                return ClaimResult::Failed;
            }
            fd.Release(); // the server owns it now
            return ClaimResult::Listening;
        }
        if (errno != EADDRINUSE) {
            errorText_ = QStringLiteral("Cannot bind %1: %2").arg(socketPath_, SystemError(errno));
            return ClaimResult::Failed;
        }
        switch (ProbeSocket(address, &errorText_)) {
        case ProbeResult::Alive:
            return ClaimResult::OtherInstance;
        case ProbeResult::Error:
            return ClaimResult::Failed;
        case ProbeResult::Stale:
            if (::unlink(address.sun_path) != 0 && errno != ENOENT) {
                errorText_ = QStringLiteral("Cannot remove the stale socket %1: %2").arg(socketPath_, SystemError(errno));
                return ClaimResult::Failed;
            }
            break;
        }
    }
    errorText_ = QStringLiteral("Cannot bind %1: the socket keeps reappearing.").arg(socketPath_);
    return ClaimResult::Failed;
}

void TLocalChannelServer::Close()
{
    if (!server_->isListening())
        return;
    // Under the lock, so that no starting instance sees our socket half gone;
    // the file is removed only while it is still the one we bound.
    TFolderLock lock;
    QString ignored;
    lock.Acquire(ChannelLockPath(folder_), &ignored);
    const QByteArray path = QFile::encodeName(socketPath_);
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0 && info.st_dev == socketDevice_ && info.st_ino == socketInode_)
        ::unlink(path.constData());
    server_->close();
}

void TLocalChannelServer::OnNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        ucred peer{};
        socklen_t length = sizeof peer;
        const bool known = ::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                                        &peer, &length) == 0;
        if (!known || peer.uid != allowedUid_) {
            socket->abort();
            socket->deleteLater();
            Q_EMIT PeerRefused(known ? uint(peer.uid) : uint(-1));
            continue;
        }
        Serve(socket);
    }
}

void TLocalChannelServer::Serve(QLocalSocket* socket)
{
    // One request per connection.  The timer (owned by the socket) ends a
    // peer that sends too slowly or does not take its answer.
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    timer->setObjectName(QStringLiteral("channelTimer"));
    connect(timer, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    timer->start(requestTimeout_);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
    if (socket->bytesAvailable() > 0)
        ReadRequest(socket);
}

void TLocalChannelServer::ReadRequest(QLocalSocket* socket)
{
    QByteArray buffer = socket->property("channelBuffer").toByteArray() + socket->readAll();
    TChannelRequest request;
    switch (TakeChannelRequest(buffer, request)) {
    case FrameStatus::Incomplete:
        socket->setProperty("channelBuffer", buffer);
        return;
    case FrameStatus::Invalid:
        socket->abort();
        socket->deleteLater();
        return;
    case FrameStatus::Complete:
        break;
    }
    socket->disconnect(this); // no second request on this connection
    auto* timer = socket->findChild<QTimer*>(QStringLiteral("channelTimer"));
    timer->stop();

    // The handler may run a nested event loop (a message box): the peer can
    // go away meanwhile.
    QPointer<QLocalSocket> guard(socket);
    const TChannelAnswer answer = handler_ ? handler_(request) : TChannelAnswer{};
    if (!guard)
        return;
    if (socket->state() != QLocalSocket::ConnectedState) {
        socket->deleteLater();
        return;
    }
    timer->start(requestTimeout_);
    socket->write(EncodeChannelAnswer(answer));
    socket->disconnectFromServer(); // after the answer is written
}

TChannelReply SendChannelRequest(const QString& folder, const TChannelRequest& request, int timeoutMs)
{
    TChannelReply reply;
    const QByteArray frame = EncodeChannelRequest(request);
    if (frame.isEmpty()) {
        reply.Error = QStringLiteral("The text is too long to send.");
        return reply;
    }
    const QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&deadline] { return int(qMax<qint64>(0, deadline.remainingTime())); };
    const QString timedOut = QStringLiteral("The running instance did not answer within %1 seconds.")
                                 .arg(timeoutMs / 1000.0);

    QLocalSocket socket;
    socket.connectToServer(ChannelSocketPath(folder));
    if (!socket.waitForConnected(remaining())) {
        switch (socket.error()) {
        case QLocalSocket::ServerNotFoundError:
        case QLocalSocket::ConnectionRefusedError:
            reply.Error = QStringLiteral("No instance of Corvix is running.");
            break;
        case QLocalSocket::SocketTimeoutError:
            reply.Error = timedOut;
            break;
        default:
            reply.Error = socket.errorString();
        }
        return reply;
    }
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining())) {
            reply.Error = deadline.hasExpired() ? timedOut : socket.errorString();
            return reply;
        }
    }
    QByteArray buffer;
    for (;;) {
        switch (TakeChannelAnswer(buffer, reply.Answer)) {
        case FrameStatus::Complete:
            reply.Delivered = true;
            return reply;
        case FrameStatus::Invalid:
            reply.Error = QStringLiteral("The running instance sent an invalid answer.");
            return reply;
        case FrameStatus::Incomplete:
            break;
        }
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0) {
            reply.Error = QStringLiteral("The running instance closed the connection without an answer.");
            return reply;
        }
        if (deadline.hasExpired()) {
            reply.Error = timedOut;
            return reply;
        }
        if (socket.bytesAvailable() == 0)
            socket.waitForReadyRead(remaining());
        buffer += socket.readAll();
    }
}

} // namespace corvix
