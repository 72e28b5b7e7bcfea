#pragma once

#include "monitor/icmpsocket.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace corvix {

// Raised when no ICMP echo socket can be opened.
class TICMPException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString Message() const { return QString::fromUtf8(what()); }
};

// Which socket carries the echo requests.  Auto takes the ICMP datagram
// ("ping") socket when the system allows it (net.ipv4.ping_group_range) and
// falls back to a raw socket (root or CAP_NET_RAW).
enum class TIcmpTransport { Auto, Datagram, Raw };

// IP options of a request or of the reply that answered it.
struct TIcmpOptionInformation {
    std::uint8_t Ttl = 0;
    std::uint8_t Tos = 0;
    std::uint8_t Flags = 0;
    std::uint8_t OptionsSize = 0;
};

// The record of the last echo request.  A reply from the destination has
// Status 0 and the echoed data; an answer from a router on the way
// (time exceeded, unreachable) has the router's Address, its Status and no data.
struct TIcmpEchoReply {
    std::uint32_t Address = 0;       // replying address, network order
    std::uint32_t Status = 0;        // IP status code (ipstatus.h)
    std::uint32_t RoundTripTime = 0; // milliseconds
    std::uint16_t DataSize = 0;
    std::uint16_t Reserved = 0;
    TIcmpOptionInformation Options;
    QByteArray Data;                 // the echoed data
};

// Sends one ICMP echo request at a time to an IPv4 address and waits, at most
// TimeOut milliseconds, for the answer.  Used by one thread for its whole life.
class TICMP {
public:
    static constexpr int kSignatureLength = 65;
    static constexpr int kMaxSize = 65500;
    static constexpr std::uint8_t kFlagDontFragment = 0x02;

    // Opens the echo socket; throws TICMPException("Unable to get ping handle")
    // when the chosen transport (with Auto: neither) can be opened.
    explicit TICMP(TIcmpTransport transport = TIcmpTransport::Auto);

    // A new address text (compared exactly) is resolved again by the next Ping.
    void SetAddress(const QString& text);
    // Resolves HostName into Address (dotted numbers without a name lookup).
    void ResolveAddr();
    // Sends one echo request; returns the number of replies (0 or 1) and sets
    // ErrorCode and Reply.  A router's answer counts as a reply.
    int Ping();

    QString GetErrorString() const;
    bool IsTimeOutError() const;

    TIcmpTransport Transport() const { return transport_; } // Datagram or Raw
    const QString& HostName() const { return hostName_; }
    const QString& ResolvedName() const { return resolvedName_; }
    const QString& HostIP() const { return hostIP_; }
    std::uint32_t Address() const { return address_; } // all ones: unresolvable
    bool Resolved() const { return resolved_; }
    int ErrorCode() const { return errorCode_; }
    const TIcmpEchoReply& Reply() const { return reply_; }

    // The identifying text at the start of every request's data.
    static QByteArray Signature();
    // The request data of a given size: the signature, then spaces.
    static QByteArray RequestData(int size);

    int Size = 128;      // data bytes per request
    int TimeOut = 4000;  // milliseconds
    std::uint8_t TTL = 64;
    std::uint8_t Flags = 0;

private:
    bool ApplyOptions();
    int Wait(std::uint16_t sequence, const QByteArray& data);
    bool ReadDatagramReply(std::uint16_t sequence, const QByteArray& data);
    bool ReadErrorQueue(std::uint16_t sequence, const QByteArray& data, bool& finished);
    bool ReadRawDatagram(std::uint16_t sequence, const QByteArray& data);
    void SetRouterAnswer(std::uint32_t router, int status);

    UniqueFd socket_;
    TIcmpTransport transport_ = TIcmpTransport::Datagram;
    std::uint16_t identifier_ = 0; // ours on the raw socket; the kernel's on a ping socket
    std::uint16_t sequence_ = 0;
    std::chrono::steady_clock::time_point sentAt_;

    QString hostName_;
    QString resolvedName_;
    QString hostIP_;
    std::uint32_t address_ = 0xFFFFFFFFu;
    bool resolved_ = false;
    int errorCode_ = 0;
    TIcmpEchoReply reply_;
};

} // namespace corvix
