#include "monitor/pingthreads.h"

#include "monitor/addresscache.h"
#include "monitor/addresscachelookup.h"
#include "monitor/icmp6.h"
#include "monitor/plugin.h"
#include "monitor/raw.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <unordered_map>

namespace corvix {

namespace {

using Clock = std::chrono::steady_clock;

const QString kIncorrectAddress = QStringLiteral("Incorrect address");

// The IPv4 address of a request's resolved text: numeric texts at once,
// names through a bounded lookup, given up at the stop, whose result also
// goes to the cache.
bool ResolveRequest(const QString& text, sockaddr_in& sin, const TStopSignal& stop)
{
    const bool numeric = ParseIPv4(text).has_value();
    if (!ResolveWithTimeout(text, sin, numeric ? -1 : kPingLookupTimeOutMs, numeric ? nullptr : stop.Cancel()))
        return false;
    if (!numeric)
        AddressCache().PostAdd(text, sin.sin_addr.s_addr);
    return true;
}

// The address text a plug-in is given for a request's resolved text:
// numeric texts (IPv4 or IPv6) at once, names through a bounded lookup,
// given up at the stop, whose result also goes to the cache.  A name with
// only IPv6 addresses gives the first of them.
std::optional<QString> PluginTarget(const QString& text, const TStopSignal& stop)
{
    if (const auto number = ParseIPv4(text)) {
        if (*number == kNoAddress)
            return std::nullopt;
        return IPv4ToText(*number);
    }
    if (const auto six = ParseIPv6Target(text))
        return IPv6ToText(*six);
    const auto entry = LookupHostWithTimeout(text, kPingLookupTimeOutMs, stop.Cancel(), AddressCache().Poster());
    if (!entry)
        return std::nullopt;
    return entry->AddressText();
}

int Elapsed(Clock::time_point since, Clock::time_point now)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count());
}

} // namespace

// ---------------------------------------------------------------- plug-in

TPluginPingThread::TPluginPingThread(std::unique_ptr<TPingInfo> info, int timeOut,
                                     std::shared_ptr<const TPingReporter> reporter)
    : info_(std::move(info)), timeOut_(timeOut), reporter_(std::move(reporter))
{
}

