#include "monitor/icmppacket.h"

#include <netinet/in.h>

#include <cstring>

namespace corvix {

std::uint16_t InetChecksum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        sum += static_cast<std::uint32_t>(bytes[i]) + 256u * bytes[i + 1];
    if (i < bytes.size())
        sum += bytes[i];
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

std::size_t IPv4HeaderLength(std::span<const std::uint8_t> datagram)
{
    if (datagram.size() < 20 || (datagram[0] >> 4) != 4)
        return 0;
    const std::size_t length = static_cast<std::size_t>(datagram[0] & 0x0F) * 4;
    if (length < 20 || length > datagram.size())
        return 0;
    return length;
}

static std::uint32_t ReadAddress(std::span<const std::uint8_t> bytes)
{
    std::uint32_t address; // kept in network order
    std::memcpy(&address, bytes.data(), sizeof address);
    return address;
}

bool SplitIcmpDatagram(std::span<const std::uint8_t> datagram, TIcmpMessage& message)
{
    const std::size_t headerLength = IPv4HeaderLength(datagram);
    if (headerLength == 0 || datagram[9] != IPPROTO_ICMP ||
        datagram.size() < headerLength + kIcmpHeaderSize)
        return false;
    message.Tos = datagram[1];
    message.Ttl = datagram[8];
    message.Source = ReadAddress(datagram.subspan(12, 4));
    message.Body = datagram.subspan(headerLength);
    message.Type = message.Body[0];
    message.Code = message.Body[1];
    return true;
}

bool QuotedIcmpRequest(std::span<const std::uint8_t> errorBody, std::uint32_t& destination,
                       std::span<const std::uint8_t>& quotedIcmp)
{
    if (errorBody.size() < kIcmpHeaderSize)
        return false;
    const auto quoted = errorBody.subspan(kIcmpHeaderSize);
    const std::size_t headerLength = IPv4HeaderLength(quoted);
    if (headerLength == 0 || quoted[9] != IPPROTO_ICMP ||
        quoted.size() < headerLength + kIcmpHeaderSize)
        return false;
    destination = ReadAddress(quoted.subspan(16, 4));
    quotedIcmp = quoted.subspan(headerLength);
    return true;
}

void BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence,
                      std::span<const std::uint8_t> data, std::vector<std::uint8_t>& packet)
{
    packet.assign(kIcmpHeaderSize + data.size(), 0);
    packet[0] = kIcmpEchoRequest;
    packet[4] = identifier >> 8;
    packet[5] = identifier & 0xFF;
    packet[6] = sequence >> 8;
    packet[7] = sequence & 0xFF;
    if (!data.empty())
        std::memcpy(packet.data() + kIcmpHeaderSize, data.data(), data.size());
    const std::uint16_t checksum = InetChecksum(packet);
    packet[2] = checksum & 0xFF;
    packet[3] = checksum >> 8;
}

} // namespace corvix
