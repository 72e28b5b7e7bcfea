#include "monitor/icmppacket.h"
#include "monitor/raw.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <vector>

namespace corvix {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(InetChecksum, MatchesTheRfc1071Example)
{
    // RFC 1071's example sums to 0xddf2, so its checksum is 0x220d in
    // network order: bytes 22 0d, which is low byte first of our value.
    const Bytes bytes{0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    EXPECT_EQ(InetChecksum(bytes), 0x0d22);
    // An odd last byte counts as a word with a zero high byte.
    EXPECT_EQ(InetChecksum(Bytes{0x01}), 0xFFFE);
    EXPECT_EQ(InetChecksum(Bytes{}), 0xFFFF);
}

TEST(TRAWPacket, HasTheFixedLayoutAndAValidChecksum)
{
    const TRAW::Packet packet = TRAW::BuildRequestPacket();
    EXPECT_EQ(packet[0], 8);
    EXPECT_EQ(packet[1], 0);
    EXPECT_EQ(packet[4], 0x01);
    EXPECT_EQ(packet[5], 0x00);
    EXPECT_EQ(packet[6], 0x0A);
    EXPECT_EQ(packet[7], 0x00);
    for (std::size_t i = 8; i < 16; ++i)
        EXPECT_TRUE(packet[i] >= 0x20 && packet[i] < 0x7F) << "signature byte " << i;
    // A packet with its checksum in place sums to zero.
    EXPECT_EQ(InetChecksum(packet), 0);
    TRAW::Packet zeroed = packet;
    zeroed[2] = zeroed[3] = 0;
    EXPECT_EQ(TRAW::InetChkSumm(zeroed), packet[2] | packet[3] << 8);
}

// An IPv4 datagram from 10.9.8.7 with optionWords words of IP options and
// the given ICMP message.
Bytes Datagram(int optionWords, const Bytes& icmp, std::uint8_t protocol = 1)
{
    const std::size_t headerLength = 20 + 4 * optionWords;
    Bytes d(headerLength, 0);
    d[0] = static_cast<std::uint8_t>(0x40 | (headerLength / 4));
    d[8] = 61; // TTL
    d[9] = protocol;
    const std::uint8_t source[] = {10, 9, 8, 7};
    const std::uint8_t destination[] = {10, 1, 1, 1};
    std::copy(std::begin(source), std::end(source), d.begin() + 12);
    std::copy(std::begin(destination), std::end(destination), d.begin() + 16);
    for (std::size_t i = 20; i < headerLength; ++i)
        d[i] = 0x01; // no-operation options
    d.insert(d.end(), icmp.begin(), icmp.end());
    return d;
}

Bytes Prefix(const Bytes& bytes, std::size_t length)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

Bytes EchoReplyOf(const TRAW::Packet& request)
{
    Bytes reply(request.begin(), request.end());
    reply[0] = 0; // echo reply; checksum not examined
    return reply;
}

TEST(TRAWRecv, AcceptsOnlyEchoRepliesToOurRequest)
{
    const TRAW::Packet request = TRAW::BuildRequestPacket();
    const Bytes reply = EchoReplyOf(request);
    Bytes otherIdentifier = reply;
    otherIdentifier[4] = 0x02;
    Bytes otherSignature = reply;
    otherSignature[12] ^= 0xFF;
    Bytes unreachable = reply;
    unreachable[0] = 3;
    Bytes timeExceeded = reply;
    timeExceeded[0] = 11;

    // With 4 bytes of IP options the ICMP type is at offset 24; offset 20
    // holds an option byte that must not be taken for the type.
    Bytes optionsHideUnreachable = Datagram(1, unreachable);
    optionsHideUnreachable[20] = 0;

    const struct {
        const char* name;
        Bytes datagram;
        bool accepted;
    } cases[] = {
        {"plain 20-byte header", Datagram(0, reply), true},
        {"header with 4 bytes of options", Datagram(1, reply), true},
        {"header of 60 bytes", Datagram(10, reply), true},
        {"28-byte datagram", Prefix(Datagram(0, reply), 28), false},
        {"32-byte destination unreachable", Prefix(Datagram(0, unreachable), 32), false},
        {"time exceeded", Datagram(0, timeExceeded), false},
        {"reply to another identifier", Datagram(0, otherIdentifier), false},
        {"reply with another signature", Datagram(0, otherSignature), false},
        {"unreachable behind options, zero at offset 20", optionsHideUnreachable, false},
        {"not ICMP", Datagram(0, reply, 17), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRAW::IsEchoReplyTo(request, c.datagram), c.accepted) << c.name;
}

TEST(IPv4HeaderLength, IsReadFromTheHeader)
{
    const Bytes icmp(8, 0);
    EXPECT_EQ(IPv4HeaderLength(Datagram(0, icmp)), 20u);
    EXPECT_EQ(IPv4HeaderLength(Datagram(3, icmp)), 32u);

    Bytes tooShortIhl = Datagram(0, icmp);
    tooShortIhl[0] = 0x44; // 16 bytes: less than a header
    EXPECT_EQ(IPv4HeaderLength(tooShortIhl), 0u);
    Bytes beyondData = Datagram(0, {});
    beyondData[0] = 0x4F; // 60 bytes claimed, 20 present
    EXPECT_EQ(IPv4HeaderLength(beyondData), 0u);
    Bytes ipv6 = Datagram(0, icmp);
    ipv6[0] = 0x65;
    EXPECT_EQ(IPv4HeaderLength(ipv6), 0u);
}

TEST(QuotedIcmpRequest, FindsTheRequestInsideAnError)
{
    // A time-exceeded message quoting our request, whose own header carries options.
    const Bytes request{8, 0, 0, 0, 0x12, 0x34, 0x00, 0x07};
    Bytes error{11, 0, 0, 0, 0, 0, 0, 0};
    const Bytes quoted = Datagram(2, request);
    error.insert(error.end(), quoted.begin(), quoted.end());
    const Bytes datagram = Datagram(1, error);

    TIcmpMessage message;
    ASSERT_TRUE(SplitIcmpDatagram(datagram, message));
    EXPECT_EQ(message.Type, 11);
    EXPECT_EQ(message.Ttl, 61);
    EXPECT_EQ(message.Source, inet_addr("10.9.8.7"));
    std::uint32_t destination = 0;
    std::span<const std::uint8_t> icmp;
    ASSERT_TRUE(QuotedIcmpRequest(message.Body, destination, icmp));
    EXPECT_EQ(destination, inet_addr("10.1.1.1"));
    EXPECT_EQ(EchoIdentifier(icmp), 0x1234);
    EXPECT_EQ(EchoSequence(icmp), 7);

    // A quote cut short inside the request's ICMP header is rejected.
    const Bytes cut(error.begin(), error.end() - 4);
    EXPECT_FALSE(QuotedIcmpRequest(cut, destination, icmp));
}

} // namespace
} // namespace corvix