void TPluginPingThread::Execute(const TStopSignal& stop)
{
    if (!stop.StartDelay())
        return;
    const TPlugin& plugin = *info_->Plugin;
    QString target = info_->Address;
    if (plugin.SolveIP()) {
        const std::optional<QString> resolved = PluginTarget(info_->ResolvedAddress, stop);
        if (!resolved) {
            if (stop.Stopped())
                return;
            reporter_->DecPingCount(std::move(info_), false, kIncorrectAddress);
            return;
        }
        target = *resolved;
    }
    if (stop.Stopped())
        return;
    // The check runs on a thread of its own and is given up when it overruns
    // its time-out by a margin: a plug-in that hangs must not hold the cycle.
    QString status, error, report;
    bool timedOut = false;
    bool alive = false;
    const auto checkStart = Clock::now();
    try {
        alive = plugin.RequestWithin(std::max(0, timeOut_) + kPluginCallMarginMs, stop.Fd(), target, status,
                                     timeOut_, info_->UserName, info_->Password, info_->Params, info_->Port,
                                     error, timedOut, &report);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (stop.Stopped())
        return;
    if (!report.isEmpty())
        reporter_->PostError(report);
    if (alive)
        info_->RoundTripMs = Elapsed(checkStart, Clock::now());
    if (timedOut)
        reporter_->DecPingCount(std::move(info_), false, QStringLiteral("Timed out"));
    else if (!error.isEmpty())
        reporter_->AddError(std::move(info_), error);
    else
        reporter_->DecPingCount(std::move(info_), alive, status);
}

// ---------------------------------------------------------------- echo batch

TEchoBatchThread::TEchoBatchThread(std::vector<std::unique_ptr<TPingInfo>> infos,
                                   TEchoBatch::Options options,
                                   std::shared_ptr<const TPingReporter> reporter)
    : infos_(std::move(infos)), options_(options), reporter_(std::move(reporter))
{
}

void TEchoBatchThread::Execute(const TStopSignal& stop)
{
    // No start delay: the batch is one thread that paces its own sends.
    // The verdicts of each round go to the main thread in one event.
    std::vector<TPingReporter::TVerdict> verdicts;
    TEchoBatch batch(options_, [&](std::unique_ptr<TPingInfo> info, const TEchoOutcome& outcome) {
        TPingReporter::TVerdict v;
        v.Info = std::move(info);
        if (outcome.Result == TEchoOutcome::NoSocket) {
            v.IsError = true;
            v.Text = outcome.Error;
        } else {
            EchoVerdict(outcome, v.Alive, v.Text);
            if (v.Alive)
                v.Info->RoundTripMs = static_cast<int>(outcome.RoundTripTime);
        }
        verdicts.push_back(std::move(v));
    });
    batch.SetFlush([&] { reporter_->Report(verdicts); });
    batch.Run(std::move(infos_), stop.Fd());
}

// ---------------------------------------------------------------- raw socket

TRAWPingThread::TRAWPingThread(std::vector<std::unique_ptr<TPingInfo>> infos, int timeOut,
                               std::shared_ptr<const TPingReporter> reporter)
    : infos_(std::move(infos)), timeOut_(timeOut), reporter_(std::move(reporter))
{
    for (auto& info : infos_) {
        info->SocketAddress = sockaddr_in{};
        info->SocketAddress.sin_family = AF_INET;
        info->SocketAddress.sin_port = htons(7); // plays no part in raw ICMP
    }
}

void TRAWPingThread::Execute(const TStopSignal& stop)
{
    if (!stop.StartDelay())
        return;

    // Resolution, from the last request to the first.
    for (int i = int(infos_.size()) - 1; i >= 0; --i) {
        if (stop.Stopped())
            return;
        TPingInfo& info = *infos_[size_t(i)];
        reporter_->ShowStatus(QStringLiteral("Getting host by name (") + info.Address +
                              QStringLiteral(") ..."));
        if (!ResolveRequest(info.ResolvedAddress, info.SocketAddress, stop)) {
            if (stop.Stopped())
                return;
            auto failed = std::move(infos_[size_t(i)]);
            infos_.erase(infos_.begin() + i);
            reporter_->DecPingCount(std::move(failed), false, kIncorrectAddress);
        }
    }

    std::unique_ptr<TRAW> raw;
    try {
        raw = std::make_unique<TRAW>();
    } catch (const TRAWException& e) {
        reporter_->AddError(nullptr, e.Message());
    }

    if (raw) {
        // Replies wait in the socket while the next requests go out: room
        // for all of them, so that none is dropped (the system limit applies
        // without the right to pass it).
        const int size = 8 << 20;
        if (::setsockopt(raw->Handle(), SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
            ::setsockopt(raw->Handle(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        if (!infos_.empty())
            reporter_->ShowStatus(QStringLiteral("Pinging..."));

        // Requests by destination, to complete every request of an address
        // with one reply; only requests already sent can be answered.
        std::unordered_multimap<std::uint32_t, size_t> byAddress;
        std::vector<Clock::time_point> sentAt(infos_.size());
        std::vector<bool> done(infos_.size(), false);
        size_t remaining = infos_.size();
        std::optional<Clock::time_point> start;

        const auto receiveAll = [&] {
            for (;;) {
                pollfd p{raw->Handle(), POLLIN, 0};
                if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
                    return;
                sockaddr_in source{};
                source.sin_family = AF_INET;
                source.sin_port = htons(7);
                source.sin_addr.s_addr = 0xFFFFFFFFu;
                if (!raw->Recv(source))
                    continue;
                const auto now = Clock::now();
                auto [first, last] = byAddress.equal_range(source.sin_addr.s_addr);
                std::vector<size_t> matched;
                for (auto it = first; it != last; ++it)
                    matched.push_back(it->second);
                byAddress.erase(first, last);
                // From the last request to the first, as the list is walked.
                std::sort(matched.rbegin(), matched.rend());
                for (const size_t k : matched) {
                    // Before the last send the wait is counted from this
                    // request's own send.
                    const int n = std::max(1, Elapsed(start ? *start : sentAt[k], now));
                    done[k] = true;
                    --remaining;
                    infos_[k]->RoundTripMs = n;
                    reporter_->DecPingCount(std::move(infos_[k]), true,
                                            QStringLiteral("Received 16 bytes in less %1 ms").arg(n));
                }
            }
        };
        // Waits until the deadline, handling replies as they come; false when stopped.
        const auto waitUntil = [&](Clock::time_point deadline) {
            for (;;) {
                receiveAll();
                if (stop.Stopped())
                    return false;
                const auto now = Clock::now();
                if (now >= deadline || (start && remaining == 0))
                    return true;
                pollfd p[2] = {{raw->Handle(), POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
                ::poll(p, 2, static_cast<int>(left.count()));
            }
        };

        for (size_t k = 0; k < infos_.size(); ++k) {
            raw->Send(infos_[k]->SocketAddress);
            sentAt[k] = Clock::now();
            byAddress.emplace(infos_[k]->SocketAddress.sin_addr.s_addr, k);
            if (!waitUntil(sentAt[k] + std::chrono::milliseconds(10)))
                return;
        }
        start = Clock::now();
        if (!waitUntil(*start + std::chrono::milliseconds(std::max(timeOut_, 0))))
            return;

        std::vector<std::unique_ptr<TPingInfo>> left;
        for (size_t k = 0; k < infos_.size(); ++k)
            if (!done[k])
                left.push_back(std::move(infos_[k]));
        infos_.swap(left);
    }

    for (auto& info : infos_)
        reporter_->DecPingCount(std::move(info), false, QStringLiteral("Destination unreachable"));
    infos_.clear();
}

} // namespace corvix
