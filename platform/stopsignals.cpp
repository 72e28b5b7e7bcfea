#include "platform/stopsignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace corvix {
namespace {

// The pipe's write end for the signal handler.  A handler cannot reach an
// object, so this one descriptor is process-wide; -1 while no watcher lives.
std::atomic<int> signalPipe{-1};

constexpr int WatchedSignals[] = {SIGTERM, SIGINT, SIGUSR1, SIGUSR2};

extern "C" void OnStopSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = signalPipe.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

struct TStopSignalWatcher::TSavedActions {
    struct sigaction actions[std::size(WatchedSignals)];
};

TStopSignalWatcher::TStopSignalWatcher(QObject* parent) : QObject(parent)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    int expected = -1;
    if (!signalPipe.compare_exchange_strong(expected, fds[1])) {
        // Another watcher owns the handlers.
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    readFd_ = fds[0];
    writeFd_ = fds[1];

    saved_ = std::make_unique<TSavedActions>();
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(WatchedSignals); ++i)
        ::sigaction(WatchedSignals[i], &action, &saved_->actions[i]);

    notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TStopSignalWatcher::OnReadable);
}

TStopSignalWatcher::~TStopSignalWatcher()
{
    if (writeFd_ < 0)
        return;
    for (std::size_t i = 0; i < std::size(WatchedSignals); ++i)
        ::sigaction(WatchedSignals[i], &saved_->actions[i], nullptr);
    signalPipe.store(-1);
    notifier_.reset(); // before its descriptor is closed
    ::close(readFd_);
    ::close(writeFd_);
}

void TStopSignalWatcher::OnReadable()
{
    unsigned char bytes[16];
    ssize_t count;
    while ((count = ::read(readFd_, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            const int signalNumber = int(bytes[i]);
            if (signalNumber == SIGUSR1 || signalNumber == SIGUSR2)
                Q_EMIT PauseRequested(signalNumber == SIGUSR1);
            else
                Q_EMIT StopRequested(signalNumber);
        }
    }
}

} // namespace corvix
