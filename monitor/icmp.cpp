#include "monitor/icmp.h"

#include "monitor/addresscachelookup.h"
#include "monitor/icmppacket.h"
#include "monitor/icmpreceive.h"
#include "monitor/ipstatus.h"

#include <linux/icmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace corvix {

namespace {

constexpr char kSignatureText[] =
    "Corvix network monitor - echo request to see whether a host is up";
static_assert(sizeof kSignatureText - 1 == TICMP::kSignatureLength);

constexpr std::size_t kReceiveBufferSize = 65536 + 128;

using Clock = std::chrono::steady_clock;

std::uint32_t MillisecondsSince(Clock::time_point start)
{
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

UniqueFd OpenDatagramSocket()
{
    UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (fd.Valid()) {
        const int on = 1;
        // Router answers arrive on the error queue with the router's address.
        if (::setsockopt(fd.Get(), SOL_IP, IP_RECVERR, &on, sizeof on) != 0)
            fd.Reset();
        else
            ::setsockopt(fd.Get(), SOL_IP, IP_RECVTTL, &on, sizeof on);
    }
    return fd;
}

UniqueFd OpenRawSocket()
{
    UniqueFd fd(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (fd.Valid())
        FilterRawSocket(fd.Get());
    return fd;
}

sockaddr_in SocketAddress(std::uint32_t address)
{
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = address;
    return sin;
}

bool SameBytes(std::span<const std::uint8_t> a, const QByteArray& b)
{
    return a.size() == static_cast<std::size_t>(b.size()) &&
           std::memcmp(a.data(), b.constData(), a.size()) == 0;
}

} // namespace

TICMP::TICMP(TIcmpTransport transport)
{
    if (transport != TIcmpTransport::Raw) {
        socket_ = OpenDatagramSocket();
        transport_ = TIcmpTransport::Datagram;
    }
    if (!socket_.Valid() && transport != TIcmpTransport::Datagram) {
        socket_ = OpenRawSocket();
        transport_ = TIcmpTransport::Raw;
    }
    if (!socket_.Valid())
        throw TICMPException("Unable to get ping handle");
    // The raw socket sees every echo reply of this computer: ours carry an
    // identifier of this socket (the kernel picks it on a ping socket).
    identifier_ = static_cast<std::uint16_t>(::getpid() * 131 + socket_.Get());
}

QByteArray TICMP::Signature() { return QByteArray(kSignatureText, kSignatureLength); }

QByteArray TICMP::RequestData(int size)
{
    QByteArray data(size, ' ');
    std::memcpy(data.data(), kSignatureText, std::min(size, kSignatureLength));
    return data;
}

void TICMP::SetAddress(const QString& text)
{
    if (text == hostName_)
        return;
    hostName_ = text;
    resolved_ = false;
}

void TICMP::ResolveAddr()
{
    if (const auto number = ParseIPv4(hostName_)) {
        address_ = *number;
        resolvedName_ = hostName_;
    } else if (const auto entry = LookupHost(hostName_)) {
        address_ = entry->Address;
        resolvedName_ = entry->OfficialName;
    } else {
        address_ = kNoAddress;
        errorCode_ = ipstatus::BadDestination;
        return;
    }
    hostIP_ = IPv4ToText(address_);
    resolved_ = true;
}

bool TICMP::ApplyOptions()
{
    const int ttl = TTL;
    const int pmtu = (Flags & kFlagDontFragment) ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
    return ::setsockopt(socket_.Get(), SOL_IP, IP_TTL, &ttl, sizeof ttl) == 0 &&
           ::setsockopt(socket_.Get(), SOL_IP, IP_MTU_DISCOVER, &pmtu, sizeof pmtu) == 0;
}

int TICMP::Ping()
{
    errorCode_ = ipstatus::Success;
    reply_ = TIcmpEchoReply{};
    if (!resolved_)
        ResolveAddr();
    if (!resolved_ || address_ == kNoAddress) {
        errorCode_ = ipstatus::BadDestination;
        reply_.Status = errorCode_;
        return 0;
    }
    if (Size < 0 || Size > kMaxSize) {
        errorCode_ = ipstatus::BadReq;
        reply_.Status = errorCode_;
        return 0;
    }
    if (!ApplyOptions()) {
        errorCode_ = ipstatus::BadOption; // e.g. a TTL of 0
        reply_.Status = errorCode_;
        return 0;
    }

    const QByteArray data = RequestData(Size);
    const std::uint16_t sequence = ++sequence_;
    std::vector<std::uint8_t> packet;
    BuildEchoRequest(identifier_, sequence,
                     {reinterpret_cast<const std::uint8_t*>(data.constData()),
                      static_cast<std::size_t>(data.size())},
                     packet);

    const sockaddr_in destination = SocketAddress(address_);
    sentAt_ = Clock::now();
    const ssize_t sent = ::sendto(socket_.Get(), packet.data(), packet.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&destination),
                                  sizeof destination);
    if (sent != static_cast<ssize_t>(packet.size())) {
        errorCode_ = sent < 0 ? IpStatusFromErrno(errno) : ipstatus::GeneralFailure;
        reply_.Status = errorCode_;
        return 0;
    }
    return Wait(sequence, data);
}

int TICMP::Wait(std::uint16_t sequence, const QByteArray& data)
{
    const auto deadline = sentAt_ + std::chrono::milliseconds(std::max(TimeOut, 0));
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        // Rounded up, so that the wait never ends before the time-out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        pollfd p{socket_.Get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            errorCode_ = IpStatusFromErrno(errno);
            reply_.Status = errorCode_;
            return 0;
        }
        if (ready == 0)
            break;
        if (p.revents & POLLERR) {
            bool finished = false;
            if (transport_ == TIcmpTransport::Datagram &&
                ReadErrorQueue(sequence, data, finished))
                return 1;
            if (finished)
                return 0;
            // A pending socket error without a queued message: clear it so
            // that the next poll does not report it again.
            int pending = 0;
            socklen_t length = sizeof pending;
            ::getsockopt(socket_.Get(), SOL_SOCKET, SO_ERROR, &pending, &length);
        }
        if (p.revents & POLLIN) {
            const bool matched = transport_ == TIcmpTransport::Datagram
                                     ? ReadDatagramReply(sequence, data)
                                     : ReadRawDatagram(sequence, data);
            if (matched)
                return 1;
        }
    }
    errorCode_ = ipstatus::ReqTimedOut;
    reply_.Status = errorCode_;
    return 0;
}

