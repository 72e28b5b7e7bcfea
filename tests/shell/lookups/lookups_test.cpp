// Name lookups of the monitoring cycle, started through TAppCore, against
// the test's own name server in a private network.

#include "tests/shell/lookups/testnameserver.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "map/maps.h"
#include "monitor/addresscache.h"
#include "monitor/addresscachepool.h"
#include "monitor/monitorcycle.h"
#include "shell/appcore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <ctime>
#include <memory>

using namespace corvix;
using namespace std::chrono_literals;

namespace {

using test::WaitUntil;

int OpenDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

class Lookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString reason;
        if (!test::PrivateNetwork(&reason))
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(server_.Bound());
        server_.Answer(test::TestHostName());
    }

    void TearDown() override
    {
        if (core_)
            core_->Release();
    }

    // One device per address on the map the core starts with, pinged unless
    // its kind (the map's lines for it) is given; the cycles are the test's
    // own (the period is far longer than a test).
    void Start(const QStringList& addresses, int pingTimeOut = 1, const QList<QByteArray>& kinds = {})
    {
        QByteArray map;
        for (int i = 0; i < addresses.size(); ++i) {
            const QByteArray n = QByteArray::number(i);
            map += "[Device" + n + "]\n Name=D" + n + "\n Left=" + QByteArray::number(20 + 40 * (i % 20)) +
                   "\n Top=" + QByteArray::number(20 + 60 * (i / 20)) + "\n" +
                   (i < kinds.size() ? kinds[i] : QByteArray(" Group=8")) + "\n ID=" + n +
                   "\n Address=" + addresses[i].toUtf8() + "\n";
        }
        test::WriteHomeFile(QStringLiteral("Maps/Names.map"), map);
        test::WriteHomeFile(QStringLiteral("Corvix.ini"),
                            "[Config]\nPingPeriod=60\nPingTimeOut=" + QByteArray::number(pingTimeOut) +
                                "\nMapFile=Maps\\Names.map\n");
        core_ = std::make_unique<TAppCore>();
        core_->Start({});
        ASSERT_NE(CurrentMap(), nullptr);
        ASSERT_EQ(CurrentMap()->Devices.Count(), addresses.size());
        for (const auto& device : CurrentMap()->Devices)
            ASSERT_TRUE(device->IsCheckable()) << device->Address.toStdString();
    }

    // One whole cycle, started now.
    bool Cycle(int timeoutMs = 20000)
    {
        TMonitor& monitor = core_->Monitor();
        if (!WaitUntil([&] { return monitor.PingCount() == 0; }, timeoutMs))
            return false;
        monitor.PingNow();
        return WaitUntil([&] { return monitor.PingCount() == 0; }, timeoutMs);
    }

    test::TTestNameServer server_;
    std::unique_ptr<TAppCore> core_;
};

