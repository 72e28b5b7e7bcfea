#include "monitor/pluginhost.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvix {

namespace {

// The descriptor the host finds its end of the socket pair on.
constexpr int kHostFd = 3;

QString SignalName(int sig)
{
    const char* abbrev = ::sigabbrev_np(sig);
    return abbrev ? QStringLiteral("signal %1, SIG%2").arg(sig).arg(QString::fromLatin1(abbrev))
                  : QStringLiteral("signal %1").arg(sig);
}

QString Errno(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool SendAll(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

struct TPluginHost::TPending {
    const int done = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); // readable once it has an end
    TOutcome outcome;

    TPending() = default;
    TPending(const TPending&) = delete;
    TPending& operator=(const TPending&) = delete;
    ~TPending()
    {
        if (done >= 0)
            ::close(done);
    }
    void Signal() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(done, &one, sizeof one);
    }
};

struct TPluginHost::TProcess {
    pid_t pid = -1;
    int fd = -1;
    std::thread reader;
    bool hung = false; // stopped by us after a call overran its wait
    std::map<std::uint32_t, std::shared_ptr<TPending>> pending;

    TProcess() = default;
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;
    ~TProcess()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

TPluginHost::TPluginHost(QString hostProgram, QString library, QString pluginFolder, QString fileName)
    : hostProgram_(std::move(hostProgram)), library_(std::move(library)), pluginFolder_(std::move(pluginFolder)),
      fileName_(std::move(fileName))
{
}

TPluginHost::~TPluginHost()
{
    std::shared_ptr<TProcess> process;
    {
        std::lock_guard lock(mutex_);
        process = std::move(process_);
    }
    if (!process)
        return;
    ::kill(process->pid, SIGKILL);
    if (process->reader.joinable())
        process->reader.join(); // it reaps the process and fails what is open
}

QString TPluginHost::FindHostProgram()
{
    const auto executable = [](const QString& path) {
        const QFileInfo info(path);
        return info.isFile() && info.isExecutable();
    };
    const QString named = qEnvironmentVariable("CORVIX_PLUGIN_HOST");
    if (!named.isEmpty())
        return executable(named) ? named : QString();
    const QString beside =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath() + QStringLiteral("/CorvixPluginHost");
    return executable(beside) ? beside : QString();
}

// Under mutex_: the running host, started when there is none.
std::shared_ptr<TPluginHost::TProcess> TPluginHost::Running(QString& why)
{
    if (process_)
        return process_;

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        why = Errno(errno);
        return nullptr;
    }
    auto process = std::make_shared<TProcess>();
    process->fd = pair[0];
    int childEnd = pair[1];
    if (childEnd == kHostFd) {
        // dup2 onto itself would keep close-on-exec set.
        childEnd = ::fcntl(pair[1], F_DUPFD_CLOEXEC, kHostFd + 1);
        ::close(pair[1]);
        if (childEnd < 0) {
            why = Errno(errno);
            return nullptr;
        }
    }

