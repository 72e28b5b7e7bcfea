#include "monitor/icmpreceive.h"

#include "monitor/icmppacket.h"

#include <linux/errqueue.h>
#include <linux/icmp.h>

#include <cstring>

namespace corvix {

void FilterRawSocket(int fd)
{
    icmp_filter filter{};
    filter.data = ~((1u << kIcmpEchoReply) | (1u << kIcmpDestUnreachable) |
                    (1u << kIcmpSourceQuench) | (1u << kIcmpTimeExceeded) |
                    (1u << kIcmpParameterProblem));
    ::setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
}

ssize_t ReceiveIcmp(int fd, std::span<std::uint8_t> buffer, std::span<char> control, int flags,
                    sockaddr_in& peer, msghdr& msg)
{
    peer = sockaddr_in{};
    iovec iov{buffer.data(), buffer.size()};
    msg = msghdr{};
    msg.msg_name = &peer;
    msg.msg_namelen = sizeof peer;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    if (!control.empty()) {
        msg.msg_control = control.data();
        msg.msg_controllen = control.size();
    }
    const ssize_t length = ::recvmsg(fd, &msg, flags);
    // The control data is read later; the local iovec is not.
    msg.msg_iov = nullptr;
    msg.msg_iovlen = 0;
    return length;
}

bool ReceiveQueuedIcmpError(int fd, std::span<std::uint8_t> buffer, TQueuedIcmpError& error)
{
    sockaddr_in target{};
    alignas(cmsghdr) char control[512];
    msghdr msg{};
    const ssize_t length =
        ReceiveIcmp(fd, buffer, control, MSG_ERRQUEUE | MSG_DONTWAIT, target, msg);
    if (length < 0)
        return false;
    error = TQueuedIcmpError{};
    error.Request = buffer.first(static_cast<std::size_t>(length));
    error.Target = target.sin_addr.s_addr;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_IP || c->cmsg_type != IP_RECVERR)
            continue;
        // The kernel puts the offender's address right after the error.
        sock_extended_err queued{};
        std::memcpy(&queued, CMSG_DATA(c), sizeof queued);
        if (queued.ee_origin == SO_EE_ORIGIN_ICMP) {
            sockaddr_in offender{};
            std::memcpy(&offender, CMSG_DATA(c) + sizeof queued, sizeof offender);
            error.Origin = TQueuedIcmpError::Icmp;
            error.Type = queued.ee_type;
            error.Code = queued.ee_code;
            error.Offender = offender.sin_addr.s_addr;
            return true;
        }
        if (queued.ee_origin == SO_EE_ORIGIN_LOCAL) {
            error.Origin = TQueuedIcmpError::Local;
            error.Errno = static_cast<int>(queued.ee_errno);
            return true;
        }
    }
    return true;
}

} // namespace corvix
