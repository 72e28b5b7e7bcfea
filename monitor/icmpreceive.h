#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <span>

namespace corvix {

// Lets only echo replies and the errors that may answer an echo request
// reach a raw ICMP socket (which otherwise sees every ICMP datagram of the
// computer).
void FilterRawSocket(int fd);

// Receives one message from an ICMP socket into buffer, with its peer (the
// sender, or for the error queue the request's destination) and up to
// control.size() bytes of control data (control must be aligned for cmsghdr;
// empty for none).  msg stays usable with CMSG_FIRSTHDR/CMSG_NXTHDR while
// buffer and control live.  Returns what recvmsg returns.
ssize_t ReceiveIcmp(int fd, std::span<std::uint8_t> buffer, std::span<char> control, int flags,
                    sockaddr_in& peer, msghdr& msg);

// One message taken from the error queue of a ping socket (IP_RECVERR).
struct TQueuedIcmpError {
    enum Kind {
        Other, // no ICMP or local error in the control data
        Icmp,  // a router (or this host) answered with an ICMP error
        Local  // the request failed on this host
    };
    std::span<const std::uint8_t> Request; // the quoted request, in the caller's buffer
    std::uint32_t Target = 0;              // the request's destination, network order
    Kind Origin = Other;
    std::uint8_t Type = 0; // Icmp: ICMP type and code
    std::uint8_t Code = 0;
    std::uint32_t Offender = 0; // Icmp: who answered, network order
    int Errno = 0;              // Local: the error number
};

// Receives one queued error without waiting, the request it quotes read into
// buffer; false when the queue is empty.  The first ICMP or local error in
// the control data counts.
bool ReceiveQueuedIcmpError(int fd, std::span<std::uint8_t> buffer, TQueuedIcmpError& error);

} // namespace corvix
