// The ping dispatcher with a real TMonitor and map: raw-socket mode, the
// Connect plug-in and a failing plug-in, whole cycles on loopback and in a
// routed test network, a cycle of 10,000 targets and shutdown.

#include "monitor/pingdispatcher.h"

#include "core/errorlist.h"
#include "core/strholder.h"
#include "monitor/plugin.h"
#include "tests/monitor/echo/echo_support.h"
#include "tests/monitor/workers/workers_support.h"
#include "tests/support/testenv.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace corvix {
namespace {

using test::MonitoredMap;

const QRegularExpression kReceived16(QStringLiteral("^Received 16 bytes in less [1-9][0-9]* ms$"));
const QRegularExpression kReceived128(QStringLiteral("^Received 128 bytes in (less 1|[0-9]+) ms$"));

class Dispatcher : public ::testing::Test, public MonitoredMap {
protected:
    void SetUp() override
    {
        dispatcher = std::make_unique<TPingDispatcher>(monitor);
        dispatcher->SetStatusSink([this](const QString& text) { host.ShowStatus(text); });
        monitor.SetDispatcher(dispatcher.get());
    }
    void TearDown() override { dispatcher.reset(); }

    std::unique_ptr<TPingDispatcher> dispatcher;
};

TEST_F(Dispatcher, RawModeOneReplyCompletesEveryTextOfTheAddress)
{
    if (!test::IsRoot())
        GTEST_SKIP() << "raw sockets need root";
    monitor.Settings().EasyPingMode = true;
    TDevice* a = AddDevice(QStringLiteral("127.0.0.1"));
    TDevice* b = AddDevice(QStringLiteral("127.1")); // the same address, another text
    TDevice* c = AddDevice(QStringLiteral("127.0.0.2"));
    TDevice* bad = AddDevice(QStringLiteral("255.255.255.255"));

    monitor.PingAll(true, TMonitor::PingPeriodic, false);
    ASSERT_TRUE(Settle(10000));
    EXPECT_EQ(host.completions, 1); // every request reported once
    for (TDevice* d : {a, b, c}) {
        EXPECT_TRUE(d->Status.Alive) << d->Address.toStdString();
        EXPECT_TRUE(kReceived16.match(d->Status.Text).hasMatch()) << d->Status.Text.toStdString();
        EXPECT_EQ(d->Status.Phase, 1);
    }
    EXPECT_FALSE(bad->Status.Alive);
    EXPECT_EQ(bad->Status.Text, "Incorrect address");
    EXPECT_TRUE(host.statusTexts.contains("Getting host by name (127.1) ..."));
    EXPECT_TRUE(host.statusTexts.contains("Pinging..."));
}

// Without the right to raw sockets: one error report, then every request
// of the batch down with "Destination unreachable".
TEST_F(Dispatcher, RawModeWithoutRightsReportsOneErrorThenUnreachable)
{
    if (!test::IsRoot())
        GTEST_SKIP() << "needs root to drop the raw-socket right of one thread";
    monitor.Settings().EasyPingMode = true;
    TDevice* a = AddDevice(QStringLiteral("127.0.0.1"));
    TDevice* b = AddDevice(QStringLiteral("127.0.0.3"));
    a->Status.Alive = b->Status.Alive = true;
    ErrorList().TakeErrors();

    TPingInfos infos;
    for (TDevice* d : {a, b}) {
        auto info = std::make_unique<TPingInfo>();
        info->Address = d->Address;
        info->FeedBacks.push_back({map->MapId, d->Id, -1});
        infos.Add(std::move(info));
    }
    monitor.IncPingCount(infos.Count());
    // The worker threads start from this thread and inherit its rights.
    std::thread([&] {
        ASSERT_TRUE(test::DropNetRawForThisThread());
        dispatcher->MultyPing(infos);
    }).join();
    ASSERT_TRUE(Settle(10000));

    EXPECT_EQ(ErrorList().Entries().size(), 1);
    EXPECT_EQ(ErrorList().LastError(), GetItem(QStringLiteral("RAWError")));
    for (TDevice* d : {a, b}) {
        EXPECT_FALSE(d->Status.Alive);
        EXPECT_EQ(d->Status.Text, "Destination unreachable");
    }
}

// No echo socket at all (no ping sockets allowed, no raw-socket right): every
// request is an error report, and the devices keep their state.
TEST_F(Dispatcher, NoEchoSocketReportsErrorsAndKeepsTheDevices)
{
    if (!test::IsRoot())
        GTEST_SKIP() << "needs root to drop the raw-socket right of one thread";
    if (test::CanOpen(TIcmpTransport::Datagram))
        GTEST_SKIP() << "ping sockets are allowed here: an echo socket can always be opened";
    TDevice* a = AddDevice(QStringLiteral("127.0.0.1"));
    a->Status.Alive = true;
    a->Status.Text = QStringLiteral("as before");
    ErrorList().TakeErrors();
    TPingInfos infos;
    auto info = std::make_unique<TPingInfo>();
    info->Address = a->Address;
    info->FeedBacks.push_back({map->MapId, a->Id, -1});
    infos.Add(std::move(info));
    monitor.IncPingCount(1);
    std::thread([&] {
        ASSERT_TRUE(test::DropNetRawForThisThread());
        dispatcher->MultyPing(infos);
    }).join();
    ASSERT_TRUE(Settle(10000));
    EXPECT_EQ(ErrorList().LastError(), "Unable to get ping handle");
    EXPECT_TRUE(a->Status.Alive);
    EXPECT_EQ(a->Status.Text, "as before");
}

TEST_F(Dispatcher, ConnectPluginOpenAndClosedPortsAndAnErrorText)
{
    TPlugin connect;
    QString error;
    ASSERT_TRUE(connect.LoadFromFile(test::BuiltProgramDir() + "/Plugins/Connect/Connect.so",
                                     test::BuiltProgramDir() + "/Plugins", &error))
        << error.toStdString();
#ifdef CORVIX_ERRORTEXT_PLUGIN
    TPlugin failing;
    ASSERT_TRUE(failing.LoadFromFile(QStringLiteral(CORVIX_ERRORTEXT_PLUGIN),
                                     QFileInfo(QStringLiteral(CORVIX_ERRORTEXT_PLUGIN)).path(),
                                     &error))
        << error.toStdString();
#endif
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    TGroup connectType;
    connectType.Id = 3;
    connectType.Plugin = &connect;
    TDevice* open = AddDevice(QStringLiteral("127.0.0.1"), &connectType);
    open->Port = listening.serverPort();
    TDevice* shut = AddDevice(QStringLiteral("127.0.0.1"), &connectType);
    shut->Port = closedPort;
    shut->Status.Alive = true;
    TDevice* pinged = AddDevice(QStringLiteral("127.0.0.1")); // internal ping, same address
#ifdef CORVIX_ERRORTEXT_PLUGIN
    TGroup failingType;
    failingType.Id = 4;
    failingType.Plugin = &failing;
    TDevice* broken = AddDevice(QStringLiteral("127.0.0.1"), &failingType);
    broken->Status.Alive = true;
    broken->Status.Text = QStringLiteral("as before");
    broken->Status.Phase = 1;
#endif
    ErrorList().TakeErrors();

    monitor.PingAll(true, TMonitor::PingPeriodic, false);
    ASSERT_TRUE(Settle(10000));
    EXPECT_TRUE(open->Status.Alive);
    EXPECT_EQ(open->Status.Text, "<b>%Status %Address:</b> connection established.");
    EXPECT_FALSE(shut->Status.Alive);
    EXPECT_EQ(shut->Status.Text, "<b>%Status %Address:</b> connection failed.");
    if (test::CanOpen(TIcmpTransport::Auto)) {
        EXPECT_TRUE(pinged->Status.Alive);
        EXPECT_TRUE(kReceived128.match(pinged->Status.Text).hasMatch())
            << pinged->Status.Text.toStdString();
    }
#ifdef CORVIX_ERRORTEXT_PLUGIN
    // The failed check goes to the error list; the device keeps its state.
    EXPECT_TRUE(ErrorList().Entries().join('\n').contains("service check crashed"));
    EXPECT_TRUE(broken->Status.Alive);
    EXPECT_EQ(broken->Status.Text, "as before");
#endif
}

// Reports that arrive after the monitor is gone are dropped (and their
// requests freed) instead of reaching a destroyed object.
TEST(DispatcherLifetime, ReportsAfterTheMonitorIsGoneAreDropped)
{
    if (!test::CanOpen(TIcmpTransport::Auto))
        GTEST_SKIP() << "no ICMP socket here (root, or ping_group_range admitting this group)";
    TGroup type;
    type.Id = 1;
    type.PollMode = TGroup::PollCheck;
    TMaps maps;
    TMap* map = maps.Add(std::make_unique<TMap>());
    for (int i = 1; i <= 20; ++i) {
        auto d = std::make_unique<TDevice>();
        d->Id = i;
        d->Address = QStringLiteral("127.0.4.%1").arg(i);
        d->DeviceType = &type;
        map->Devices.Add(std::move(d));
    }
    auto monitor = std::make_unique<TMonitor>(maps, [map] { return map; });
    TPingDispatcher dispatcher(*monitor);
    monitor->SetDispatcher(&dispatcher);
    monitor->PingAll(true, TMonitor::PingPeriodic, false);
    monitor.reset();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 600) // the batch answers within this time
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (const auto& d : map->Devices)
        EXPECT_TRUE(d->Status.Text.isEmpty());
}

