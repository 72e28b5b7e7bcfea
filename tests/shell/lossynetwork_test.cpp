// Monitoring through TAppCore on a simulated lossy network (tests/support/
// simnetwork.h): every address of 10.79.0.0/16 and fd79::/48 answers (IPv4
// after 20 +- 5 ms), a share of the replies is lost, and 10.79.1.0/24 and
// fd79:0:0:1::/64 never answer.  The program's threads run inside it: the
// main thread enters the namespace before the program starts, and the
// threads it starts inherit it.

#include "core/clock.h"
#include "core/config.h"
#include "map/device.h"
#include "map/maps.h"
#include "monitor/monitorcycle.h"
#include "shell/appcore.h"
#include "tests/support/netns.h"
#include "tests/support/simnetwork.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

using test::SimulatedNetwork;

constexpr int kAnswering = 60;
constexpr int kSilent = 2;

QByteArray Map(const QList<QByteArray>& addresses)
{
    QByteArray map;
    const auto add = [&](int id, const QByteArray& address) {
        map += "[Device" + QByteArray::number(id) + "]\n Name=D" + QByteArray::number(id) +
               "\n Left=" + QByteArray::number(20 + (id % 10) * 60) + "\n Top=" +
               QByteArray::number(20 + (id / 10) * 60) + "\n Group=2\n ID=" + QByteArray::number(id) +
               "\n Address=" + address + "\n";
    };
    for (int i = 0; i < addresses.size(); ++i)
        add(i, addresses[i]);
    return map;
}

QList<QByteArray> LossyAddresses()
{
    QList<QByteArray> addresses;
    for (int i = 0; i < kAnswering; ++i)
        addresses << SimulatedNetwork::AnsweringAddress(i).toLatin1();
    for (int i = 0; i < kSilent; ++i)
        addresses << SimulatedNetwork::SilentAddress(i).toLatin1();
    return addresses;
}

class LossyNetwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString reason;
        if (!SimulatedNetwork::Available(&reason))
            GTEST_SKIP() << "a simulated network cannot be made here: " << reason.toStdString();
        // 5 % of the replies are lost.
        net_ = std::make_unique<SimulatedNetwork>(SimulatedNetwork::Options{5, 20, 5});
        ASSERT_TRUE(net_->Ready()) << net_->Error().toStdString();
        ns_ = net_->Namespace();
        QDir(test::Home()).removeRecursively();
        QDir().mkpath(test::Home());
    }
    void TearDown() override
    {
        if (core_)
            core_->Release();
        core_.reset();
        entered_.reset();
        net_.reset();
    }

    TMonitor& Start(const QList<QByteArray>& addresses, const QByteArray& retries)
    {
        EXPECT_TRUE(test::WriteFile(test::Home() + QStringLiteral("Maps/Lossy.map"), Map(addresses)));
        EXPECT_TRUE(test::WriteFile(test::Home() + QStringLiteral("Corvix.ini"),
                                    "[Config]\nPingPeriod=600\nPingTimeOut=1\nEchoRetries=" + retries +
                                        "\nMapFile=Maps\\Lossy.map\n[Device0]\nID=2\nName=Server\nPollMode=2\n"));
        if (!entered_)
            entered_ = std::make_unique<test::EnteredNamespace>(ns_);
        EXPECT_TRUE(entered_->Entered());
        core_ = std::make_unique<TAppCore>();
        core_->Start({});
        return core_->Monitor();
    }

    std::vector<TDevice*> Devices() const
    {
        std::vector<TDevice*> devices;
        for (const auto& map : Maps())
            for (const auto& device : map->Devices)
                devices.push_back(device.get());
        return devices;
    }

    std::unique_ptr<SimulatedNetwork> net_;
    QString ns_;
    std::unique_ptr<test::EnteredNamespace> entered_;
    std::unique_ptr<TAppCore> core_;
};

// With retries, a lost reply is made good by the next echo: over several
// cycles no answering host is ever down, while the silent ones are down
// only after the time-out of the first echo and of every retry.
TEST_F(LossyNetwork, RetriesKeepAnsweringHostsUpAndSilentOnesDown)
{
    TMonitor& monitor = Start(LossyAddresses(), "3");
    const std::vector<TDevice*> devices = Devices();
    ASSERT_EQ(int(devices.size()), kAnswering + kSilent);

    for (int cycle = 0; cycle < 3; ++cycle) {
        for (TDevice* d : devices) {
            d->Status.Alive = SimulatedNetwork::IsSilent(d->Address);
            d->Status.Text.clear();
        }
        QElapsedTimer took;
        took.start();
        const qint64 started = SystemClock().NowMs();
        monitor.PingNow();
        ASSERT_TRUE(test::WaitUntil(
            [&] { return monitor.PingCount() == 0 && monitor.LastPingMs() >= started - 1000; }, 30000))
            << "cycle " << cycle << " never completed";
        // Four unanswered echoes of 1 s each, and the back-offs between them.
        EXPECT_GE(took.elapsed(), 4000) << "cycle " << cycle;
        int falseDowns = 0;
        for (TDevice* d : devices) {
            const bool silent = SimulatedNetwork::IsSilent(d->Address);
            if (silent) {
                EXPECT_FALSE(d->Status.Alive) << d->Address.toStdString();
                EXPECT_EQ(d->Status.Text, QStringLiteral("Request timed out")) << d->Address.toStdString();
            } else if (!d->Status.Alive) {
                ++falseDowns;
                ADD_FAILURE() << "cycle " << cycle << ": " << d->Address.toStdString() << " shows down: "
                              << d->Status.Text.toStdString();
            }
        }
        EXPECT_EQ(falseDowns, 0) << "cycle " << cycle;
    }
}

// IPv6 literals are checked by ICMPv6 echo in the same cycle as IPv4
// addresses: answering ones up, silent ones down after the time-out, and
// their states come back from Status.dat at the next start.
TEST_F(LossyNetwork, Ipv6TargetsAreMonitoredLikeIpv4Ones)
{
    const QList<QByteArray> addresses = {"::1", "fd79::5", "[fd79::6]", "10.79.0.9", "fd79:0:0:1::5"};
    TMonitor& monitor = Start(addresses, "2");
    const std::vector<TDevice*> devices = Devices();
    ASSERT_EQ(devices.size(), size_t(addresses.size()));
    for (TDevice* d : devices)
        d->Status.Alive = d->Address.startsWith(QStringLiteral("fd79:0:0:1::"));
    const qint64 started = SystemClock().NowMs();
    monitor.PingNow();
    ASSERT_TRUE(test::WaitUntil(
        [&] { return monitor.PingCount() == 0 && monitor.LastPingMs() >= started - 1000; }, 30000));
    for (TDevice* d : devices) {
        SCOPED_TRACE(d->Address.toStdString());
        if (d->Address.startsWith(QStringLiteral("fd79:0:0:1::"))) {
            EXPECT_FALSE(d->Status.Alive);
            EXPECT_EQ(d->Status.Text, QStringLiteral("Request timed out"));
        } else {
            EXPECT_TRUE(d->Status.Alive) << d->Status.Text.toStdString();
            EXPECT_TRUE(d->Status.Text.startsWith(QStringLiteral("Received 128 bytes in")))
                << d->Status.Text.toStdString();
        }
    }

    // The next start shows the saved states before any check.
    core_->Release();
    core_.reset();
    Start(addresses, "2");
    for (TDevice* d : Devices())
        EXPECT_EQ(d->Status.Alive, !d->Address.startsWith(QStringLiteral("fd79:0:0:1::")))
            << d->Address.toStdString();
}

} // namespace
