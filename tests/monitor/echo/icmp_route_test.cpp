// TICMP across namespaces of the test's own: a client, a router and a host.
//
//   client 10.77.1.1 ── 10.77.1.254 router 10.77.2.254 ── 10.77.2.1 host
//
// The router answers 10.77.3.0/24 with "unreachable", refuses 10.77.5.0/24
// ("prohibit") and silently drops 10.77.4.0/24 (blackhole).

#include "monitor/icmp.h"
#include "monitor/ipstatus.h"
#include "tests/monitor/echo/echo_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>

namespace corvix {
namespace {

using test::NetNamespaces;

class IcmpRoute : public ::testing::TestWithParam<TIcmpTransport> {
protected:
    void SetUp() override
    {
        QString reason;
        if (!NetNamespaces::Available(&reason))
            GTEST_SKIP() << "router and host namespaces: " << reason.toStdString();
        client_ = net_.Add(QStringLiteral("client"));
        const QString router = net_.Add(QStringLiteral("router"));
        const QString host = net_.Add(QStringLiteral("host"));
        const auto ok = [&](bool step) {
            if (!step)
                failure_ = net_.LastError();
            return step;
        };
        const auto ip = [&](const QString& ns, const char* args) {
            return ok(net_.Ip(ns, QString::fromLatin1(args).split(u' ')));
        };
        ok(!client_.isEmpty() && !router.isEmpty() && !host.isEmpty()) &&
            ok(net_.Link(client_, QStringLiteral("c0"), QStringLiteral("10.77.1.1/24"), router,
                         QStringLiteral("r0"), QStringLiteral("10.77.1.254/24"))) &&
            ok(net_.Link(router, QStringLiteral("r1"), QStringLiteral("10.77.2.254/24"), host,
                         QStringLiteral("h0"), QStringLiteral("10.77.2.1/24"))) &&
            ip(client_, "route add default via 10.77.1.254") &&
            ip(host, "route add default via 10.77.2.254") &&
            ip(router, "route add unreachable 10.77.3.0/24") &&
            ip(router, "route add blackhole 10.77.4.0/24") &&
            ip(router, "route add prohibit 10.77.5.0/24") &&
            ok(net_.Sysctl(router, QStringLiteral("net/ipv4/ip_forward"), QStringLiteral("1"))) &&
            ok(net_.Sysctl(router, QStringLiteral("net/ipv4/icmp_ratelimit"),
                           QStringLiteral("0"))) &&
            ok(net_.Sysctl(client_, test::kPingRange, test::kAllGroups));
        ASSERT_TRUE(failure_.isEmpty()) << failure_.toStdString();
    }

    // Runs fn with a TICMP of the tested transport inside the client namespace.
    void InClient(const std::function<void(TICMP&)>& fn)
    {
        ASSERT_TRUE(net_.RunIn(client_, [&] {
            TICMP icmp(GetParam());
            icmp.TimeOut = 2000;
            fn(icmp);
        })) << net_.LastError().toStdString();
    }

    NetNamespaces net_;
    QString client_;
    QString failure_;
};

TEST_P(IcmpRoute, HostBehindTheRouterAnswers)
{
    InClient([](TICMP& icmp) {
        icmp.SetAddress(QStringLiteral("10.77.2.1"));
        ASSERT_EQ(icmp.Ping(), 1) << icmp.GetErrorString().toStdString();
        EXPECT_EQ(icmp.ErrorCode(), 0);
        EXPECT_EQ(icmp.Reply().Address, inet_addr("10.77.2.1"));
        EXPECT_EQ(icmp.Reply().DataSize, 128);
        EXPECT_EQ(icmp.Reply().Options.Ttl, 63); // one router on the way back
    });
}

TEST_P(IcmpRoute, RouterAnswersCountAsRepliesFromTheRouter)
{
    const struct {
        const char* target;
        std::uint8_t ttl;
        int status;
        const char* text;
    } cases[] = {
        // Unreachable answers first: the router's own rate limit for them
        // counts a time-exceeded answer to the same client against it.
        {"10.77.3.1", 64, ipstatus::DestHostUnreachable, "Destination host unreachable"},
        {"10.77.5.1", 64, ipstatus::DestHostUnreachable, "Destination host unreachable"},
        {"10.77.2.1", 1, ipstatus::TtlExpiredTransit, "TTL expired in transit"},
    };
    InClient([&](TICMP& icmp) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.target);
            icmp.SetAddress(QString::fromLatin1(c.target));
            icmp.TTL = c.ttl;
            ASSERT_EQ(icmp.Ping(), 1) << icmp.GetErrorString().toStdString();
            EXPECT_EQ(icmp.ErrorCode(), c.status);
            EXPECT_EQ(icmp.GetErrorString(), QString::fromLatin1(c.text));
            EXPECT_EQ(icmp.Reply().Status, static_cast<std::uint32_t>(c.status));
            EXPECT_EQ(icmp.Reply().Address, inet_addr("10.77.1.254"));
            EXPECT_EQ(icmp.Reply().DataSize, 0);
            EXPECT_FALSE(icmp.IsTimeOutError());
        }
    });
}

TEST_P(IcmpRoute, SilentDropTimesOutAfterTimeOut)
{
    InClient([](TICMP& icmp) {
        icmp.SetAddress(QStringLiteral("10.77.4.1"));
        icmp.TimeOut = 400;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(icmp.Ping(), 0);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_GE(elapsed, std::chrono::milliseconds(400));
        EXPECT_LT(elapsed, std::chrono::milliseconds(2400));
        EXPECT_TRUE(icmp.IsTimeOutError());
        EXPECT_EQ(icmp.GetErrorString(), "Request timed out");
    });
}

// Trace route raises the TTL on one instance: each request must be matched
// to its own answer, the router's at TTL 1 and the host's at TTL 2.
TEST_P(IcmpRoute, RisingTtlWalksTheHops)
{
    InClient([](TICMP& icmp) {
        icmp.SetAddress(QStringLiteral("10.77.2.1"));
        const char* hops[] = {"10.77.1.254", "10.77.2.1"};
        for (int ttl = 1; ttl <= 2; ++ttl) {
            icmp.TTL = static_cast<std::uint8_t>(ttl);
            ASSERT_EQ(icmp.Ping(), 1) << "TTL " << ttl;
            EXPECT_EQ(icmp.Reply().Address, inet_addr(hops[ttl - 1])) << "TTL " << ttl;
        }
        EXPECT_EQ(icmp.ErrorCode(), 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Transports, IcmpRoute,
                         ::testing::Values(TIcmpTransport::Datagram, TIcmpTransport::Raw),
                         [](const auto& p) { return test::TransportName(p.param); });

} // namespace
} // namespace corvix