// A ping socket reads the ICMP message without the IP header; the kernel
// delivers only replies to this socket's identifier.
bool TICMP::ReadDatagramReply(std::uint16_t sequence, const QByteArray& data)
{
    std::vector<std::uint8_t> buffer(kReceiveBufferSize);
    sockaddr_in source{};
    alignas(cmsghdr) char control[256];
    msghdr msg{};
    const ssize_t length =
        ReceiveIcmp(socket_.Get(), buffer, control, MSG_DONTWAIT, source, msg);
    if (length < static_cast<ssize_t>(kIcmpHeaderSize))
        return false;
    const std::span<const std::uint8_t> icmp(buffer.data(), static_cast<std::size_t>(length));
    if (icmp[0] != kIcmpEchoReply || EchoSequence(icmp) != sequence ||
        source.sin_addr.s_addr != address_ || !SameBytes(icmp.subspan(kIcmpHeaderSize), data))
        return false;

    reply_.Address = source.sin_addr.s_addr;
    reply_.Status = ipstatus::Success;
    reply_.RoundTripTime = MillisecondsSince(sentAt_);
    reply_.DataSize = static_cast<std::uint16_t>(data.size());
    reply_.Data = data;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == SOL_IP && c->cmsg_type == IP_TTL) {
            int ttl = 0;
            std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
            reply_.Options.Ttl = static_cast<std::uint8_t>(ttl);
        }
    }
    errorCode_ = ipstatus::Success;
    return true;
}

