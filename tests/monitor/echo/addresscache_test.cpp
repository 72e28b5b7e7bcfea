#include "monitor/addresscache.h"
#include "monitor/addresscachelookup.h"
#include "monitor/addresscachepool.h"
#include "monitor/localaddress.h"
#include "tests/support/netns.h"
#include "tests/support/wait.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace corvix {
namespace {

// A label over 63 characters cannot be put into a name server query: its
// lookup fails on this computer, without traffic.
QString UnresolvableName() { return QString(70, u'y') + QStringLiteral(".invalid"); }

// Lets every lookup still running finish and its result arrive.
void SettleLookups()
{
    test::WaitUntil([] { return LookupPool().Busy() == 0; });
    test::ProcessEventsFor(50);
}

class AddressCacheTest : public ::testing::Test {
protected:
    void SetUp() override { cache.Init(); }
    void TearDown() override { cache.Destroy(); }
    TAddressCache& cache = AddressCache();
};

TEST(ParseIPv4, ClassicNumberForms)
{
    const struct {
        const char* text;
        const char* dotted; // nullptr: no address
    } cases[] = {
        {"10.0.0.1", "10.0.0.1"},   {"10.1", "10.0.0.1"},        {"010.0.0.1", "8.0.0.1"},
        {"0x0a.0.0.1", "10.0.0.1"}, {"167772161", "10.0.0.1"},   {" 10.0.0.1 ", "10.0.0.1"},
        {"0.0.0.0", "0.0.0.0"},     {"255.255.255.255", "255.255.255.255"},
        {"10.0.0.1 x", nullptr},    {"10.0.0.256", nullptr},     {"host", nullptr},
        {"", nullptr},              {"1.2.3.4.5", nullptr},      {"１.2.3.4", nullptr},
    };
    for (const auto& c : cases) {
        const auto address = ParseIPv4(QString::fromUtf8(c.text));
        if (c.dotted)
            EXPECT_EQ(address ? IPv4ToText(*address) : QString(), c.dotted) << c.text;
        else
            EXPECT_FALSE(address) << c.text;
    }
}

TEST_F(AddressCacheTest, GetAddAndClear)
{
    EXPECT_EQ(cache.Get(QStringLiteral("10.0.0.1")), "10.0.0.1");
    EXPECT_EQ(cache.Get(QStringLiteral("10.1")), "10.0.0.1");
    EXPECT_EQ(cache.Get(QStringLiteral("Server1")), "Server1");

    cache.Add(QStringLiteral("Server1"), inet_addr("10.2.3.4"));
    cache.Add(QStringLiteral("SERVER1"), inet_addr("10.9.9.9")); // the first address stays
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.Get(QStringLiteral("server1")), "10.2.3.4");

    cache.ClearCache();
    EXPECT_EQ(cache.Get(QStringLiteral("Server1")), "Server1");
    EXPECT_EQ(cache.Count(), 0);
}

TEST_F(AddressCacheTest, CompareKnowsTheLocalHostUnderItsNames)
{
    ASSERT_FALSE(cache.LocalHostName().isEmpty());
    ASSERT_TRUE(test::WaitUntil([&] { return !cache.LocalIP().isEmpty(); })) << "the address follows";
    cache.Add(QStringLiteral("alias"), inet_addr("10.4.4.4"));
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), true},
        {QStringLiteral("LocalHost"), QStringLiteral("127.1"), true},
        {cache.LocalHostName().toUpper(), cache.LocalIP(), true},
        {cache.LocalHostName(), QStringLiteral("localhost"), true},
        {QStringLiteral("alias"), QStringLiteral("10.4.4.4"), true},
        {QStringLiteral("Host1"), QStringLiteral("host1"), true},
        {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"), false},
        {QString(), QString(), false},
        {QStringLiteral("10.0.0.1"), QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cache.Compare(c.a, c.b), c.same)
            << c.a.toStdString() << " vs " << c.b.toStdString();
}

TEST_F(AddressCacheTest, DifferedGetNeverBlocksAndRemembersFailures)
{
    int hookCalls = 0;
    QObject owner;
    cache.SetCompletionHook(&owner, [&] { ++hookCalls; });

    EXPECT_EQ(cache.DifferedGet(QStringLiteral("10.1")), "10.0.0.1"); // numbers at once
    EXPECT_EQ(hookCalls, 0);

    EXPECT_EQ(cache.DifferedGet(QStringLiteral("localhost")), "");
    EXPECT_TRUE(cache.IsPending(QStringLiteral("LOCALHOST")));
    EXPECT_EQ(cache.DifferedGet(QStringLiteral("localhost")), ""); // one lookup at a time
    ASSERT_TRUE(test::WaitUntil([&] { return hookCalls == 1; }));
    EXPECT_EQ(cache.DifferedGet(QStringLiteral("localhost")), "127.0.0.1");
    EXPECT_FALSE(cache.IsPending(QStringLiteral("localhost")));

    EXPECT_EQ(cache.DifferedGet(UnresolvableName()), "");
    ASSERT_TRUE(test::WaitUntil([&] { return hookCalls == 2; }));
    EXPECT_EQ(cache.DifferedGet(UnresolvableName()), "Unknown");
    cache.ClearCache(); // does not retry failed names
    EXPECT_EQ(cache.DifferedGet(UnresolvableName()), "Unknown");
    EXPECT_EQ(cache.DifferedGet(QStringLiteral("localhost")), ""); // looked up again
    SettleLookups();
}

