#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvix {

inline constexpr std::uint8_t kIcmpEchoReply = 0;
inline constexpr std::uint8_t kIcmpDestUnreachable = 3;
inline constexpr std::uint8_t kIcmpSourceQuench = 4;
inline constexpr std::uint8_t kIcmpEchoRequest = 8;
inline constexpr std::uint8_t kIcmpTimeExceeded = 11;
inline constexpr std::uint8_t kIcmpParameterProblem = 12;
inline constexpr std::size_t kIcmpHeaderSize = 8;

// The Internet checksum (RFC 1071) over bytes taken as little-endian 16-bit
// words (an odd last byte is padded with a zero high byte).  Storing the
// result low byte first gives the checksum in network order.
std::uint16_t InetChecksum(std::span<const std::uint8_t> bytes);

// The length of the IPv4 header at the start of a datagram, read from its
// IHL field; 0 when the bytes do not start with a valid IPv4 header.
std::size_t IPv4HeaderLength(std::span<const std::uint8_t> datagram);

// An ICMP message inside a received IPv4 datagram (a raw socket reads the IP
// header with every datagram).
struct TIcmpMessage {
    std::uint32_t Source = 0;      // sender, network order
    std::uint8_t Ttl = 0;          // time-to-live the datagram arrived with
    std::uint8_t Tos = 0;          // type of service
    std::uint8_t Type = 0;
    std::uint8_t Code = 0;
    std::span<const std::uint8_t> Body; // the ICMP message from its type byte on
};

// Splits a datagram into its IPv4 header and ICMP message; false when the
// datagram is too short for both headers or is no ICMP datagram.
bool SplitIcmpDatagram(std::span<const std::uint8_t> datagram, TIcmpMessage& message);

// The datagram an ICMP error message quotes: its destination and the first
// bytes of its ICMP header.  False when the quote is too short or no ICMP.
bool QuotedIcmpRequest(std::span<const std::uint8_t> errorBody, std::uint32_t& destination,
                       std::span<const std::uint8_t>& quotedIcmp);

// Writes an ICMP echo request with the identifier, sequence and data into
// packet (resized to fit), its checksum filled in.
void BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence,
                      std::span<const std::uint8_t> data, std::vector<std::uint8_t>& packet);

// Identifier and sequence of an ICMP echo header (bytes 4..7, network order).
inline std::uint16_t EchoIdentifier(std::span<const std::uint8_t> icmp)
{
    return static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
}
inline std::uint16_t EchoSequence(std::span<const std::uint8_t> icmp)
{
    return static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
}

} // namespace corvix
