// Trace route on a routed chain of namespaces the test builds: two routers,
// one of them answering "unreachable" for a prefix, and optionally silent.

#include "discovery/traceroute.h"

#include "tests/support/routerchain.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace corvix;

namespace {

TEST(TraceRouteLines, HopAndTimeOutTexts)
{
    struct Case {
        int Hop;
        std::uint32_t Ms;
        const char* Ip;
        const char* Name;
        const char* Expected;
    };
    const Case cases[] = {
        {12, 7, "10.1.1.1", "gw.example", "12     7 ms  [10.1.1.1]        gw.example"},
        // Without a name the line ends with the padded address column.
        {3, 120, "192.168.100.200", "", " 3   120 ms  [192.168.100.200] "},
        {255, 99999, "1.2.3.4", "", "255 99999 ms  [1.2.3.4]         "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TraceHopLine(c.Hop, c.Ms, c.Ip, c.Name), c.Expected) << c.Expected;
    EXPECT_EQ(TraceTimeOutLine(4, "Request timed out"), " 4     * ms  Request timed out");
}

struct TCollected {
    std::vector<TTraceRouteData> Lines;
    int Finished = 0;
};

std::shared_ptr<TCollected> Collect(TTraceRoute& trace)
{
    auto c = std::make_shared<TCollected>();
    QObject::connect(&trace, &TTraceRoute::Line, &trace, [c](const TTraceRouteData& l) { c->Lines.push_back(l); });
    QObject::connect(&trace, &TTraceRoute::Finished, &trace, [c] { ++c->Finished; });
    return c;
}

class TraceRouteChain : public ::testing::TestWithParam<TIcmpTransport> {
protected:
    void SetUp() override
    {
        QString reason;
        if (!test::RouterChain::Available(&reason))
            GTEST_SKIP() << "trace route through routers needs namespaces: " << reason.toStdString();
        ASSERT_TRUE(chain_.Build()) << chain_.Error().toStdString();
    }

    // Starts the trace from inside the client namespace: its worker thread
    // inherits it.
    void Start(TTraceRoute& trace, const QString& target, int timeOutMs = 1000)
    {
        test::EnteredNamespace inside(chain_.Client());
        ASSERT_TRUE(inside.Entered());
        TTraceRouteOptions options;
        options.Target = target;
        options.ResolveNames = false;
        options.TimeOutMs = timeOutMs;
        options.MaxHops = 8;
        options.Transport = GetParam();
        trace.Start(options);
    }

    test::RouterChain chain_;
};

TEST_P(TraceRouteChain, TwoRoutersThenTheTarget)
{
    TTraceRoute trace;
    auto c = Collect(trace);
    Start(trace, test::RouterChain::kTarget);
    ASSERT_TRUE(test::WaitUntil([&] { return c->Finished > 0; }));
    ASSERT_EQ(c->Lines.size(), 5u);
    EXPECT_TRUE(c->Lines[0].Header);
    EXPECT_EQ(c->Lines[0].LineText, "Tracing route to 10.81.3.2 [10.81.3.2]");
    EXPECT_EQ(c->Lines[0].Color, kTraceGreen);
    const char* hops[] = {test::RouterChain::kRouter1, test::RouterChain::kRouter2, test::RouterChain::kTarget};
    for (int i = 0; i < 3; ++i) {
        const TTraceRouteData& hop = c->Lines[std::size_t(i) + 1];
        EXPECT_EQ(hop.HopNumber, i + 1);
        EXPECT_EQ(hop.IPText, hops[i]);
        EXPECT_EQ(hop.Color, kTraceYellow);
        EXPECT_TRUE(hop.LineText.startsWith(QStringLiteral(" %1 ").arg(i + 1))) << hop.LineText.toStdString();
    }
    EXPECT_EQ(c->Lines[4].LineText, "Trace complete.");
    EXPECT_FALSE(trace.IsRunning());
}

TEST_P(TraceRouteChain, UnreachableAnswerEndsTheTrace)
{
    TTraceRoute trace;
    auto c = Collect(trace);
    Start(trace, test::RouterChain::kUnreachable);
    ASSERT_TRUE(test::WaitUntil([&] { return c->Finished > 0; }));
    // Header, router1's time-exceeded at TTL 1, its unreachable answer at
    // TTL 2 and the error text: no climbing to the last TTL.
    ASSERT_EQ(c->Lines.size(), 4u);
    EXPECT_EQ(c->Lines[2].IPText, test::RouterChain::kRouter1);
    EXPECT_EQ(c->Lines[2].HopNumber, 2);
    EXPECT_EQ(c->Lines[3].LineText, "Destination host unreachable");
    EXPECT_EQ(c->Lines[3].Color, kTraceRed);
}

TEST_P(TraceRouteChain, SilentHopTimesOutAndTheTraceGoesOn)
{
    ASSERT_TRUE(chain_.SilenceRouter2()) << chain_.Error().toStdString();
    TTraceRoute trace;
    auto c = Collect(trace);
    Start(trace, test::RouterChain::kTarget, 300);
    ASSERT_TRUE(test::WaitUntil([&] { return c->Finished > 0; }));
    ASSERT_EQ(c->Lines.size(), 5u);
    EXPECT_EQ(c->Lines[1].IPText, test::RouterChain::kRouter1);
    EXPECT_EQ(c->Lines[2].LineText, " 2     * ms  Request timed out");
    EXPECT_EQ(c->Lines[2].Color, kTraceRed);
    EXPECT_EQ(c->Lines[2].HopNumber, 0);
    EXPECT_EQ(c->Lines[3].IPText, test::RouterChain::kTarget);
    EXPECT_EQ(c->Lines[4].LineText, "Trace complete.");
}

// A new start drops the older trace's later lines; a trace freed while its
// worker waits on a silent hop delivers nothing more (ASan watches the
// freed object).
TEST_P(TraceRouteChain, RestartAndDestructionDropTheOlderTrace)
{
    ASSERT_TRUE(chain_.SilenceRouter2()) << chain_.Error().toStdString();
    TTraceRoute trace;
    auto c = Collect(trace);
    Start(trace, test::RouterChain::kTarget, 400);
    ASSERT_TRUE(test::WaitUntil([&] { return c->Lines.size() >= 2; })); // waiting on hop 2 now
    Start(trace, test::RouterChain::kUnreachable, 400);
    ASSERT_TRUE(test::WaitUntil([&] { return c->Finished > 0; }));
    test::ProcessEventsFor(600); // the older worker's hop 2 ends meanwhile
    ASSERT_GE(c->Lines.size(), 6u);
    const std::vector<TTraceRouteData> second(c->Lines.end() - 4, c->Lines.end());
    EXPECT_EQ(second[0].LineText, "Tracing route to 10.81.9.9 [10.81.9.9]");
    EXPECT_EQ(second[3].LineText, "Destination host unreachable");
    for (std::size_t i = 2; i < c->Lines.size() - 4; ++i)
        ADD_FAILURE() << "line of the older trace after the restart: " << c->Lines[i].LineText.toStdString();
    EXPECT_EQ(c->Finished, 1);

    auto freed = std::make_unique<TTraceRoute>();
    auto late = Collect(*freed);
    Start(*freed, test::RouterChain::kTarget, 400);
    ASSERT_TRUE(test::WaitUntil([&] { return late->Lines.size() >= 2; }));
    freed.reset();
    test::ProcessEventsFor(900);
    EXPECT_EQ(late->Lines.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Transports, TraceRouteChain,
                         ::testing::Values(TIcmpTransport::Datagram, TIcmpTransport::Raw),
                         [](const ::testing::TestParamInfo<TIcmpTransport>& p) {
                             return std::string(p.param == TIcmpTransport::Raw ? "Raw" : "Datagram");
                         });

} // namespace

namespace {

// No echo socket at all (ping sockets are not allowed in a fresh namespace
// and the datagram transport is asked for): one red line, then the end.
TEST(TraceRouteTransport, NoEchoSocketIsOneRedLine)
{
    QString reason;
    if (!test::NetNamespaces::Available(&reason))
        GTEST_SKIP() << "needs a namespace without ping sockets: " << reason.toStdString();
    test::NetNamespaces net;
    const QString bare = net.Add("bare");
    ASSERT_FALSE(bare.isEmpty()) << net.LastError().toStdString();
    TTraceRoute trace;
    auto c = Collect(trace);
    {
        test::EnteredNamespace inside(bare);
        ASSERT_TRUE(inside.Entered());
        TTraceRouteOptions options;
        options.Target = "127.0.0.1";
        options.Transport = TIcmpTransport::Datagram;
        trace.Start(options);
    }
    ASSERT_TRUE(test::WaitUntil([&] { return c->Finished > 0; }));
    ASSERT_EQ(c->Lines.size(), 2u);
    EXPECT_TRUE(c->Lines[0].Header);
    EXPECT_EQ(c->Lines[1].LineText, "Unable to get ping handle");
    EXPECT_EQ(c->Lines[1].Color, kTraceRed);
}

} // namespace