TEST_F(Lookups, ANameIsResolvedOnceAndThenTakenFromTheCache)
{
    server_.Answer(QStringLiteral("host.corvix.test"));
    Start({QStringLiteral("host.corvix.test"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(Cycle());
    EXPECT_EQ(server_.Queries(QStringLiteral("host.corvix.test")), 1);
    EXPECT_TRUE(WaitUntil([] { return AddressCache().Get(QStringLiteral("HOST.corvix.test")) == u"127.0.0.1"; }, 5000));
    ASSERT_TRUE(Cycle());
    ASSERT_TRUE(Cycle());
    EXPECT_EQ(server_.Queries(QStringLiteral("host.corvix.test")), 1) << "later cycles use the cached address";
    EXPECT_FALSE(AddressCache().LocalHostName().isEmpty());

    core_->Release();
    EXPECT_FALSE(AddressCache().Initialized()) << "the cache goes with the core";
}

TEST_F(Lookups, StartUpDoesNotWaitForTheLocalHostsAddress)
{
    server_.Answer(test::TestHostName(), 3000ms);
    QElapsedTimer started;
    started.start();
    Start({QStringLiteral("127.0.0.1")});
    EXPECT_LT(started.elapsed(), 2000) << "ms to start";
    EXPECT_EQ(AddressCache().LocalHostName(), test::TestHostName());
    EXPECT_TRUE(WaitUntil([] { return AddressCache().LocalIP() == u"127.0.0.1"; }, 10000));
    EXPECT_TRUE(AddressCache().Compare(test::TestHostName().toUpper(), QStringLiteral("localhost")));
}

// The kernel of the private network answers no echo request while it lives.
class EchoesIgnored {
public:
    EchoesIgnored() { Write("1"); }
    ~EchoesIgnored() { Write("0"); }

private:
    static void Write(const char* value)
    {
        QFile file(QStringLiteral("/proc/sys/net/ipv4/icmp_echo_ignore_all"));
        if (file.open(QIODevice::WriteOnly))
            file.write(value);
    }
};

TEST_F(Lookups, AnAnswerAfterTheLookupDeadlineDoesNotKeepTheBatchBusy)
{
    const EchoesIgnored silence;
    // The first name resolves in time and its request then waits for an echo
    // that never comes; the second name's answer comes after the lookup
    // deadline (the 2 s time-out), while that request still waits.
    server_.Answer(QStringLiteral("slow.corvix.test"), 1900ms);
    server_.Answer(QStringLiteral("late.corvix.test"), 2400ms);
    Start({QStringLiteral("slow.corvix.test"), QStringLiteral("late.corvix.test")}, 2);

    timespec before{}, after{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    ASSERT_TRUE(Cycle());
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double cpu = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) / 1e9;
    EXPECT_EQ(server_.Queries(QStringLiteral("late.corvix.test")), 1);
    EXPECT_LT(cpu, 0.5) << "seconds of processor time for a cycle of about 4 s";

    const TDevice& late = *CurrentMap()->Devices[1];
    EXPECT_TRUE(late.Status.Text.contains(QStringLiteral("Incorrect address"))) << late.Status.Text.toStdString();
    // The late answer still reaches the cache: the next cycle has the address.
    EXPECT_TRUE(WaitUntil([] { return AddressCache().Get(QStringLiteral("late.corvix.test")) == u"127.0.0.1"; }, 5000));
}

// A hosts file of the test's own over /etc/hosts while it lives (the mount
// namespace is this test program's own).
class BoundHostsFile {
public:
    explicit BoundHostsFile(const QByteArray& text)
    {
        const QString path = test::Home() + QStringLiteral("hosts");
        test::WriteHomeFile(QStringLiteral("hosts"), text);
        bound_ = ::mount(QFile::encodeName(path).constData(), "/etc/hosts", nullptr, MS_BIND, nullptr) == 0;
    }
    ~BoundHostsFile()
    {
        if (bound_)
            ::umount("/etc/hosts");
    }
    bool Bound() const { return bound_; }

private:
    bool bound_ = false;
};

// The hosts file gives IPv6 addresses only; the name server denies the
// names outright, except "both", which it answers with 127.0.0.1.
TEST_F(Lookups, ANameWithOnlyIPv6AddressesIsCheckedByICMPv6)
{
    // fd00:77::1 answers; the rest of its prefix is routed to loopback and silent.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ip"), {"-6", "addr", "add", "fd00:77::1/64", "dev", "lo", "nodad"}), 0);
    const BoundHostsFile hosts("127.0.0.1 localhost\n"
                               "fd00:77::1 six.corvix.test\n"
                               "fd00:77::2 silent6.corvix.test both.corvix.test\n");
    ASSERT_TRUE(hosts.Bound());
    server_.Deny(QStringLiteral("six.corvix.test"));
    server_.Deny(QStringLiteral("silent6.corvix.test"));
    server_.Answer(QStringLiteral("both.corvix.test"));
    Start({QStringLiteral("six.corvix.test"), QStringLiteral("silent6.corvix.test"), QStringLiteral("both.corvix.test")});
    ASSERT_TRUE(Cycle());

    const TDevice& six = *CurrentMap()->Devices[0];
    const TDevice& silent = *CurrentMap()->Devices[1];
    const TDevice& both = *CurrentMap()->Devices[2];
    EXPECT_TRUE(six.Status.Alive);
    EXPECT_TRUE(six.Status.Text.startsWith(QStringLiteral("Received "))) << six.Status.Text.toStdString();
    EXPECT_FALSE(silent.Status.Alive);
    EXPECT_EQ(silent.Status.Text.toStdString(), "Request timed out");
    EXPECT_TRUE(both.Status.Alive) << "a name with an IPv4 address is checked at that one: "
                                   << both.Status.Text.toStdString();

    // The IPv6 address is cached like an IPv4 one: later cycles ask nobody.
    EXPECT_TRUE(WaitUntil([] { return AddressCache().Get(QStringLiteral("SIX.corvix.test")) == u"fd00:77::1"; }, 5000));
    const int asked = server_.Queries(QStringLiteral("six.corvix.test"));
    ASSERT_TRUE(Cycle());
    EXPECT_TRUE(six.Status.Alive) << six.Status.Text.toStdString();
    EXPECT_EQ(server_.Queries(QStringLiteral("six.corvix.test")), asked);
}

// A plug-in check of a name with only IPv6 addresses goes to that address.
TEST_F(Lookups, ConnectChecksANameWithOnlyIPv6AddressesAtItsIPv6Address)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("ip"), {"-6", "addr", "add", "fd00:78::1/64", "dev", "lo", "nodad"}), 0);
    QTcpServer open;
    ASSERT_TRUE(open.listen(QHostAddress(QStringLiteral("fd00:78::1")), 0)) << open.errorString().toStdString();
    const BoundHostsFile hosts("127.0.0.1 localhost\nfd00:78::1 six.corvix.test\n");
    ASSERT_TRUE(hosts.Bound());
    server_.Deny(QStringLiteral("six.corvix.test"));
    ASSERT_TRUE(QDir().mkpath(test::Home() + QStringLiteral("Plugins/Connect")));
    ASSERT_TRUE(QFile::copy(test::BuiltProgramDir() + QStringLiteral("/Plugins/Connect/Connect.so"),
                            test::Home() + QStringLiteral("Plugins/Connect/Connect.so")));
    // Group 6 is the standard "Internet server" type, checked by Connect.
    const QByteArray port = QByteArray::number(open.serverPort());
    Start({QStringLiteral("six.corvix.test"), QStringLiteral("six.corvix.test"), QStringLiteral("fd00:78::1")}, 1,
          {" Group=6\n Port=" + port, " Group=6\n Port=9", " Group=6\n Port=" + port});
    ASSERT_TRUE(Cycle());

    const TDevice& listening = *CurrentMap()->Devices[0];
    const TDevice& closed = *CurrentMap()->Devices[1];
    const TDevice& literal = *CurrentMap()->Devices[2];
    EXPECT_TRUE(listening.Status.Alive) << listening.Status.Text.toStdString();
    EXPECT_TRUE(listening.Status.Text.contains(QStringLiteral("connection established")))
        << listening.Status.Text.toStdString();
    EXPECT_FALSE(closed.Status.Alive);
    EXPECT_TRUE(closed.Status.Text.contains(QStringLiteral("connection failed"))) << closed.Status.Text.toStdString();
    EXPECT_TRUE(literal.Status.Alive) << literal.Status.Text.toStdString();
}

