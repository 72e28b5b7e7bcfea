// TICMP against the loopback network, where every 127.x.y.z address answers.

#include "monitor/addresscachelookup.h"
#include "monitor/icmp.h"
#include "monitor/ipstatus.h"
#include "monitor/raw.h"
#include "tests/monitor/echo/echo_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>

namespace corvix {
namespace {

using test::RunWithTransport;

class IcmpLoopback : public ::testing::TestWithParam<TIcmpTransport> {};

TEST_P(IcmpLoopback, EchoesPayloadsOfEverySizeFromLoopbackAddresses)
{
    const struct {
        const char* address;
        int size;
    } cases[] = {
        {"127.0.0.1", 128}, {"127.1.2.3", 0},      {"127.255.255.254", 1},
        {"127.0.0.9", 65},  {"127.0.0.1", 1472},   {"127.0.0.1", 9000},
        {"127.0.0.1", TICMP::kMaxSize},
    };
    const QString skip = RunWithTransport(GetParam(), [&] {
        TICMP icmp(GetParam());
        EXPECT_EQ(icmp.Transport(), GetParam());
        icmp.TimeOut = 2000;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.address << " size " << c.size);
            icmp.SetAddress(QString::fromLatin1(c.address));
            icmp.Size = c.size;
            ASSERT_EQ(icmp.Ping(), 1) << icmp.GetErrorString().toStdString();
            EXPECT_EQ(icmp.ErrorCode(), 0);
            EXPECT_EQ(icmp.GetErrorString(), "No error");
            EXPECT_FALSE(icmp.IsTimeOutError());
            const TIcmpEchoReply& reply = icmp.Reply();
            EXPECT_EQ(reply.Status, 0u);
            EXPECT_EQ(reply.Address, inet_addr(c.address));
            EXPECT_EQ(reply.DataSize, c.size);
            EXPECT_EQ(reply.Data, TICMP::RequestData(c.size));
            EXPECT_LT(reply.RoundTripTime, 2000u);
            EXPECT_EQ(icmp.HostIP(), QString::fromLatin1(c.address));
        }
    });
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
}

TEST_P(IcmpLoopback, TtlAndSizeLimits)
{
    const QString skip = RunWithTransport(GetParam(), [&] {
        TICMP icmp(GetParam());
        icmp.SetAddress(QStringLiteral("127.0.0.1"));
        icmp.TimeOut = 2000;
        icmp.TTL = 1; // the local host is no hop away
        EXPECT_EQ(icmp.Ping(), 1);
        icmp.TTL = 0;
        EXPECT_EQ(icmp.Ping(), 0);
        EXPECT_EQ(icmp.ErrorCode(), ipstatus::BadOption);
        icmp.TTL = 64;
        icmp.Size = TICMP::kMaxSize + 1;
        EXPECT_EQ(icmp.Ping(), 0);
        EXPECT_EQ(icmp.ErrorCode(), ipstatus::BadReq);
        icmp.Size = 128; // the instance keeps working after refused requests
        EXPECT_EQ(icmp.Ping(), 1);
    });
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Transports, IcmpLoopback,
                         ::testing::Values(TIcmpTransport::Datagram, TIcmpTransport::Raw),
                         [](const auto& p) { return test::TransportName(p.param); });

TEST(IcmpRequestData, IsTheSignatureThenSpaces)
{
    EXPECT_EQ(TICMP::Signature().size(), 65);
    const QByteArray data = TICMP::RequestData(128);
    ASSERT_EQ(data.size(), 128);
    EXPECT_TRUE(data.startsWith(TICMP::Signature()));
    EXPECT_EQ(data.mid(65), QByteArray(63, ' '));
    EXPECT_EQ(TICMP::RequestData(10), TICMP::Signature().left(10));
    EXPECT_TRUE(TICMP::RequestData(0).isEmpty());
}

// A name that can never be sent to a name server (a label over 63
// characters), so that its lookup fails on this computer.
QString UnresolvableName() { return QString(70, u'x') + QStringLiteral(".invalid"); }

TEST(IcmpResolve, NumericFormsNamesAndFailures)
{
    const QString skip = RunWithTransport(TIcmpTransport::Auto, [&] {
        TICMP icmp;
        const struct {
            QString text;
            bool resolved;
            QString ip;
        } cases[] = {
            {QStringLiteral("10.1"), true, QStringLiteral("10.0.0.1")},
            {QStringLiteral("010.0.0.1"), true, QStringLiteral("8.0.0.1")},
            {QStringLiteral("0.0.0.0"), true, QStringLiteral("0.0.0.0")},
            {QStringLiteral("localhost"), true, QStringLiteral("127.0.0.1")},
            {UnresolvableName(), false, QString()},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            icmp.SetAddress(c.text);
            icmp.ResolveAddr();
            EXPECT_EQ(icmp.Resolved(), c.resolved);
            if (c.resolved) {
                EXPECT_EQ(icmp.HostIP(), c.ip);
                EXPECT_EQ(icmp.Address(), inet_addr(c.ip.toLatin1().constData()));
            } else {
                EXPECT_EQ(icmp.Address(), 0xFFFFFFFFu);
            }
        }
        // A dotted text is its own resolved name; a name gets the resolver's.
        icmp.SetAddress(QStringLiteral("127.0.0.1"));
        icmp.ResolveAddr();
        EXPECT_EQ(icmp.ResolvedName(), "127.0.0.1");
        icmp.SetAddress(QStringLiteral("localhost"));
        icmp.ResolveAddr();
        EXPECT_EQ(icmp.ResolvedName(), "localhost");
    });
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
}

