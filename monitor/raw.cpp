#include "monitor/raw.h"

#include "core/strholder.h"
#include "monitor/icmppacket.h"

#include <fcntl.h>
#include <linux/icmp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace corvix {

namespace {

constexpr char kRawSignature[] = "CorvixRQ"; // 8 characters, no terminator sent
static_assert(sizeof kRawSignature - 1 == 8);

std::string Text(const char* key)
{
    return GetItem(QString::fromLatin1(key)).toStdString();
}

} // namespace

TRAW::TRAW()
{
    socket_.Reset(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (!socket_.Valid())
        throw TRAWException(Text("RAWError"));
    const int flags = ::fcntl(socket_.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(socket_.Get(), F_SETFL, flags | O_NONBLOCK) < 0)
        throw TRAWException(Text("BlockinError")); // the destructor closes the socket

    // Only echo replies are of interest; the socket would see every ICMP datagram.
    icmp_filter filter{};
    filter.data = ~(1u << kIcmpEchoReply);
    ::setsockopt(socket_.Get(), SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
}

TRAW::Packet TRAW::BuildRequestPacket()
{
    Packet packet{};
    packet[0] = kIcmpEchoRequest;
    packet[1] = 0;
    packet[4] = 0x01; // identifier
    packet[5] = 0x00;
    packet[6] = 0x0A; // sequence number
    packet[7] = 0x00;
    std::memcpy(packet.data() + 8, kRawSignature, 8);
    const std::uint16_t checksum = InetChkSumm(packet); // over the packet with checksum 0
    packet[2] = checksum & 0xFF;
    packet[3] = checksum >> 8;
    return packet;
}

std::uint16_t TRAW::InetChkSumm(std::span<const std::uint8_t, kPacketSize> packet)
{
    return InetChecksum(packet);
}

bool TRAW::Send(const sockaddr_in& destination)
{
    const ssize_t sent =
        ::sendto(socket_.Get(), packet_.data(), packet_.size(), 0,
                 reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
    return sent == static_cast<ssize_t>(kPacketSize);
}

bool TRAW::IsEchoReplyTo(const Packet& request, std::span<const std::uint8_t> datagram)
{
    TIcmpMessage message;
    if (!SplitIcmpDatagram(datagram, message) || message.Body.size() < kPacketSize)
        return false;
    return message.Type == kIcmpEchoReply && message.Code == 0 &&
           std::memcmp(message.Body.data() + 4, request.data() + 4, kPacketSize - 4) == 0;
}

bool TRAW::Recv(sockaddr_in& source)
{
    socklen_t length = sizeof source;
    const ssize_t received =
        ::recvfrom(socket_.Get(), buffer_.data(), buffer_.size(), 0,
                   reinterpret_cast<sockaddr*>(&source), &length);
    if (received <= 0)
        return false;
    return IsEchoReplyTo(packet_, {buffer_.data(), static_cast<std::size_t>(received)});
}

bool TRAW::WaitReadable(int timeOut) const
{
    pollfd p{socket_.Get(), POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&p, 1, timeOut);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (p.revents & POLLIN);
    }
}

} // namespace corvix