// 10,000 distinct loopback targets in one cycle: every device is updated
// exactly once, and the number of threads stays small.
TEST_F(Dispatcher, TenThousandTargetsWithFewThreads)
{
    if (!test::CanOpen(TIcmpTransport::Auto))
        GTEST_SKIP() << "no ICMP socket here (root, or ping_group_range admitting this group)";
    std::vector<TDevice*> devices;
    for (int i = 0; i < 10000; ++i)
        devices.push_back(AddDevice(
            QStringLiteral("127.%1.%2.%3").arg(2 + i / 65536).arg(i / 256 % 256).arg(i % 256)));

    const int baseline = test::ThreadCount();
    int peak = baseline;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, test::ThreadCount()); });
    sampler.start(5);
    monitor.PingAll(true, TMonitor::PingPeriodic, false);
    ASSERT_TRUE(Settle(180000));
    sampler.stop();

    EXPECT_EQ(host.completions, 1);
    int wrong = 0;
    for (TDevice* d : devices)
        if (!d->Status.Alive || d->Status.Phase != 1 || !kReceived128.match(d->Status.Text).hasMatch())
            ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(peak - baseline, TPingDispatcher::kMaxEchoThreads) << "baseline " << baseline;
}

// A whole cycle in the routed network: loopback devices up, the host behind
// the router up, the unreachable and the silent ones down.  Then shutdown
// while a silent target is still waited for: the wait is bounded and the
// late report goes nowhere.
TEST(DispatcherRouted, CycleAndShutdown)
{
    test::RoutedNetwork net;
    const QString reason = net.Build();
    if (!reason.isEmpty())
        GTEST_SKIP() << "routed test network: " << reason.toStdString();
    ASSERT_TRUE(net.RunInClient([] {
        QEventLoop loop; // gives this thread an event dispatcher for timers and reports
        MonitoredMap m;
        auto dispatcher = std::make_unique<TPingDispatcher>(m.monitor);
        m.monitor.SetDispatcher(dispatcher.get());
        std::vector<TDevice*> loopback;
        for (int i = 1; i <= 40; ++i)
            loopback.push_back(m.AddDevice(QStringLiteral("127.0.3.%1").arg(i)));
        TDevice* host = m.AddDevice(test::RoutedNetwork::kHost);
        TDevice* unreachable = m.AddDevice(test::RoutedNetwork::kUnreachable);
        TDevice* silent = m.AddDevice(test::RoutedNetwork::kDropped);
        silent->Status.Alive = true;

        m.monitor.PingAll(true, TMonitor::PingPeriodic, false);
        ASSERT_TRUE(m.Settle(15000));
        EXPECT_EQ(m.host.completions, 1);
        for (TDevice* d : loopback) {
            EXPECT_TRUE(d->Status.Alive);
            EXPECT_TRUE(kReceived128.match(d->Status.Text).hasMatch()) << d->Status.Text.toStdString();
        }
        EXPECT_TRUE(host->Status.Alive) << host->Status.Text.toStdString();
        EXPECT_FALSE(unreachable->Status.Alive);
        EXPECT_EQ(unreachable->Status.Text, "Destination unreachable");
        EXPECT_FALSE(silent->Status.Alive);
        EXPECT_EQ(silent->Status.Text, "Request timed out");
        for (const auto& d : m.map->Devices)
            EXPECT_EQ(d->Status.Phase, 1) << d->Address.toStdString();

        // Shutdown during a cycle that waits for the silent target.
        m.map->Devices.Clear();
        TDevice* waited = m.AddDevice(test::RoutedNetwork::kDropped);
        m.monitor.Settings().PingTimeOut = 20;
        m.monitor.PingAll(true, TMonitor::PingPeriodic, false);
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QElapsedTimer closing;
        closing.start();
        dispatcher.reset();
        EXPECT_LT(closing.elapsed(), 5000); // the batch stops at once, not after 20 s
        m.Settle(300);
        EXPECT_TRUE(waited->Status.Text.isEmpty());
        EXPECT_EQ(m.monitor.PingCount(), 1); // never reported
    }));
}

} // namespace
} // namespace corvix