TEST_F(AddressCacheTest, LateResultsReachNobody)
{
    auto calls = std::make_shared<int>(0);
    {
        QObject owner;
        cache.SetCompletionHook(&owner, [calls] { ++*calls; });
    } // the owner closes while its lookups may still run
    EXPECT_EQ(cache.DifferedGet(QStringLiteral("localhost")), "");
    SettleLookups();
    EXPECT_EQ(*calls, 0);
    EXPECT_EQ(cache.Get(QStringLiteral("localhost")), "127.0.0.1");

    // A result that arrives after the cache was closed and opened again is dropped.
    cache.ClearCache();
    EXPECT_EQ(cache.DifferedGet(QStringLiteral("localhost")), "");
    cache.Destroy();
    cache.Init();
    SettleLookups();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_FALSE(cache.IsPending(QStringLiteral("localhost")));

    // While the program closes, results are dropped too.
    EXPECT_EQ(cache.DifferedGet(QStringLiteral("localhost")), "");
    cache.SetClosing(true);
    SettleLookups();
    EXPECT_EQ(cache.Count(), 0);
}

class Resolver : public TDNSThread {
public:
    using TDNSThread::GetIPAddressByAddress;
    using TDNSThread::GetSINByAddress;
};

TEST_F(AddressCacheTest, WorkersResolveDirectlyAndFeedTheCache)
{
    QString ip, number, failed;
    bool broadcast = true;
    std::thread worker([&] {
        Resolver resolver;
        resolver.GetIPAddressByAddress(QStringLiteral("localhost"), ip);
        resolver.GetIPAddressByAddress(QStringLiteral("10.1"), number);
        failed = resolver.GetIPAddressByAddress(UnresolvableName(), failed) ? "?" : "no";
        sockaddr_in sin{};
        broadcast = resolver.GetSINByAddress(QStringLiteral("255.255.255.255"), sin);
    });
    worker.join();
    EXPECT_EQ(ip, "127.0.0.1");
    EXPECT_EQ(number, "10.0.0.1");
    EXPECT_EQ(failed, "no");
    EXPECT_FALSE(broadcast);
    // Only the looked-up name enters the cache, on the main thread.
    ASSERT_TRUE(test::WaitUntil([&] { return cache.Count() == 1; }));
    EXPECT_EQ(cache.Get(QStringLiteral("LocalHost")), "127.0.0.1");
}

TEST(ResolveRoutines, HostPortAndReverse)
{
    const struct {
        const char* text;
        bool ok;
        const char* address;
        int port;
    } cases[] = {
        {"localhost:8080", true, "127.0.0.1", 8080}, {" 127.0.0.2 ", true, "127.0.0.2", 25},
        {"127.0.0.1:abc", true, "127.0.0.1", 25},    {"127.0.0.1:70000", true, "127.0.0.1", 25},
        {"127.0.0.1 : 21", true, "127.0.0.1", 21},   {"", false, "255.255.255.255", 25},
    };
    for (const auto& c : cases) {
        sockaddr_in sin{};
        EXPECT_EQ(ResolveHostAndPort(QString::fromLatin1(c.text), 25, sin, nullptr, 2000), c.ok)
            << c.text;
        EXPECT_EQ(sin.sin_family, AF_INET);
        EXPECT_EQ(IPv4ToText(sin.sin_addr.s_addr), c.address) << c.text;
        EXPECT_EQ(ntohs(sin.sin_port), c.port) << c.text;
    }
    EXPECT_EQ(ResolveToText(QStringLiteral("localhost"), 2000), "127.0.0.1");
    EXPECT_EQ(ResolveToText(UnresolvableName(), -1), UnresolvableName());
    EXPECT_EQ(ReverseLookup(QStringLiteral("127.0.0.1"), 2000), "localhost");
    EXPECT_EQ(ReverseLookup(QStringLiteral("127.0.0.1"), -1), "localhost");
    EXPECT_EQ(ReverseLookup(QStringLiteral("localhost"), 2000), ""); // not a dotted address
}

