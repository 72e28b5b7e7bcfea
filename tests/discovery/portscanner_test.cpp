#include "discovery/portscanner.h"

#include "tests/support/wait.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>

using namespace corvix;

namespace {

// A port number that nothing listens on: bound once, then released.
std::uint16_t ClosedPort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const auto port = server.serverPort();
    server.close();
    return port;
}

struct TCollected {
    std::map<int, TProbeOutcome> Outcomes;
    int Finished = 0;
};

std::shared_ptr<TCollected> Collect(TPortScanner& scanner)
{
    auto c = std::make_shared<TCollected>();
    QObject::connect(&scanner, &TPortScanner::ProbeFinished, &scanner,
                     [c](quint64, int index, TProbeOutcome outcome) {
                         EXPECT_FALSE(c->Outcomes.count(index)) << "outcome delivered twice for " << index;
                         c->Outcomes[index] = outcome;
                     });
    QObject::connect(&scanner, &TPortScanner::Finished, &scanner, [c](quint64) { ++c->Finished; });
    return c;
}

// A listener whose accept queue is full: further connection attempts get no
// answer at all, as behind a silent firewall.
struct TSilentListener {
    int Fd = -1;
    std::uint16_t Port = 0;
    std::vector<int> Fillers;

    TSilentListener()
    {
        Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(Fd, 0);
        socklen_t len = sizeof a;
        ::getsockname(Fd, reinterpret_cast<sockaddr*>(&a), &len);
        Port = ntohs(a.sin_port);
        for (int i = 0; i < 3; ++i) {
            const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
            Fillers.push_back(f);
        }
        test::ProcessEventsFor(100);
    }
    ~TSilentListener()
    {
        for (int f : Fillers)
            ::close(f);
        ::close(Fd);
    }
};

} // namespace

