#include "discovery/portscanner.h"

#include "core/checkpoint.h"
#include "core/detachedrun.h"
#include "discovery/scanschedule.h"

#include <QMetaObject>

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace corvix {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollSliceMs = 50; // how often a worker looks at its stop flag

struct TAddress {
    sockaddr_storage Storage{};
    socklen_t Length = 0;
};

// Numeric addresses need no lookup; anything else is looked up here, on the
// worker (this may block for the resolver's own time-out).
bool Resolve(const QString& host, std::uint16_t port, TAddress& out)
{
    const QByteArray text = host.trimmed().toUtf8();
    if (text.isEmpty() || text.contains('\0'))
        return false;
    sockaddr_in v4{};
    if (inet_pton(AF_INET, text.constData(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        std::memcpy(&out.Storage, &v4, sizeof v4);
        out.Length = sizeof v4;
        return true;
    }
    sockaddr_in6 v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        std::memcpy(&out.Storage, &v6, sizeof v6);
        out.Length = sizeof v6;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(text.constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);
    // IPv4 first: the rest of the program knows devices by IPv4 addresses.
    const addrinfo* pick = found;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            pick = a;
            break;
        }
    }
    if (pick->ai_addrlen > sizeof out.Storage)
        return false;
    std::memcpy(&out.Storage, pick->ai_addr, pick->ai_addrlen);
    out.Length = pick->ai_addrlen;
    if (pick->ai_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&out.Storage)->sin_port = htons(port);
    else if (pick->ai_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&out.Storage)->sin6_port = htons(port);
    else
        return false;
    return true;
}

TProbeOutcome OutcomeOfError(int error)
{
    switch (error) {
    case 0:
        return TProbeOutcome::Open;
    case ECONNREFUSED:
    case ECONNRESET:
        return TProbeOutcome::Closed;
    case ETIMEDOUT:
        return TProbeOutcome::TimedOut;
    default:
        return TProbeOutcome::Failed;
    }
}

struct TPending {
    int Index;
    int Fd;
};

void ClosePending(std::vector<TPending>& pending)
{
    for (const TPending& p : pending)
        ::close(p.Fd);
    pending.clear();
}

void RunScan(const TPortScanner::TRun& run, const std::vector<TScanTarget>& targets, const TScanOptions& options,
             const std::function<void(int, TProbeOutcome)>& post)
{
    const auto maxInFlight = static_cast<std::size_t>(std::max(1, options.MaxInFlight));
    TScanSchedule schedule(targets, options.ConnectTimeoutMs);
    const auto finish = [&](int index, TProbeOutcome outcome) {
        schedule.Ended(index, outcome, Clock::now());
        post(index, outcome);
    };
    std::vector<TPending> pending;
    std::vector<pollfd> fds;
    while (!run.Stopped()) {
        // Start attempts until the bound is reached, descriptors run out or
        // the remaining targets wait for their host's first answer.
        while (pending.size() < maxInFlight && !run.Stopped()) {
            const int index = schedule.Take();
            if (index < 0)
                break;
            const TScanTarget& target = targets[static_cast<std::size_t>(index)];
            TAddress address;
            if (!Resolve(target.Host, target.Port, address)) {
                finish(index, TProbeOutcome::Unresolved);
                continue;
            }
            const int fd = ::socket(address.Storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) {
                const int error = errno;
                if ((error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM)) {
                    // Our own attempts hold descriptors: try again when one ends.
                    if (!pending.empty()) {
                        schedule.PutBack(index);
                        break;
                    }
                    finish(index, TProbeOutcome::NoDescriptors);
                    continue;
                }
                finish(index, TProbeOutcome::Failed);
                continue;
            }
            schedule.Started(index, Clock::now());
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.Storage), address.Length) == 0) {
                // Loopback and some stacks connect at once: that is an open port.
                ::close(fd);
                finish(index, TProbeOutcome::Open);
                continue;
            }
            const int error = errno;
            if (error == EINPROGRESS || error == EINTR) {
                pending.push_back({index, fd});
                continue;
            }
            ::close(fd);
            finish(index, OutcomeOfError(error));
        }
        if (pending.empty())
            break; // nothing under way and nothing more may start: every target has its outcome
        fds.resize(pending.size());
        auto nearest = Clock::time_point::max();
        for (std::size_t i = 0; i < pending.size(); ++i) {
            fds[i] = {pending[i].Fd, POLLOUT, 0};
            nearest = std::min(nearest, schedule.Deadline(pending[i].Index));
        }
        const auto untilDeadline =
            std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now()).count();
        const int wait = static_cast<int>(std::clamp<long long>(untilDeadline, 0, kPollSliceMs));
        if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR)
            break;
        // Answers first: they may shorten the deadlines looked at below.
        std::vector<TPending> still;
        still.reserve(pending.size());
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const TPending& p = pending[i];
            if (fds[i].revents != 0) {
                int error = 0;
                socklen_t length = sizeof error;
                if (::getsockopt(p.Fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
                ::close(p.Fd);
                finish(p.Index, OutcomeOfError(error));
            } else {
                still.push_back(p);
            }
        }
        pending.clear();
        const auto now = Clock::now();
        for (const TPending& p : still) {
            if (now >= schedule.Deadline(p.Index)) {
                ::close(p.Fd);
                finish(p.Index, TProbeOutcome::TimedOut);
            } else {
                pending.push_back(p);
            }
        }
    }
    ClosePending(pending);
}

} // namespace

TPortScanner::TPortScanner(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<corvix::TProbeOutcome>();
}

TPortScanner::~TPortScanner()
{
    Stop();
}

quint64 TPortScanner::Start(std::vector<TScanTarget> targets, TScanOptions options)
{
    Checkpoint("PS.TPS.Start");
    Stop();
    ++generation_;
    running_ = true;
    // Detached: the worker owns its share of the run and ends by itself once
    // stopped, so neither Stop nor the destructor waits for a name lookup.
    run_ = TRun::Launch(this, [targets = std::move(targets), options](TRun& run) {
        RunScan(run, targets, options, [&run](int index, TProbeOutcome outcome) {
            run.Post([index, outcome](TPortScanner& owner) { owner.Deliver(index, outcome); });
        });
        run.Post([](TPortScanner& owner) { owner.DeliverEnd(); });
    });
    return generation_;
}

void TPortScanner::Stop()
{
    if (run_) {
        run_->Detach();
        run_.reset();
    }
    running_ = false;
}

// Only the current scan's calls get here: an older run is detached.
void TPortScanner::Deliver(int index, TProbeOutcome outcome)
{
    Q_EMIT ProbeFinished(generation_, index, outcome);
}

void TPortScanner::DeliverEnd()
{
    running_ = false;
    run_.reset();
    Q_EMIT Finished(generation_);
}

QString ProbeOutcomeText(TProbeOutcome outcome)
{
    switch (outcome) {
    case TProbeOutcome::Open:
        return QStringLiteral("open");
    case TProbeOutcome::Closed:
        return QStringLiteral("refused");
    case TProbeOutcome::TimedOut:
        return QStringLiteral("timed out");
    case TProbeOutcome::Unresolved:
        return QStringLiteral("address not resolved");
    case TProbeOutcome::Failed:
        return QStringLiteral("connection failed");
    case TProbeOutcome::NoDescriptors:
        return QStringLiteral("no free socket descriptors");
    }
    return {};
}

} // namespace corvix
