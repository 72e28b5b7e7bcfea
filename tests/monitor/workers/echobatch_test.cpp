// The echo batch on real sockets: loopback targets, and a routed test
// network for router answers and silent drops.

#include "monitor/echobatch.h"
#include "tests/monitor/echo/echo_support.h"
#include "tests/monitor/workers/workers_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace corvix {
namespace {

struct Verdict {
    bool alive = false;
    QString text;
    int reports = 0;
};

std::unique_ptr<TPingInfo> Request(const QString& address)
{
    auto info = std::make_unique<TPingInfo>();
    info->Address = address;
    info->ResolvedAddress = address;
    return info;
}

std::vector<std::unique_ptr<TPingInfo>> Requests(const QStringList& addresses)
{
    std::vector<std::unique_ptr<TPingInfo>> infos;
    for (const QString& a : addresses)
        infos.push_back(Request(a));
    return infos;
}

// A batch report that records the verdicts by address text.
TEchoBatch::Report CollectInto(std::map<QString, Verdict>& verdicts)
{
    return [&verdicts](std::unique_ptr<TPingInfo> info, const TEchoOutcome& outcome) {
        Verdict& v = verdicts[info->Address];
        EchoVerdict(outcome, v.alive, v.text);
        ++v.reports;
    };
}

// Runs one batch over the addresses; the verdicts by address text.
std::map<QString, Verdict> RunBatch(const QStringList& addresses, TEchoBatch::Options options)
{
    std::map<QString, Verdict> verdicts;
    TEchoBatch batch(options, CollectInto(verdicts));
    batch.Run(Requests(addresses));
    return verdicts;
}

TEST(EchoVerdict, TextsOfTheSingleRequestWorker)
{
    struct Case {
        TEchoOutcome outcome;
        bool alive;
        const char* text;
    } cases[] = {
        {{TEchoOutcome::Reply, 0, 12, 128, {}}, true, "Received 128 bytes in 12 ms"},
        {{TEchoOutcome::Reply, 0, 0, 128, {}}, true, "Received 128 bytes in less 1 ms"},
        {{TEchoOutcome::Reply, 0, 3, 0, {}}, false, "Destination unreachable"},
        {{TEchoOutcome::RouterAnswer, 11003, 3, 0, {}}, false, "Destination unreachable"},
        {{TEchoOutcome::Failed, 11010, 0, 0, {}}, false, "Request timed out"},
        {{TEchoOutcome::BadAddress, 0, 0, 0, {}}, false, "Incorrect address"},
    };
    for (const auto& c : cases) {
        bool alive = !c.alive;
        QString text;
        EchoVerdict(c.outcome, alive, text);
        EXPECT_EQ(alive, c.alive) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

class EchoBatchLoopback : public ::testing::TestWithParam<TIcmpTransport> {};

// 127.0.0.0/8 and ::1 answer: each request comes back once, with the reply
// of its own address, also with more targets than may wait at once.
TEST_P(EchoBatchLoopback, EveryTargetAnsweredExactlyOnce)
{
    QStringList addresses;
    for (int i = 0; i < 1500; ++i)
        addresses.append(QStringLiteral("127.%1.%2.%3").arg(1 + i / 65536).arg(i / 256 % 256).arg(i % 256));
    addresses.append(QStringLiteral("127.1")); // classic short form of 127.0.0.1
    // IPv6 loopback through the ICMPv6 socket of the same transport, in the same batch.
    addresses.append(QStringLiteral("::1"));
    addresses.append(QStringLiteral("[0:0::1]"));
    const QString reason = test::RunWithTransport(GetParam(), [&] {
        TEchoBatch::Options options;
        options.Transport = GetParam();
        options.TimeOut = 2000;
        options.MaxOutstanding = 200; // the window moves many times
        options.Burst = 16;
        std::map<QString, Verdict> verdicts;
        TEchoBatch batch(options, CollectInto(verdicts));
        batch.Run(Requests(addresses));
        EXPECT_EQ(batch.Transport(), GetParam());
        EXPECT_LE(batch.PeakOutstanding(), 200);
        ASSERT_EQ(verdicts.size(), size_t(addresses.size()));
        for (const auto& [address, v] : verdicts) {
            EXPECT_EQ(v.reports, 1) << address.toStdString();
            EXPECT_TRUE(v.alive) << address.toStdString() << ": " << v.text.toStdString();
            EXPECT_TRUE(v.text.startsWith(QStringLiteral("Received 128 bytes in ")))
                << v.text.toStdString();
        }
    });
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Transports, EchoBatchLoopback,
                         ::testing::Values(TIcmpTransport::Datagram, TIcmpTransport::Raw),
                         [](const auto& p) { return test::TransportName(p.param); });

TEST(EchoBatch, UnresolvableTextsAreIncorrectAddressesWithoutLookups)
{
    // An empty text and the limited broadcast address never reach a resolver.
    std::map<QString, Verdict> verdicts;
    const QString reason = test::RunWithTransport(TIcmpTransport::Auto, [&] {
        verdicts = RunBatch({QString(), QStringLiteral("255.255.255.255"),
                             QStringLiteral("127.0.0.1")},
                            TEchoBatch::Options{});
    });
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    EXPECT_EQ(verdicts[QString()].text, "Incorrect address");
    EXPECT_EQ(verdicts[QStringLiteral("255.255.255.255")].text, "Incorrect address");
    EXPECT_FALSE(verdicts[QString()].alive);
    EXPECT_TRUE(verdicts[QStringLiteral("127.0.0.1")].alive);
}

class EchoBatchRouted : public ::testing::TestWithParam<TIcmpTransport> {};

// A host behind the router answers, the router answers for an unreachable
// network, and a dropped target times out after its own time-out and that of
// each retry; a router's answer is a verdict at once, never retried, and every
// request is reported once.
TEST_P(EchoBatchRouted, RouterAnswersAndSilentDrops)
{
    test::RoutedNetwork net;
    const QString reason = net.Build();
    if (!reason.isEmpty())
        GTEST_SKIP() << "routed test network: " << reason.toStdString();
    ASSERT_TRUE(net.AllowPingSockets());
    std::map<QString, Verdict> verdicts;
    std::chrono::milliseconds elapsed{};
    ASSERT_TRUE(net.RunInClient([&] {
        TEchoBatch::Options options;
        options.Transport = GetParam();
        options.TimeOut = 700;
        options.Retries = 2;
        const auto start = std::chrono::steady_clock::now();
        verdicts = RunBatch({test::RoutedNetwork::kHost, test::RoutedNetwork::kUnreachable,
                             test::RoutedNetwork::kDropped, QStringLiteral("127.0.0.1")},
                            options);
        elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    }));
    const auto& host = verdicts[test::RoutedNetwork::kHost];
    EXPECT_TRUE(host.alive) << host.text.toStdString();
    EXPECT_TRUE(host.text.startsWith("Received 128 bytes in")) << host.text.toStdString();
    const auto& unreachable = verdicts[test::RoutedNetwork::kUnreachable];
    EXPECT_FALSE(unreachable.alive);
    EXPECT_EQ(unreachable.text, "Destination unreachable");
    const auto& dropped = verdicts[test::RoutedNetwork::kDropped];
    EXPECT_FALSE(dropped.alive);
    EXPECT_EQ(dropped.text, "Request timed out");
    // Never before the time-outs of the echo and its two retries, with the back-offs.
    EXPECT_GE(elapsed, std::chrono::milliseconds(3 * 700 + 2 * TEchoBatch::Options{}.RetryBackOff));
    for (const auto& [address, v] : verdicts)
        EXPECT_EQ(v.reports, 1) << address.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Transports, EchoBatchRouted,
                         ::testing::Values(TIcmpTransport::Datagram, TIcmpTransport::Raw),
                         [](const auto& p) { return test::TransportName(p.param); });

} // namespace
} // namespace corvix