// Errors that answer our request on a ping socket: the queued message holds
// the request we sent, the control data the ICMP type and code, and the
// offender is the router (or this host) that answered.
bool TICMP::ReadErrorQueue(std::uint16_t sequence, const QByteArray& data, bool& finished)
{
    std::vector<std::uint8_t> buffer(kReceiveBufferSize);
    TQueuedIcmpError error;
    while (ReceiveQueuedIcmpError(socket_.Get(), buffer, error)) {
        const std::span<const std::uint8_t> icmp = error.Request;
        // The router quotes the start of the request: it must be ours.
        const auto quoted = icmp.size() >= kIcmpHeaderSize
                                ? icmp.subspan(kIcmpHeaderSize,
                                               std::min<std::size_t>(icmp.size() - kIcmpHeaderSize,
                                                                     data.size()))
                                : icmp;
        if (icmp.size() < kIcmpHeaderSize || icmp[0] != kIcmpEchoRequest ||
            EchoSequence(icmp) != sequence || error.Target != address_ ||
            std::memcmp(quoted.data(), data.constData(), quoted.size()) != 0)
            continue; // an answer to an earlier request
        if (error.Origin == TQueuedIcmpError::Icmp) {
            SetRouterAnswer(error.Offender, IpStatusFromIcmpError(error.Type, error.Code));
            return true;
        }
        if (error.Origin == TQueuedIcmpError::Local) {
            errorCode_ = IpStatusFromErrno(error.Errno);
            reply_.Status = errorCode_;
            finished = true;
            return false;
        }
    }
    return false;
}

// A raw socket reads whole IP datagrams: echo replies to our identifier and
// sequence from the destination, or errors that quote our request.
bool TICMP::ReadRawDatagram(std::uint16_t sequence, const QByteArray& data)
{
    std::vector<std::uint8_t> buffer(kReceiveBufferSize);
    const ssize_t length = ::recv(socket_.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (length <= 0)
        return false;
    TIcmpMessage message;
    if (!SplitIcmpDatagram({buffer.data(), static_cast<std::size_t>(length)}, message))
        return false;
    const auto body = message.Body;
    if (message.Type == kIcmpEchoReply) {
        if (EchoIdentifier(body) != identifier_ || EchoSequence(body) != sequence ||
            message.Source != address_ || !SameBytes(body.subspan(kIcmpHeaderSize), data))
            return false;
        reply_.Address = message.Source;
        reply_.Status = ipstatus::Success;
        reply_.RoundTripTime = MillisecondsSince(sentAt_);
        reply_.DataSize = static_cast<std::uint16_t>(data.size());
        reply_.Data = data;
        reply_.Options.Ttl = message.Ttl;
        reply_.Options.Tos = message.Tos;
        errorCode_ = ipstatus::Success;
        return true;
    }
    std::uint32_t destination = 0;
    std::span<const std::uint8_t> quoted;
    if (!QuotedIcmpRequest(body, destination, quoted) || destination != address_ ||
        quoted[0] != kIcmpEchoRequest || EchoIdentifier(quoted) != identifier_ ||
        EchoSequence(quoted) != sequence)
        return false;
    SetRouterAnswer(message.Source, IpStatusFromIcmpError(message.Type, message.Code));
    reply_.Options.Ttl = message.Ttl;
    return true;
}

void TICMP::SetRouterAnswer(std::uint32_t router, int status)
{
    reply_.Address = router;
    reply_.Status = static_cast<std::uint32_t>(status);
    reply_.RoundTripTime = MillisecondsSince(sentAt_);
    reply_.DataSize = 0;
    reply_.Data.clear();
    errorCode_ = status;
}

QString TICMP::GetErrorString() const { return IpStatusText(errorCode_); }

bool TICMP::IsTimeOutError() const { return errorCode_ == ipstatus::ReqTimedOut; }

} // namespace corvix