// Runs last: its lookups hold the pool's threads for 30 s.
TEST_F(Lookups, ANameServerThatNeverAnswersCostsNothingMorePerCycle)
{
    QStringList addresses{QStringLiteral("127.0.0.1")};
    for (int i = 0; i < 20; ++i)
        addresses << QStringLiteral("silent%1.corvix.test").arg(i);
    Start(addresses);
    for (int cycle = 0; cycle < 5; ++cycle)
        ASSERT_TRUE(Cycle()) << cycle;
    const int descriptors = OpenDescriptors();
    for (int cycle = 5; cycle < 50; ++cycle)
        ASSERT_TRUE(Cycle()) << cycle;
    EXPECT_LE(OpenDescriptors(), descriptors) << "no descriptor is left behind per cycle";
    // Every name is looked up once at a time: what waits is bounded by the
    // names, not by the cycles.
    EXPECT_LE(LookupPool().Queued() + LookupPool().Busy(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_LE(server_.Queries(QStringLiteral("silent%1.corvix.test").arg(i)), 3) << i;
    const TDevice& silent = *CurrentMap()->Devices[1];
    EXPECT_TRUE(silent.Status.Text.contains(QStringLiteral("Incorrect address"))) << silent.Status.Text.toStdString();
}

} // namespace
