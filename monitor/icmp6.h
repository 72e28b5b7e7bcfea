#pragma once

#include "monitor/icmpsocket.h"

#include <QString>

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace corvix {

inline constexpr std::uint8_t kIcmp6EchoRequest = 128;
inline constexpr std::uint8_t kIcmp6EchoReply = 129;

// The IPv6 address of a literal text ("::1", "fd00::5", also in brackets
// "[fd00::5]"); nothing for any other text.  An IPv4-mapped address
// ("::ffff:10.0.0.1") is no IPv6 target: the caller checks it as IPv4.
std::optional<in6_addr> ParseIPv6Target(const QString& text);

// A non-blocking ICMPv6 echo socket: the datagram ("ping") socket when the
// system allows it, else a raw ICMPv6 socket that sees only echo replies.
// raw tells which one it is.
UniqueFd OpenEcho6Socket(bool allowDatagram, bool allowRaw, bool& raw);

// An ICMPv6 echo request with this identifier, sequence and data; the
// checksum stays 0 because the system computes it for ICMPv6 sockets.
void BuildEcho6Request(std::uint16_t identifier, std::uint16_t sequence,
                       std::span<const std::uint8_t> data, std::vector<std::uint8_t>& packet);

} // namespace corvix