TEST(IcmpResolve, SetAddressKeepsTheResolutionOfTheSameText)
{
    const QString skip = RunWithTransport(TIcmpTransport::Auto, [&] {
        TICMP icmp;
        icmp.SetAddress(QStringLiteral("127.0.0.1"));
        icmp.ResolveAddr();
        ASSERT_TRUE(icmp.Resolved());
        icmp.SetAddress(QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(icmp.Resolved());
        icmp.SetAddress(QStringLiteral("127.0.0.2"));
        EXPECT_FALSE(icmp.Resolved());
        icmp.TimeOut = 2000;
        ASSERT_EQ(icmp.Ping(), 1); // Ping resolves the new text first
        EXPECT_EQ(icmp.Reply().Address, inet_addr("127.0.0.2"));
    });
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
}

TEST(IcmpResolve, UnresolvableAndBroadcastAddressesSendNothing)
{
    const QString skip = RunWithTransport(TIcmpTransport::Auto, [&] {
        TICMP icmp;
        icmp.TimeOut = 3000;
        for (const QString& text : {UnresolvableName(), QStringLiteral("255.255.255.255")}) {
            SCOPED_TRACE(text.toStdString());
            icmp.SetAddress(text);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(icmp.Ping(), 0);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
            EXPECT_EQ(icmp.ErrorCode(), ipstatus::BadDestination);
            EXPECT_EQ(icmp.GetErrorString(), "Bad Destination");
            EXPECT_FALSE(icmp.IsTimeOutError());
        }
    });
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
}

// Without CAP_NET_RAW and with ping sockets refused (Debian's default
// ping_group_range "1 0") no transport opens; with ping sockets allowed an
// ordinary user pings through them.
void ExpectNoTransportOpens()
{
    for (const auto transport :
         {TIcmpTransport::Auto, TIcmpTransport::Datagram, TIcmpTransport::Raw}) {
        try {
            TICMP icmp(transport);
            ADD_FAILURE() << test::TransportName(transport) << " opened without rights";
        } catch (const TICMPException& e) {
            EXPECT_EQ(e.Message(), "Unable to get ping handle");
        }
    }
    try {
        TRAW raw;
        ADD_FAILURE() << "raw socket opened without rights";
    } catch (const TRAWException& e) {
        EXPECT_EQ(e.Message(), "Unable to create RAW-socked. Turn off RAW-socket ping mode "
                               "in program configuration");
    }
}

TEST(IcmpRights, OrdinaryUserGetsPingSocketOrTheDocumentedErrors)
{
    QString reason;
    if (!test::NetNamespaces::Available(&reason)) {
        // Without root: check the errors here when this user has no rights.
        if (test::CanOpen(TIcmpTransport::Auto))
            GTEST_SKIP() << "this user may ping, and " << reason.toStdString();
        ExpectNoTransportOpens();
        return;
    }
    test::NetNamespaces namespaces;
    const QString ns = namespaces.Add(QStringLiteral("user"));
    ASSERT_FALSE(ns.isEmpty()) << namespaces.LastError().toStdString();

    ASSERT_TRUE(namespaces.Sysctl(ns, test::kPingRange, QStringLiteral("1 0")));
    ASSERT_TRUE(namespaces.RunIn(ns, [] {
        ASSERT_TRUE(test::DropNetRawForThisThread());
        ExpectNoTransportOpens();
    }));

    ASSERT_TRUE(namespaces.Sysctl(ns, test::kPingRange, test::kAllGroups));
    ASSERT_TRUE(namespaces.RunIn(ns, [] {
        ASSERT_TRUE(test::DropNetRawForThisThread());
        TICMP icmp;
        EXPECT_EQ(icmp.Transport(), TIcmpTransport::Datagram);
        icmp.SetAddress(QStringLiteral("127.0.0.1"));
        icmp.TimeOut = 2000;
        EXPECT_EQ(icmp.Ping(), 1);
    }));
}

TEST(IcmpRights, AutoPrefersThePingSocket)
{
    QString reason;
    if (!test::NetNamespaces::Available(&reason))
        GTEST_SKIP() << reason.toStdString();
    test::NetNamespaces namespaces;
    const QString ns = namespaces.Add(QStringLiteral("auto"));
    ASSERT_FALSE(ns.isEmpty()) << namespaces.LastError().toStdString();
    ASSERT_TRUE(namespaces.Sysctl(ns, test::kPingRange, test::kAllGroups));
    ASSERT_TRUE(
        namespaces.RunIn(ns, [] { EXPECT_EQ(TICMP().Transport(), TIcmpTransport::Datagram); }));
    // Root without ping sockets falls back to the raw socket.
    ASSERT_TRUE(namespaces.Sysctl(ns, test::kPingRange, QStringLiteral("1 0")));
    ASSERT_TRUE(namespaces.RunIn(ns, [] { EXPECT_EQ(TICMP().Transport(), TIcmpTransport::Raw); }));
}

} // namespace
} // namespace corvix
