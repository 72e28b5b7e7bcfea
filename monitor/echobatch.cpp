#include "monitor/echobatch.h"

#include "monitor/addresscache.h"
#include "monitor/addresscachelookup.h"
#include "monitor/addresscachepool.h"
#include "monitor/icmp6.h"
#include "monitor/icmppacket.h"
#include "monitor/icmpreceive.h"
#include "monitor/ipstatus.h"

#include <QRandomGenerator>

#include <linux/icmp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>

namespace corvix {

void EchoVerdict(const TEchoOutcome& outcome, bool& alive, QString& text)
{
    alive = false;
    switch (outcome.Result) {
    case TEchoOutcome::Reply:
        alive = outcome.DataSize != 0;
        if (!alive)
            text = QStringLiteral("Destination unreachable");
        else if (outcome.RoundTripTime == 0)
            text = QStringLiteral("Received %1 bytes in less 1 ms").arg(outcome.DataSize);
        else
            text = QStringLiteral("Received %1 bytes in %2 ms")
                       .arg(outcome.DataSize)
                       .arg(outcome.RoundTripTime);
        return;
    case TEchoOutcome::RouterAnswer:
        // An answer without data comes from a router, not from the target.
        text = QStringLiteral("Destination unreachable");
        return;
    case TEchoOutcome::Failed:
        text = IpStatusText(outcome.Status);
        return;
    case TEchoOutcome::BadAddress:
        text = QStringLiteral("Incorrect address");
        return;
    case TEchoOutcome::NoSocket:
        text = outcome.Error;
        return;
    }
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReceiveBufferSize = 8 << 20; // room for the replies of a whole burst and more
constexpr std::size_t kPacketBufferSize = 65536 + 128;
constexpr int kSignatureLength = TICMP::kSignatureLength;
constexpr int kTokenLength = 8 + 4; // batch token, request index

// The ICMP datagram ("ping") socket when the system allows it, else a raw
// socket, as TICMP chooses; non-blocking, with a large receive buffer.
UniqueFd OpenEchoSocket(TIcmpTransport wanted, TIcmpTransport& chosen)
{
    UniqueFd fd;
    if (wanted != TIcmpTransport::Raw) {
        fd.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP));
        const int on = 1;
        if (fd.Valid() && ::setsockopt(fd.Get(), SOL_IP, IP_RECVERR, &on, sizeof on) != 0)
            fd.Reset();
        chosen = TIcmpTransport::Datagram;
    }
    if (!fd.Valid() && wanted != TIcmpTransport::Datagram) {
        fd.Reset(::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP));
        if (fd.Valid())
            FilterRawSocket(fd.Get());
        chosen = TIcmpTransport::Raw;
    }
    if (fd.Valid()) {
        const int size = kReceiveBufferSize;
        // FORCE passes the system's limit with CAP_NET_ADMIN; otherwise the
        // limit (net.core.rmem_max) applies.
        if (::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
            ::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    return fd;
}

int MillisecondsUntil(Clock::time_point deadline, Clock::time_point now)
{
    if (deadline <= now)
        return 0;
    // Rounded up, so that a wait never ends before the deadline.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
}

bool Readable(int fd)
{
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// Name lookups of a batch finish on the lookup pool; the results wait here
// until the batch picks them up.  Only the batch owns the box: a lookup that
// ends after the batch finds it gone, and its descriptor closed.
struct LookupBox {
    std::mutex mutex;
    struct Result {
        int Index;
        std::uint32_t Address;            // kNoAddress: no IPv4 address
        std::optional<in6_addr> Address6; // a name with only IPv6 addresses
    };
    std::vector<Result> results;
    UniqueFd fd{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
};

} // namespace

struct TEchoBatch::Impl {
    enum State { Resolving, Ready, Waiting, BackingOff, Done };
    struct Request {
        std::unique_ptr<TPingInfo> info;
        std::uint32_t address = kNoAddress;
        bool v6 = false; // an ICMPv6 echo to address6
        in6_addr address6{};
        Clock::time_point sentAt;
        Clock::time_point retryAt;
        std::uint16_t sequence = 0;
        int sends = 0;
        State state = Ready;
    };

    TEchoBatch& owner;
    const Options& options;
    std::vector<Request> requests;
    std::deque<int> ready;   // to be sent, in list order
    std::deque<int> waiting; // sent, in send order (finished ones are skipped)
    std::deque<int> backingOff; // timed out, to be sent again, in retry-time order
    std::vector<int> bySequence = std::vector<int>(65536, -1);
    int outstanding = 0;
    int remaining = 0;
    int resolving = 0;
    Clock::time_point lookupDeadline;
    std::shared_ptr<LookupBox> lookups;
    std::vector<TLookupPool::Ticket> tickets; // the lookups this batch waits for

    UniqueFd socket;
    bool datagram = true;
    UniqueFd socket6; // opened with the first IPv6 target
    bool raw6 = false;
    bool tried6 = false;
    std::uint16_t identifier = 0; // ours on a raw socket; the kernel's on a ping socket
    std::uint16_t nextSequence = 0;
    QByteArray token;
    QByteArray base = TICMP::RequestData(options.DataSize);
    std::vector<std::uint8_t> scratch;
    std::vector<std::uint8_t> packet;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kPacketBufferSize);

    Impl(TEchoBatch& batch, const Options& opts) : owner(batch), options(opts) {}

    void Finish(int index, const TEchoOutcome& outcome)
    {
        Request& r = requests[size_t(index)];
        if (r.state == Done)
            return;
        if (r.state == Waiting) {
            --outstanding;
            bySequence[r.sequence] = -1;
        } else if (r.state == Resolving) {
            --resolving;
        }
        r.state = Done;
        --remaining;
        owner.report_(std::move(r.info), outcome);
    }

    void FinishWith(int index, TEchoOutcome::Kind kind, int status = 0)
    {
        TEchoOutcome outcome;
        outcome.Result = kind;
        outcome.Status = status;
        Finish(index, outcome);
    }

    // The request data: TICMP's signature and spaces, with the batch token
    // and the request's index in it, so that an answer is matched to exactly
    // the request that caused it.  Written into scratch (no allocation per
    // request once it has its size).
    const std::vector<std::uint8_t>& RequestData(int index)
    {
        if (scratch.size() != size_t(base.size()))
            scratch.assign(base.begin(), base.end());
        if (scratch.size() >= size_t(kTokenLength)) {
            const size_t at = std::min<size_t>(kSignatureLength, scratch.size() - kTokenLength);
            std::memcpy(scratch.data() + at, token.constData(), 8);
            const std::uint32_t n = htonl(std::uint32_t(index));
            std::memcpy(scratch.data() + at + 8, &n, 4);
        }
        return scratch;
    }

    // The request whose sequence this is, when it is still waiting and was
    // sent to address.
    int Waiter(std::uint16_t sequence, std::uint32_t address) const
    {
        const int index = bySequence[sequence];
        if (index < 0)
            return -1;
        const Request& r = requests[size_t(index)];
        return r.state == Waiting && !r.v6 && r.address == address ? index : -1;
    }

    int Waiter6(std::uint16_t sequence, const in6_addr& address) const
    {
        const int index = bySequence[sequence];
        if (index < 0)
            return -1;
        const Request& r = requests[size_t(index)];
        return r.state == Waiting && r.v6 && IN6_ARE_ADDR_EQUAL(&r.address6, &address) ? index : -1;
    }

    // The ICMPv6 socket, opened once per batch as the transport allows.
    bool Open6()
    {
        if (!tried6) {
            tried6 = true;
            socket6 = OpenEcho6Socket(options.Transport != TIcmpTransport::Raw,
                                      options.Transport != TIcmpTransport::Datagram, raw6);
        }
        return socket6.Valid();
    }

    bool DataMatches(int index, std::span<const std::uint8_t> data, bool prefixOnly)
    {
        const std::vector<std::uint8_t>& expected = RequestData(index);
        if (!prefixOnly && data.size() != expected.size())
            return false;
        const size_t n = std::min(data.size(), expected.size());
        return std::memcmp(data.data(), expected.data(), n) == 0;
    }

    void Start(std::vector<std::unique_ptr<TPingInfo>> infos)
    {
        token.resize(8);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()), 2);
        nextSequence = static_cast<std::uint16_t>(QRandomGenerator::global()->bounded(65536));
        identifier = static_cast<std::uint16_t>(QRandomGenerator::global()->bounded(65536));
        requests.resize(infos.size());
        remaining = int(infos.size());
        for (size_t i = 0; i < infos.size(); ++i)
            requests[i].info = std::move(infos[i]);
    }

    // Numeric targets are ready at once; names go to the lookup pool, which
    // gives the IPv6 address of a name that surely has no IPv4 one.
    void Resolve()
    {
        lookupDeadline = Clock::now() + std::chrono::milliseconds(options.LookupTimeOut);
        TLookupPool::Remember remember;
        for (int i = 0; i < int(requests.size()); ++i) {
            Request& r = requests[size_t(i)];
            const QString& text = r.info->ResolvedAddress;
            if (const auto six = ParseIPv6Target(text)) {
                if (!Open6()) {
                    FinishWith(i, TEchoOutcome::Failed, ipstatus::GeneralFailure);
                    continue;
                }
                r.v6 = true;
                r.address6 = *six;
                r.state = Ready;
                ready.push_back(i);
                continue;
            }
            if (const auto number = ParseIPv4(text)) {
                r.address = *number;
                if (r.address == kNoAddress) {
                    FinishWith(i, TEchoOutcome::BadAddress); // never the broadcast address
                    continue;
                }
                r.state = Ready;
                ready.push_back(i);
                continue;
            }
            if (!lookups) {
                lookups = std::make_shared<LookupBox>();
                remember = AddressCache().Poster();
            }
            // A name that resolves goes to the address cache even when the
            // answer comes too late for this batch: the next cycle uses it.
            auto ticket = LookupPool().LookupHost(
                text,
                [weak = std::weak_ptr<LookupBox>(lookups), i](const std::optional<THostEntry>& entry) {
                    const auto box = weak.lock();
                    if (!box)
                        return;
                    std::lock_guard lock(box->mutex);
                    box->results.push_back({i, entry ? entry->Address : kNoAddress,
                                            entry ? entry->Address6 : std::nullopt});
                    const std::uint64_t one = 1;
                    [[maybe_unused]] const auto written = ::write(box->fd.Get(), &one, sizeof one);
                },
                remember, TLookupFamilies::IPv4ThenIPv6);
            if (!ticket) { // too many lookups wait already
                FinishWith(i, TEchoOutcome::BadAddress);
                continue;
            }
            tickets.push_back(std::move(ticket));
            r.state = Resolving;
            ++resolving;
        }
    }

    void TakeLookups(Clock::time_point now)
    {
        if (!lookups)
            return;
        std::vector<LookupBox::Result> results;
        {
            // Drained even when no request waits for a lookup any more: an
            // answer that came after the deadline would otherwise leave the
            // descriptor readable and wake every poll at once.
            std::lock_guard lock(lookups->mutex);
            results.swap(lookups->results);
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(lookups->fd.Get(), &count, sizeof count);
        }
        if (resolving == 0)
            return;
        for (const auto& [index, address, address6] : results) {
            Request& r = requests[size_t(index)];
            if (r.state != Resolving)
                continue;
            if (address == kNoAddress && address6) {
                if (!Open6()) {
                    FinishWith(index, TEchoOutcome::Failed, ipstatus::GeneralFailure);
                    continue;
                }
                --resolving;
                r.v6 = true;
                r.address6 = *address6;
                r.state = Ready;
                ready.push_back(index);
                continue;
            }
            if (address == kNoAddress) {
                FinishWith(index, TEchoOutcome::BadAddress);
                continue;
            }
            r.address = address;
            r.state = Ready;
            --resolving;
            ready.push_back(index);
        }
        if (resolving > 0 && now >= lookupDeadline) {
            for (int i = 0; i < int(requests.size()); ++i)
                if (requests[size_t(i)].state == Resolving)
                    FinishWith(i, TEchoOutcome::BadAddress);
        }
    }

    // Sends the request; false when the socket cannot take it now.
    bool Send(int index)
    {
        Request& r = requests[size_t(index)];
        std::uint16_t sequence = nextSequence;
        while (bySequence[sequence] >= 0)
            ++sequence; // outstanding requests are far fewer than sequence numbers
        const std::vector<std::uint8_t>& data = RequestData(index);
        sockaddr_in destination{};
        sockaddr_in6 destination6{};
        if (r.v6) {
            BuildEcho6Request(identifier, sequence, data, packet);
            destination6.sin6_family = AF_INET6;
            destination6.sin6_addr = r.address6;
        } else {
            BuildEchoRequest(identifier, sequence, data, packet);
            destination.sin_family = AF_INET;
            destination.sin_addr.s_addr = r.address;
        }
        const auto send = [&] {
            if (r.v6)
                return ::sendto(socket6.Get(), packet.data(), packet.size(), MSG_DONTWAIT,
                                reinterpret_cast<const sockaddr*>(&destination6), sizeof destination6);
            return ::sendto(socket.Get(), packet.data(), packet.size(), MSG_DONTWAIT,
                            reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
        };
        ssize_t sent = send();
        if (!r.v6 && sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS) {
            // A router's answer to an earlier request leaves its error pending
            // on the socket, and the next send fails with it: that answer
            // belongs to the earlier request, and this one is sent again.
            Drain(true);
            sent = send();
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS))
            return false;
        if (sent != static_cast<ssize_t>(packet.size())) {
            FinishWith(index, TEchoOutcome::Failed,
                       sent < 0 ? IpStatusFromErrno(errno) : ipstatus::GeneralFailure);
            return true;
        }
        r.sentAt = Clock::now();
        ++r.sends;
        r.sequence = sequence;
        r.state = Waiting;
        bySequence[sequence] = index;
        nextSequence = static_cast<std::uint16_t>(sequence + 1);
        waiting.push_back(index);
        ++outstanding;
        owner.peakOutstanding_ = std::max(owner.peakOutstanding_, outstanding);
        return true;
    }

    void Replied(int index, Clock::time_point now)
    {
        TEchoOutcome outcome;
        outcome.Result = TEchoOutcome::Reply;
        outcome.RoundTripTime = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(
                now - requests[size_t(index)].sentAt)
                .count());
        outcome.DataSize = static_cast<std::uint16_t>(options.DataSize);
        Finish(index, outcome);
    }

    // A ping socket reads ICMP messages without the IP header; the kernel
    // delivers only replies to this socket's identifier.
    void ReadDatagram(std::span<const std::uint8_t> icmp, const sockaddr_in& source,
                      Clock::time_point now)
    {
        if (icmp.size() < kIcmpHeaderSize || icmp[0] != kIcmpEchoReply)
            return;
        const int index = Waiter(EchoSequence(icmp), source.sin_addr.s_addr);
        if (index >= 0 && DataMatches(index, icmp.subspan(kIcmpHeaderSize), false))
            Replied(index, now);
    }

    // A raw socket reads whole IP datagrams: echo replies to our identifier,
    // or errors that quote one of our requests.
    void ReadRaw(std::span<const std::uint8_t> received, Clock::time_point now)
    {
        TIcmpMessage message;
        if (!SplitIcmpDatagram(received, message) || message.Body.size() < kIcmpHeaderSize)
            return;
        const auto body = message.Body;
        if (message.Type == kIcmpEchoReply) {
            if (EchoIdentifier(body) != identifier)
                return;
            const int index = Waiter(EchoSequence(body), message.Source);
            if (index >= 0 && DataMatches(index, body.subspan(kIcmpHeaderSize), false))
                Replied(index, now);
            return;
        }
        std::uint32_t destination = 0;
        std::span<const std::uint8_t> quoted;
        if (!QuotedIcmpRequest(body, destination, quoted) || quoted.size() < kIcmpHeaderSize ||
            quoted[0] != kIcmpEchoRequest || EchoIdentifier(quoted) != identifier)
            return;
        const int index = Waiter(EchoSequence(quoted), destination);
        if (index >= 0 && DataMatches(index, quoted.subspan(kIcmpHeaderSize), true))
            FinishWith(index, TEchoOutcome::RouterAnswer,
                       IpStatusFromIcmpError(message.Type, message.Code));
    }

    // Errors that answer our requests on a ping socket: the queued message
    // holds the request we sent, the control data the ICMP type and code.
    void ReadErrorQueue()
    {
        TQueuedIcmpError error;
        while (ReceiveQueuedIcmpError(socket.Get(), buffer, error)) {
            const std::span<const std::uint8_t> icmp = error.Request;
            if (icmp.size() < kIcmpHeaderSize || icmp[0] != kIcmpEchoRequest)
                continue;
            const int index = Waiter(EchoSequence(icmp), error.Target);
            if (index < 0 || !DataMatches(index, icmp.subspan(kIcmpHeaderSize), true))
                continue;
            if (error.Origin == TQueuedIcmpError::Icmp)
                FinishWith(index, TEchoOutcome::RouterAnswer,
                           IpStatusFromIcmpError(error.Type, error.Code));
            else if (error.Origin == TQueuedIcmpError::Local)
                FinishWith(index, TEchoOutcome::Failed, IpStatusFromErrno(error.Errno));
        }
        // A pending socket error without a queued message would wake every poll.
        int pending = 0;
        socklen_t length = sizeof pending;
        ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &pending, &length);
    }

    // Echo replies on the ICMPv6 socket; both kinds read the ICMPv6
    // message without the IP header, and a ping socket sees only replies to
    // its own identifier.
    void Drain6()
    {
        if (!socket6.Valid())
            return;
        bool errorRead = false;
        for (;;) {
            sockaddr_in6 source{};
            socklen_t length = sizeof source;
            const ssize_t size = ::recvfrom(socket6.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr*>(&source), &length);
            if (size < 0) {
                // A pending socket error is cleared by the read that reports it.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errorRead)
                    return;
                errorRead = true;
                continue;
            }
            const auto now = Clock::now();
            const std::span<const std::uint8_t> icmp(buffer.data(), size_t(size));
            if (icmp.size() < kIcmpHeaderSize || icmp[0] != kIcmp6EchoReply)
                continue;
            if (raw6 && EchoIdentifier(icmp) != identifier)
                continue;
            const int index = Waiter6(EchoSequence(icmp), source.sin6_addr);
            if (index >= 0 && DataMatches(index, icmp.subspan(kIcmpHeaderSize), false))
                Replied(index, now);
        }
    }

    // Reads everything waiting on the sockets.
    void Drain(bool errors)
    {
        Drain6();
        if (datagram && errors)
            ReadErrorQueue();
        for (;;) {
            sockaddr_in source{};
            msghdr msg{};
            const ssize_t length = ReceiveIcmp(socket.Get(), buffer, {}, MSG_DONTWAIT, source, msg);
            if (length < 0)
                return;
            const auto now = Clock::now();
            const std::span<const std::uint8_t> bytes(buffer.data(), size_t(length));
            if (datagram)
                ReadDatagram(bytes, source, now);
            else
                ReadRaw(bytes, now);
        }
    }

    void Expire(Clock::time_point now)
    {
        const auto timeOut = std::chrono::milliseconds(std::max(options.TimeOut, 0));
        while (!waiting.empty()) {
            const int index = waiting.front();
            const Request& r = requests[size_t(index)];
            if (r.state != Waiting) {
                waiting.pop_front();
                continue;
            }
            if (r.sentAt + timeOut > now)
                break;
            waiting.pop_front();
            if (r.sends <= options.Retries)
                BackOff(index, now);
            else
                FinishWith(index, TEchoOutcome::Failed, ipstatus::ReqTimedOut);
        }
    }

    // The echo went unanswered and a retry is left: the request waits out
    // the back-off, then is sent again under a new sequence number (a late
    // answer to the old one is not taken for the retry's).
    void BackOff(int index, Clock::time_point now)
    {
        Request& r = requests[size_t(index)];
        --outstanding;
        bySequence[r.sequence] = -1;
        r.state = BackingOff;
        // One back-off for every retry keeps the queue in time order.
        r.retryAt = now + std::chrono::milliseconds(std::max(0, options.RetryBackOff));
        backingOff.push_back(index);
    }

    // Requests whose back-off has passed join the sending queue.
    void Resume(Clock::time_point now)
    {
        while (!backingOff.empty()) {
            const int index = backingOff.front();
            Request& r = requests[size_t(index)];
            if (r.state == BackingOff) {
                if (r.retryAt > now)
                    return;
                r.state = Ready;
                ready.push_back(index);
            }
            backingOff.pop_front();
        }
    }

    // How long poll may wait: until the oldest request times out or the
    // lookups are given up; -1 when nothing is pending.
    int PollTimeOut(Clock::time_point now) const
    {
        int timeOut = -1;
        const auto consider = [&](Clock::time_point deadline) {
            const int ms = MillisecondsUntil(deadline, now);
            timeOut = timeOut < 0 ? ms : std::min(timeOut, ms);
        };
        for (const int index : waiting) {
            const Request& r = requests[size_t(index)];
            if (r.state == Waiting) {
                consider(r.sentAt + std::chrono::milliseconds(std::max(options.TimeOut, 0)));
                break;
            }
        }
        for (const int index : backingOff) {
            const Request& r = requests[size_t(index)];
            if (r.state == BackingOff) {
                consider(r.retryAt);
                break;
            }
        }
        if (resolving > 0)
            consider(lookupDeadline);
        return timeOut;
    }

    void Loop(int stopFd)
    {
        while (remaining > 0) {
            if (Readable(stopFd))
                return;
            Resume(Clock::now());
            bool blocked = false;
            for (int sent = 0; !ready.empty() && outstanding < options.MaxOutstanding &&
                               sent < std::max(1, options.Burst);
                 ++sent) {
                if (!Send(ready.front())) {
                    blocked = true;
                    break;
                }
                ready.pop_front();
            }
            Drain(true);
            const auto now = Clock::now();
            TakeLookups(now);
            Expire(now);
            if (owner.flush_)
                owner.flush_();
            if (remaining == 0)
                return;
            if (!blocked && !ready.empty() && outstanding < options.MaxOutstanding)
                continue; // the next burst

            pollfd p[4] = {{socket.Get(), short(POLLIN | (blocked ? POLLOUT : 0)), 0},
                           {stopFd, POLLIN, 0},
                           {lookups ? lookups->fd.Get() : -1, POLLIN, 0},
                           {socket6.Get(), short(POLLIN | (blocked ? POLLOUT : 0)), 0}};
            int timeOut = PollTimeOut(now);
            if (blocked)
                timeOut = timeOut < 0 ? 10 : std::min(timeOut, 10); // ENOBUFS gives no POLLOUT
            if (::poll(p, 4, timeOut) < 0 && errno != EINTR)
                return;
        }
    }
};

TEchoBatch::TEchoBatch(Options options, Report report)
    : options_(options), report_(std::move(report))
{
}

TEchoBatch::~TEchoBatch() = default;

void TEchoBatch::Run(std::vector<std::unique_ptr<TPingInfo>> infos, int stopFd)
{
    peakOutstanding_ = 0;
    Impl impl(*this, options_);
    impl.Start(std::move(infos));
    impl.socket = OpenEchoSocket(options_.Transport, transport_);
    if (!impl.socket.Valid()) {
        TEchoOutcome outcome;
        outcome.Result = TEchoOutcome::NoSocket;
        outcome.Error = QStringLiteral("Unable to get ping handle");
        for (int i = 0; i < int(impl.requests.size()); ++i)
            impl.Finish(i, outcome);
        if (flush_)
            flush_();
        return;
    }
    impl.datagram = transport_ == TIcmpTransport::Datagram;
    impl.Resolve();
    impl.Loop(stopFd);
    if (flush_)
        flush_();
}

} // namespace corvix