TEST(PortScanner, ReportsOpenRefusedAndUnresolvedPortsOnLoopback)
{
    QTcpServer open1, open2;
    ASSERT_TRUE(open1.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(open2.listen(QHostAddress::LocalHost, 0));
    const auto closed = ClosedPort();

    TPortScanner scanner;
    auto c = Collect(scanner);
    scanner.Start({{"127.0.0.1", open1.serverPort()},
                   {"127.0.0.1", closed},
                   {"localhost", open2.serverPort()},
                   {"no-such-host.invalid", 80},
                   {"", 80}});
    ASSERT_TRUE(test::WaitUntil([&] { return c->Finished == 1; }));
    EXPECT_FALSE(scanner.IsRunning());
    ASSERT_EQ(c->Outcomes.size(), 5u);
    EXPECT_EQ(c->Outcomes[0], TProbeOutcome::Open);
    EXPECT_EQ(c->Outcomes[1], TProbeOutcome::Closed);
    EXPECT_EQ(c->Outcomes[2], TProbeOutcome::Open);
    EXPECT_EQ(c->Outcomes[3], TProbeOutcome::Unresolved);
    EXPECT_EQ(c->Outcomes[4], TProbeOutcome::Unresolved);
}

TEST(PortScanner, ManyProbesStayWithinTheBoundAndAllEnd)
{
    QTcpServer open;
    ASSERT_TRUE(open.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&open, &QTcpServer::newConnection, &open, [&] {
        while (auto* s = open.nextPendingConnection())
            delete s;
    });
    const auto closed = ClosedPort();
    std::vector<TScanTarget> targets;
    for (int i = 0; i < 600; ++i)
        targets.push_back({"127.0.0.1", i % 2 ? closed : open.serverPort()});

    TPortScanner scanner;
    auto c = Collect(scanner);
    scanner.Start(targets, {.MaxInFlight = 7, .ConnectTimeoutMs = 2000});
    ASSERT_TRUE(test::WaitUntil([&] { return c->Finished == 1; }, 20000));
    ASSERT_EQ(c->Outcomes.size(), targets.size());
    for (const auto& [index, outcome] : c->Outcomes)
        EXPECT_EQ(outcome, index % 2 ? TProbeOutcome::Closed : TProbeOutcome::Open) << index;
}

TEST(PortScanner, UnansweredAttemptsTimeOutOnTheirOwnDeadlineOneBoundAtATime)
{
    TSilentListener silent;
    TPortScanner scanner;
    auto c = Collect(scanner);
    QElapsedTimer clock;
    clock.start();
    // One attempt in flight at a time: three silent ports take three time-outs.
    scanner.Start({{"127.0.0.1", silent.Port}, {"127.0.0.1", silent.Port}, {"127.0.0.1", silent.Port}},
                  {.MaxInFlight = 1, .ConnectTimeoutMs = 200});
    ASSERT_TRUE(test::WaitUntil([&] { return c->Finished == 1; }, 5000));
    EXPECT_GE(clock.elapsed(), 550);
    EXPECT_LT(clock.elapsed(), 900); // not the system's own connect time-out
    ASSERT_EQ(c->Outcomes.size(), 3u);
    for (const auto& [index, outcome] : c->Outcomes)
        EXPECT_EQ(outcome, TProbeOutcome::TimedOut) << index;
}

TEST(PortScanner, StopAndRestartDeliverOnlyTheNewScansOutcomes)
{
    TSilentListener silent;
    QTcpServer open;
    ASSERT_TRUE(open.listen(QHostAddress::LocalHost, 0));

    TPortScanner scanner;
    std::vector<quint64> generations;
    QObject::connect(&scanner, &TPortScanner::ProbeFinished, &scanner,
                     [&](quint64 g, int, TProbeOutcome) { generations.push_back(g); });
    const quint64 first = scanner.Start({{"127.0.0.1", silent.Port}, {"127.0.0.1", silent.Port}},
                                        {.MaxInFlight = 10, .ConnectTimeoutMs = 400});
    scanner.Stop();
    EXPECT_FALSE(scanner.IsRunning());
    const quint64 second = scanner.Start({{"127.0.0.1", open.serverPort()}});
    ASSERT_TRUE(test::WaitUntil([&] { return !scanner.IsRunning(); }));
    test::ProcessEventsFor(700); // the first scan's time-outs fall due meanwhile
    EXPECT_NE(first, second);
    ASSERT_EQ(generations.size(), 1u);
    EXPECT_EQ(generations[0], second);
}

TEST(PortScanner, DestroyedWhileProbingNeverDeliversIntoTheFreedScanner)
{
    TSilentListener silent;
    auto scanner = std::make_unique<TPortScanner>();
    scanner->Start({{"127.0.0.1", silent.Port}}, {.MaxInFlight = 10, .ConnectTimeoutMs = 100});
    test::ProcessEventsFor(20);
    scanner.reset();
    test::ProcessEventsFor(300); // ASan reports a use of the freed scanner
}

TEST(PortScanner, DescriptorExhaustionIsReportedNotTakenForNoService)
{
    // A refused port: no listener whose accepted sockets would come and go.
    const auto port = ClosedPort();
    TPortScanner scanner;
    auto c = Collect(scanner);
    // One ordinary scan first: the sanitizer runtime sets itself up for these
    // code paths while it still has descriptors of its own.
    scanner.Start({{"127.0.0.1", port}});
    ASSERT_TRUE(test::WaitUntil([&] { return c->Finished == 1; }));
    c->Outcomes.clear();
    c->Finished = 0;

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    std::vector<int> held;
    {
        rlimit low = saved;
        low.rlim_cur = 256;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.push_back(fd);
    }
    scanner.Start({{"127.0.0.1", port}, {"127.0.0.1", port}});
    const bool ended = test::WaitUntil([&] { return c->Finished == 1; }, 5000);
    for (int fd : held)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(ended);
    EXPECT_EQ(c->Outcomes[0], TProbeOutcome::NoDescriptors);
    EXPECT_EQ(c->Outcomes[1], TProbeOutcome::NoDescriptors);
}