TEST(ResolveRoutines, ACancelEventEndsTheWait)
{
    TCancelEvent cancel;
    cancel.Set();
    sockaddr_in sin{};
    // Already cancelled: the wait ends at once whatever the lookup does.
    const auto start = std::chrono::steady_clock::now();
    ResolveWithTimeout(QStringLiteral("localhost"), sin, -1, &cancel);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Numbers need no lookup and no wait.
    EXPECT_TRUE(ResolveWithTimeout(QStringLiteral("127.0.0.5"), sin, 0, &cancel));
    EXPECT_EQ(IPv4ToText(sin.sin_addr.s_addr), "127.0.0.5");
    SettleLookups();
}

TEST(ConnectWithTimeout, LoopbackListenerAndClosedPort)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const auto connectTo = [](quint16 port, int timeOut) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sin{};
        sin.sin_family = AF_INET;
        sin.sin_port = htons(port);
        sin.sin_addr.s_addr = inet_addr("127.0.0.1");
        const bool ok =
            ConnectWithTimeout(fd, reinterpret_cast<const sockaddr*>(&sin), sizeof sin, timeOut);
        ::close(fd);
        return ok;
    };
    EXPECT_TRUE(connectTo(server.serverPort(), 2000));
    EXPECT_TRUE(connectTo(server.serverPort(), -1));
    const quint16 closed = server.serverPort();
    server.close();
    EXPECT_FALSE(connectTo(closed, 2000));
}

TEST(LookupPool, RunsEveryJobOnABoundedSetOfThreads)
{
    TLookupPool pool(3);
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    int running = 0, finished = 0;
    for (int i = 0; i < 12; ++i) {
        pool.Submit([&] {
            std::unique_lock lock(mutex);
            ++running;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            --running;
            ++finished;
            changed.notify_all();
        });
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return running == 3; }));
    EXPECT_EQ(pool.Threads(), 3);
    release = true;
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return finished == 12; }));
    EXPECT_LE(pool.Threads(), 3);
}

// Lookups of one name share a lookup, the queue is bounded, and what nobody
// waits for any more leaves it.
TEST(LookupPool, SharesLookupsBoundsTheQueueAndDropsWhatNobodyWaitsFor)
{
    TLookupPool pool(1, 2);
    std::mutex mutex;
    std::condition_variable changed;
    bool busy = false, release = false;
    ASSERT_TRUE(pool.Submit([&] {
        std::unique_lock lock(mutex);
        busy = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    }));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return busy; }));
    }
    std::atomic<int> answers = 0, dropped = 0;
    const auto count = [&](std::atomic<int>& n) {
        return [&n](const std::optional<THostEntry>& entry) { n += entry ? 1 : 100; };
    };
    const auto first = pool.LookupHost(QStringLiteral("localhost"), count(answers));
    const auto second = pool.LookupHost(QStringLiteral("LocalHost"), count(answers));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(pool.Queued(), 1) << "one lookup for both";
    auto givenUp = pool.LookupHost(QStringLiteral("127.0.0.2"), count(dropped));
    ASSERT_TRUE(givenUp);
    EXPECT_EQ(pool.Queued(), 2);
    EXPECT_FALSE(pool.LookupHost(QStringLiteral("127.0.0.3"), count(dropped))) << "the queue is full";
    EXPECT_FALSE(pool.Submit([] {}));
    givenUp.reset(); // nobody waits for it: it makes room
    const auto third = pool.LookupHost(QStringLiteral("127.0.0.4"), count(answers));
    ASSERT_TRUE(third);
    {
        std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    }
    ASSERT_TRUE(test::WaitUntil([&] { return answers == 3; }));
    test::ProcessEventsFor(50);
    EXPECT_EQ(answers, 3);
    EXPECT_EQ(dropped, 0);
}

// The local address is the address of an interface, not the loopback alias
// that the host name resolves to.
TEST(LocalAddress, PrefersAnInterfaceOverTheLoopbackAlias)
{
    QString reason;
    if (!test::NetNamespaces::Available(&reason))
        GTEST_SKIP() << "needs a namespace with a known interface: " << reason.toStdString();
    test::NetNamespaces net;
    const QString a = net.Add(QStringLiteral("a"));
    const QString b = net.Add(QStringLiteral("b"));
    ASSERT_TRUE(!a.isEmpty() && !b.isEmpty() &&
                net.Link(a, QStringLiteral("a0"), QStringLiteral("192.168.77.5/24"), b,
                         QStringLiteral("b0"), QStringLiteral("192.168.77.6/24")))
        << net.LastError().toStdString();
    const TLocalHost onHost = GetLocalHostNameAndIPAddress();
    TLocalHost inNamespace;
    ASSERT_TRUE(net.RunIn(a, [&] { inNamespace = GetLocalHostNameAndIPAddress(); }));
    EXPECT_EQ(inNamespace.Name, onHost.Name);
    const auto resolved = LookupHost(onHost.Name);
    if (resolved && (ntohl(resolved->Address) >> 24) != 127)
        EXPECT_EQ(inNamespace.IP, IPv4ToText(resolved->Address)); // a real address wins
    else
        EXPECT_EQ(inNamespace.IP, "192.168.77.5");
}

} // namespace
} // namespace corvix
