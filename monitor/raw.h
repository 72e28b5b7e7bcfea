#pragma once

#include "monitor/icmpsocket.h"

#include <QString>

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace corvix {

// Raised when the raw ICMP socket cannot be opened or made non-blocking.
class TRAWException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString Message() const { return QString::fromUtf8(what()); }
};

// A non-blocking raw ICMP socket with one prebuilt 16-byte echo request,
// sent unchanged to every address of a batch.  Owned by one thread.
class TRAW {
public:
    static constexpr std::size_t kPacketSize = 16;
    static constexpr std::size_t kBufferSize = 2049;
    using Packet = std::array<std::uint8_t, kPacketSize>;

    // Throws TRAWException with the text RAWError (no raw socket: missing
    // rights) or BlockinError (no non-blocking mode).
    TRAW();

    // The Internet checksum of the packet taken as little-endian words.
    static std::uint16_t InetChkSumm(std::span<const std::uint8_t, kPacketSize> packet);

    // Sends the request; true only when all 16 bytes went out.
    bool Send(const sockaddr_in& destination);
    // Reads one waiting datagram (never blocks); true only when it is an echo
    // reply to our request, with its sender in source.
    bool Recv(sockaddr_in& source);
    // Waits at most timeOut ms until a datagram is waiting.
    bool WaitReadable(int timeOut) const;

    // The request every TRAW sends: type 8, identifier 01 00, sequence
    // 0A 00, an 8-character signature, the checksum at offsets 2 and 3.
    static Packet BuildRequestPacket();
    // Whether a received datagram (IP header included) is an echo reply that
    // returns request: type 0, code 0, its identifier, sequence and signature.
    // The IP header length is read from the header.
    static bool IsEchoReplyTo(const Packet& request, std::span<const std::uint8_t> datagram);

    const Packet& RequestPacket() const { return packet_; }
    int Handle() const { return socket_.Get(); }

private:
    UniqueFd socket_;
    Packet packet_ = BuildRequestPacket();
    std::array<std::uint8_t, kBufferSize> buffer_{};
};

} // namespace corvix