    const QByteArray program = QFile::encodeName(hostProgram_);
    const QByteArray library = QFile::encodeName(library_);
    const QByteArray folder = QFile::encodeName(pluginFolder_);
    std::array<char*, 4> argv = {const_cast<char*>(program.constData()), const_cast<char*>(library.constData()),
                                 const_cast<char*>(folder.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, childEnd, kHostFd);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(childEnd);
    if (spawned != 0) {
        why = Errno(spawned);
        return nullptr;
    }
    process->pid = pid;
    process_ = process;
    process->reader = std::thread([this, process] { Read(process); });
    return process;
}

// The reader of one host process: hands replies to their calls; once the
// process is gone, reaps it and fails every call still open.
void TPluginHost::Read(std::shared_ptr<TProcess> process)
{
    TPluginFrameReader frames;
    std::array<char, 4096> chunk;
    bool bad = false;
    while (!bad) {
        const ssize_t n = ::read(process->fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        frames.Append(QByteArrayView(chunk.data(), n));
        QByteArray payload;
        for (;;) {
            const auto result = frames.Next(payload);
            if (result == TPluginFrameReader::Result::NeedMore)
                break;
            const auto reply = result == TPluginFrameReader::Result::Frame ? DecodeReply(payload) : std::nullopt;
            if (!reply) {
                bad = true; // a host that speaks nonsense is not trusted further
                break;
            }
            std::lock_guard lock(mutex_);
            backOffMs_ = 0;
            const auto it = process->pending.find(reply->Id);
            if (it == process->pending.end())
                continue; // given up on already
            TOutcome& outcome = it->second->outcome;
            outcome.Alive = reply->Alive;
            outcome.Status = QString::fromUtf8(reply->Status);
            outcome.Error = QString::fromUtf8(reply->Error);
            it->second->Signal();
            process->pending.erase(it);
        }
    }
    ::kill(process->pid, SIGKILL);
    int status = 0;
    while (::waitpid(process->pid, &status, 0) < 0 && errno == EINTR) {
    }

    QString cause;
    {
        std::lock_guard lock(mutex_);
        if (process->hung)
            cause = QStringLiteral("a check did not return in time; the host was stopped");
        else if (bad)
            cause = QStringLiteral("the host sent a malformed reply");
        else if (WIFSIGNALED(status))
            cause = SignalName(WTERMSIG(status));
        else
            cause = QStringLiteral("the host ended with exit code %1").arg(WEXITSTATUS(status));
    }
    Fail(*process, cause);
}

void TPluginHost::Fail(TProcess& process, const QString& cause)
{
    std::lock_guard lock(mutex_);
    const QString status = QStringLiteral("plug-in failed (%1)").arg(cause);
    bool reported = process.hung; // the call that overran reported it
    for (auto& [id, pending] : process.pending) {
        pending->outcome.Failed = true;
        pending->outcome.Status = status;
        if (!reported)
            pending->outcome.Report = fileName_ + QStringLiteral(": ") + status;
        reported = true;
        pending->Signal();
    }
    process.pending.clear();
    backOffMs_ = backOffMs_ == 0 ? kFirstBackOffMs : std::min(kMaxBackOffMs, backOffMs_ * 2);
    notBefore_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(backOffMs_);
    if (process_.get() == &process) {
        // Nobody joins this reader now: it ends by itself.
        process_->reader.detach();
        process_.reset();
    }
}

TPluginHost::TOutcome TPluginHost::Call(TPluginCall call, int waitMs, int stopFd)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
    const auto msLeft = [&] {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<int>(std::max<std::int64_t>(0, left));
    };
    TOutcome outcome;
    auto pending = std::make_shared<TPending>();
    if (pending->done < 0) {
        outcome.Failed = true;
        outcome.Status = QStringLiteral("plug-in failed (%1)").arg(Errno(errno));
        return outcome;
    }

    std::shared_ptr<TProcess> process;
    for (;;) {
        std::unique_lock lock(mutex_);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(notBefore_ - Clock::now()).count();
        if (process_ || wait <= 0) {
            QString why;
            process = Running(why);
            if (!process) {
                outcome.Failed = true;
                outcome.Status = QStringLiteral("plug-in failed (the host could not start: %1)").arg(why);
                outcome.Report = fileName_ + QStringLiteral(": ") + outcome.Status;
                return outcome;
            }
            call.Id = nextId_++;
            process->pending.emplace(call.Id, pending);
            SendAll(process->fd, EncodeCall(call)); // a failed send shows as the host's end
            break;
        }
        lock.unlock();
        // The host failed a moment ago: wait out the back-off, or give up
        // when it is longer than this call may wait.
        if (wait >= msLeft()) {
            outcome.Failed = true;
            outcome.Status = QStringLiteral("plug-in failed (the host is restarting)");
            return outcome;
        }
        pollfd stop{stopFd, POLLIN, 0};
        if (::poll(&stop, stopFd >= 0 ? 1 : 0, static_cast<int>(wait)) > 0) {
            outcome.TimedOut = true;
            return outcome;
        }
    }

    for (;;) {
        pollfd p[2] = {{pending->done, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int left = msLeft();
        const int ready = ::poll(p, stopFd >= 0 ? 2 : 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        std::lock_guard lock(mutex_);
        if (process->pending.erase(call.Id) == 0)
            return pending->outcome; // it has an end
        const bool stopping = stopFd >= 0 && (p[1].revents & POLLIN);
        if (!stopping && left > 0 && ready != 0)
            continue;
        outcome.TimedOut = true;
        if (!stopping) {
            // The call hangs in the host; only stopping the host frees it.
            process->hung = true;
            ::kill(process->pid, SIGKILL);
            outcome.Report = fileName_ + QStringLiteral(": plug-in failed (a check did not return within %1 ms; "
                                                        "the host was stopped)")
                                             .arg(waitMs);
        }
        return outcome;
    }
}

} // namespace corvix
