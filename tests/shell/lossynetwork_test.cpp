// Monitoring through TAppCore on a simulated lossy network: a namespace of
// the test's own answers every address of 10.79.0.0/16 (a "local" route on
// its loopback), nftables drops a share of its echo replies at random, and
// 10.79.1.0/24 never answers.  The program's threads run inside it: the
// main thread enters the namespace before the program starts, and the
// threads it starts inherit it.

#include "core/clock.h"
#include "core/config.h"
#include "map/device.h"
#include "map/maps.h"
#include "monitor/monitorcycle.h"
#include "shell/appcore.h"
#include "tests/support/netns.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

using namespace corvix;

namespace {

constexpr int kAnswering = 60;
constexpr int kSilent = 2;

// The calling thread in another network namespace while it lives.
class EnteredNamespace {
public:
    explicit EnteredNamespace(const QString& ns)
    {
        home_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const QByteArray path = QStringLiteral("/var/run/netns/%1").arg(ns).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        entered_ = home_ >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    ~EnteredNamespace()
    {
        if (entered_)
            ::setns(home_, CLONE_NEWNET);
        if (home_ >= 0)
            ::close(home_);
    }
    EnteredNamespace(const EnteredNamespace&) = delete;
    EnteredNamespace& operator=(const EnteredNamespace&) = delete;
    bool Entered() const { return entered_; }

private:
    int home_ = -1;
    bool entered_ = false;
};

QByteArray Map()
{
    QByteArray map;
    const auto add = [&](int id, const QByteArray& address) {
        map += "[Device" + QByteArray::number(id) + "]\n Name=D" + QByteArray::number(id) +
               "\n Left=" + QByteArray::number(20 + (id % 10) * 60) + "\n Top=" +
               QByteArray::number(20 + (id / 10) * 60) + "\n Group=2\n ID=" + QByteArray::number(id) +
               "\n Address=" + address + "\n";
    };
    for (int i = 0; i < kAnswering; ++i)
        add(i, "10.79.0." + QByteArray::number(i + 1));
    for (int i = 0; i < kSilent; ++i)
        add(kAnswering + i, "10.79.1." + QByteArray::number(i + 1));
    return map;
}

bool Nft(const QString& ns, const QByteArray& rules, QString& error)
{
    QProcess nft;
    nft.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), ns, QStringLiteral("nft"),
                                     QStringLiteral("-f"), QStringLiteral("-")});
    nft.write(rules);
    nft.closeWriteChannel();
    if (!nft.waitForFinished(10000) || nft.exitCode() != 0) {
        error = QString::fromLocal8Bit(nft.readAllStandardError());
        return false;
    }
    return true;
}

class LossyNetwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString reason;
        if (!test::NetNamespaces::Available(&reason))
            GTEST_SKIP() << "a simulated network needs namespaces: " << reason.toStdString();
        if (QStandardPaths::findExecutable(QStringLiteral("nft"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                .isEmpty())
            GTEST_SKIP() << "nft (Debian package nftables) drops the replies of the simulated network";
        ns_ = net_.Add(QStringLiteral("lossy"));
        ASSERT_FALSE(ns_.isEmpty()) << net_.LastError().toStdString();
        ASSERT_TRUE(net_.Ip(ns_, {QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("local"),
                                  QStringLiteral("10.79.0.0/16"), QStringLiteral("dev"), QStringLiteral("lo")}))
            << net_.LastError().toStdString();
        ASSERT_TRUE(net_.Sysctl(ns_, QStringLiteral("net/ipv4/icmp_ratelimit"), QStringLiteral("0")));
        // 5 % of the echo replies are lost; the silent prefix never answers.
        QString error;
        ASSERT_TRUE(Nft(ns_,
                        "table inet corvixloss {\n"
                        " chain out { type filter hook output priority 0;"
                        " icmp type echo-reply numgen random mod 100 < 5 drop; }\n"
                        " chain in { type filter hook input priority 0;"
                        " ip daddr 10.79.1.0/24 icmp type echo-request drop; }\n"
                        "}\n",
                        error))
            << error.toStdString();

        QDir(test::Home()).removeRecursively();
        QDir().mkpath(test::Home());
        ASSERT_TRUE(test::WriteFile(test::Home() + QStringLiteral("Maps/Lossy.map"), Map()));
    }
    void TearDown() override
    {
        if (core_)
            core_->Release();
        core_.reset();
        entered_.reset();
    }

    TMonitor& Start(const QByteArray& retries)
    {
        EXPECT_TRUE(test::WriteFile(test::Home() + QStringLiteral("Corvix.ini"),
                                    "[Config]\nPingPeriod=600\nPingTimeOut=1\nEchoRetries=" + retries +
                                        "\nMapFile=Maps\\Lossy.map\n[Device0]\nID=2\nName=Server\nPollMode=2\n"));
        entered_ = std::make_unique<EnteredNamespace>(ns_);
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

    test::NetNamespaces net_;
    QString ns_;
    std::unique_ptr<EnteredNamespace> entered_;
    std::unique_ptr<TAppCore> core_;
};

// With retries, a lost reply is made good by the next echo: over several
// cycles no answering host is ever down, while the silent ones are down
// only after the time-out of the first echo and of every retry.
TEST_F(LossyNetwork, RetriesKeepAnsweringHostsUpAndSilentOnesDown)
{
    TMonitor& monitor = Start("3");
    const std::vector<TDevice*> devices = Devices();
    ASSERT_EQ(int(devices.size()), kAnswering + kSilent);

    for (int cycle = 0; cycle < 3; ++cycle) {
        for (TDevice* d : devices) {
            d->Status.Alive = d->Address.startsWith(QStringLiteral("10.79.1."));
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
            const bool silent = d->Address.startsWith(QStringLiteral("10.79.1."));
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

} // namespace
