#include "monitor/icmp6.h"

#include <arpa/inet.h>
#include <netinet/icmp6.h>
#include <sys/socket.h>

#include <algorithm>

namespace corvix {

std::optional<in6_addr> ParseIPv6Target(const QString& text)
{
    QString literal = text.trimmed();
    if (literal.startsWith(u'[') && literal.endsWith(u']'))
        literal = literal.mid(1, literal.size() - 2);
    if (!literal.contains(u':'))
        return std::nullopt;
    in6_addr address{};
    if (::inet_pton(AF_INET6, literal.toLatin1().constData(), &address) != 1)
        return std::nullopt;
    if (IN6_IS_ADDR_V4MAPPED(&address))
        return std::nullopt;
    return address;
}

UniqueFd OpenEcho6Socket(bool allowDatagram, bool allowRaw, bool& raw)
{
    UniqueFd fd;
    raw = false;
    if (allowDatagram)
        fd.Reset(::socket(AF_INET6, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMPV6));
    if (!fd.Valid() && allowRaw) {
        fd.Reset(::socket(AF_INET6, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMPV6));
        if (fd.Valid()) {
            raw = true;
            // Only echo replies: a raw ICMPv6 socket otherwise sees every
            // neighbour and router message of the computer.
            icmp6_filter filter;
            ICMP6_FILTER_SETBLOCKALL(&filter);
            ICMP6_FILTER_SETPASS(kIcmp6EchoReply, &filter);
            ::setsockopt(fd.Get(), IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof filter);
        }
    }
    if (fd.Valid()) {
        const int size = 8 << 20;
        if (::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
            ::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    return fd;
}

void BuildEcho6Request(std::uint16_t identifier, std::uint16_t sequence,
                       std::span<const std::uint8_t> data, std::vector<std::uint8_t>& packet)
{
    packet.resize(8 + data.size());
    packet[0] = kIcmp6EchoRequest;
    packet[1] = 0;
    packet[2] = packet[3] = 0;
    packet[4] = std::uint8_t(identifier >> 8);
    packet[5] = std::uint8_t(identifier);
    packet[6] = std::uint8_t(sequence >> 8);
    packet[7] = std::uint8_t(sequence);
    std::copy(data.begin(), data.end(), packet.begin() + 8);
}

} // namespace corvix
