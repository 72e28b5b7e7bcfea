#include "tests/support/simnetwork.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <queue>
#include <random>
#include <vector>

namespace corvix::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kNetwork = 0x0A4F0000;   // 10.79.0.0/16
constexpr std::uint32_t kSilentNet = 0x0A4F0100; // 10.79.1.0/24

std::uint16_t Checksum(const std::uint8_t* data, size_t size)
{
    std::uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += std::uint32_t(data[i] << 8 | data[i + 1]);
    if (size % 2)
        sum += std::uint32_t(data[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return std::uint16_t(~sum);
}

// A reply waiting for its time: the whole IP packet and where it goes.
struct Due {
    Clock::time_point at;
    std::vector<std::uint8_t> packet;
    std::uint32_t to; // network order
    bool operator>(const Due& other) const { return at > other.at; }
};

} // namespace

bool SimulatedNetwork::Available(QString* reason)
{
    if (!NetNamespaces::Available(reason))
        return false;
    if (!NetNamespaces::NftAvailable()) {
        if (reason)
            *reason = QStringLiteral("nft (Debian package nftables) drops the IPv6 replies of the simulated network");
        return false;
    }
    return true;
}

QString SimulatedNetwork::AnsweringAddress(int i)
{
    int third = i / 254;
    if (third >= 1)
        ++third; // 10.79.1.x is the silent prefix
    return QStringLiteral("10.79.%1.%2").arg(third).arg(i % 254 + 1);
}

QString SimulatedNetwork::SilentAddress(int i) { return QStringLiteral("10.79.1.%1").arg(i % 254 + 1); }

bool SimulatedNetwork::IsSilent(const QString& address)
{
    return address.startsWith(QStringLiteral("10.79.1.")) || address.startsWith(QStringLiteral("fd79:0:0:1::"));
}

SimulatedNetwork::SimulatedNetwork(Options options) : options_(options)
{
    ready_ = Build();
}

SimulatedNetwork::~SimulatedNetwork() { responder_.Stop(); }

bool SimulatedNetwork::Build()
{
    if (!Available(&error_))
        return false;
    ns_ = net_.Add(QStringLiteral("simnet"));
    const auto ok = [this](bool done) {
        if (!done)
            error_ = net_.LastError();
        return done;
    };
    if (ns_.isEmpty() ||
        !ok(net_.Ip(ns_, {QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("local"),
                          QStringLiteral("10.79.0.0/16"), QStringLiteral("dev"), QStringLiteral("lo")})) ||
        !ok(net_.Ip(ns_, {QStringLiteral("-6"), QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("local"),
                          QStringLiteral("fd79::/48"), QStringLiteral("dev"), QStringLiteral("lo")})) ||
        // The responder answers IPv4; the kernel keeps quiet there.
        !ok(net_.Sysctl(ns_, QStringLiteral("net/ipv4/icmp_echo_ignore_all"), QStringLiteral("1"))) ||
        !ok(net_.Sysctl(ns_, QStringLiteral("net/ipv6/icmp/ratelimit"), QStringLiteral("0"))) ||
        !ok(net_.Nft(ns_, "table inet corvixloss {\n"
                          " chain out { type filter hook output priority 0;"
                          " icmpv6 type echo-reply numgen random mod 100 < " +
                              QByteArray::number(options_.LossPercent) +
                              " drop; }\n"
                              " chain in { type filter hook input priority 0;"
                              " ip6 daddr fd79:0:0:1::/64 icmpv6 type echo-request drop; }\n"
                              "}\n"))) {
        if (error_.isEmpty())
            error_ = net_.LastError();
        return false;
    }

    std::promise<QString> started;
    auto result = started.get_future();
    responder_.Start([this, &started] {
        const EnteredNamespace entered(ns_);
        if (!entered.Entered()) {
            started.set_value(QStringLiteral("the responder cannot enter %1").arg(ns_));
            return;
        }
        // Raw sockets: one sees every echo request, the other sends replies
        // with the target's address as their source.
        const int in = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        const int out = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_RAW);
        if (in < 0 || out < 0) {
            started.set_value(QStringLiteral("the responder has no raw socket: %1")
                                  .arg(QString::fromLocal8Bit(std::strerror(errno))));
            if (in >= 0)
                ::close(in);
            if (out >= 0)
                ::close(out);
            return;
        }
        const int size = 16 << 20;
        ::setsockopt(in, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size);
        ::setsockopt(out, SOL_SOCKET, SO_SNDBUFFORCE, &size, sizeof size);
        started.set_value({});
        Respond(in, out);
        ::close(in);
        ::close(out);
    });
    error_ = result.get();
    return error_.isEmpty();
}

void SimulatedNetwork::Respond(int in, int out)
{
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> jitter(-options_.JitterMs, options_.JitterMs);
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        const auto now = Clock::now();
        while (!due.empty() && due.top().at <= now) {
            const Due& reply = due.top();
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = reply.to;
            ::sendto(out, reply.packet.data(), reply.packet.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to);
            due.pop();
        }
        int wait = -1;
        if (!due.empty())
            wait = int(std::chrono::ceil<std::chrono::milliseconds>(due.top().at - Clock::now()).count());
        const PollThread::Wake wake = responder_.Wait(in, wait);
        if (wake == PollThread::Wake::Stop)
            return;
        if (wake == PollThread::Wake::TimedOut)
            continue;
        for (;;) {
            const ssize_t got = ::recv(in, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (got <= 0)
                break;
            const size_t size = size_t(got);
            if (size < sizeof(iphdr))
                continue;
            const auto* ip = reinterpret_cast<const iphdr*>(buffer.data());
            const size_t header = size_t(ip->ihl) * 4;
            if (header < sizeof(iphdr) || size < header + 8 || buffer[header] != ICMP_ECHO)
                continue;
            const std::uint32_t target = ntohl(ip->daddr);
            if ((target & 0xFFFF0000) != kNetwork || (target & 0xFFFFFF00) == kSilentNet)
                continue;
            if (percent(random) < options_.LossPercent) {
                ++dropped_;
                continue;
            }
            // The request turned round: addresses swapped, an echo reply
            // with the same identifier, sequence and data.
            Due reply;
            reply.to = ip->saddr;
            reply.packet.assign(buffer.begin(), buffer.begin() + std::ptrdiff_t(size));
            auto* answer = reinterpret_cast<iphdr*>(reply.packet.data());
            answer->saddr = ip->daddr;
            answer->daddr = ip->saddr;
            answer->ttl = 64;
            answer->check = 0;
            answer->check = htons(Checksum(reply.packet.data(), header));
            std::uint8_t* icmp = reply.packet.data() + header;
            icmp[0] = ICMP_ECHOREPLY;
            icmp[2] = icmp[3] = 0;
            const std::uint16_t sum = Checksum(icmp, size - header);
            icmp[2] = std::uint8_t(sum >> 8);
            icmp[3] = std::uint8_t(sum & 0xFF);
            const int delay = std::max(0, options_.DelayMs + (options_.JitterMs > 0 ? jitter(random) : 0));
            reply.at = Clock::now() + std::chrono::milliseconds(delay);
            due.push(std::move(reply));
            ++answered_;
        }
    }
}

} // namespace corvix::test
