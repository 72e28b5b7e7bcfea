// Monitoring as the program starts it: through TAppCore in this process and
// through the real "Corvix /asservice" - a plug-in check that never returns,
// a device type whose plug-in is missing, a new program folder, and the
// order in which the workers end at close.

#include "core/clock.h"
#include "core/errorlist.h"
#include "map/device.h"
#include "map/devicetypes.h"
#include "map/maps.h"
#include "monitor/monitorcycle.h"
#include "shell/appcore.h"
#include "tests/shell/serviceprocess.h"
#include "tests/support/appcorefixture.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <limits>

using namespace corvix;
using test::WaitUntil;

namespace {

constexpr int StartMs = 30000; // sanitizer builds start slowly on a busy machine

// Installs a test plug-in library as Plugins/<name>/<name>.so.
bool InstallPlugin(const QString& home, const QString& name, const QString& library)
{
    const QString target = home + QStringLiteral("Plugins/") + name + u'/' + name + QStringLiteral(".so");
    QDir().mkpath(QFileInfo(target).absolutePath());
    return QFile::copy(library, target);
}

bool InstallHang(const QString& home)
{
    return InstallPlugin(home, QStringLiteral("Hang"), QStringLiteral(CORVIX_HANG_PLUGIN));
}

// Settings with two device types: one checked by the given plug-in, one by
// the internal ping; checks every second, 1 s time-out.
QByteArray Settings(const QByteArray& plugin, const QByteArray& extra = {})
{
    return "[Config]\nPingPeriod=1\nPingTimeOut=1\nMapFile=Maps\\Test.map\n" + extra +
           "[Device0]\nID=1\nName=Service\nPollMode=2\nPlugin=" + plugin +
           "\n[Device1]\nID=2\nName=Server\nPollMode=2\n";
}

// A map with a device of each type, both on 127.0.0.1.
QByteArray TwoDevices()
{
    return "[Device0]\n Name=Checked service\n Left=20\n Top=20\n Group=1\n ID=0\n Address=127.0.0.1\n"
           "[Device1]\n Name=Pinged server\n Left=120\n Top=20\n Group=2\n ID=1\n Address=127.0.0.1\n";
}

TDevice* Find(const QString& name)
{
    for (const auto& map : Maps())
        for (const auto& device : map->Devices)
            if (device->Name == name)
                return device.get();
    return nullptr;
}

// Threads of this process whose name is exactly `name`.
int ThreadsNamed(const QByteArray& name)
{
    int count = 0;
    QDirIterator it(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile comm(it.next() + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++count;
    }
    return count;
}

// One whole cycle started now has come back.
bool CycleDone(TMonitor& monitor, int timeoutMs)
{
    const qint64 started = SystemClock().NowMs();
    if (monitor.PingCount() == 0)
        monitor.PingNow();
    return WaitUntil([&] { return monitor.PingCount() == 0 && monitor.LastPingMs() >= started - 1000; },
                     timeoutMs);
}

class Monitoring : public test::AppCoreTest {
protected:
    void SetUp() override
    {
        AppCoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(test::WriteFile(test::Home() + QStringLiteral("Maps/Test.map"), TwoDevices()));
    }

    TMonitor& Start(const QByteArray& settings)
    {
        StartCore(settings);
        core_->StartMonitoring(true);
        return core_->Monitor();
    }
};

// A check that never returns is given up after its time-out and a margin:
// the cycle completes, the next one runs, the pinged device stays monitored.
TEST_F(Monitoring, HungPluginTimesOutAndTheCyclesGoOn)
{
    ASSERT_TRUE(InstallHang(test::Home()));
    TMonitor& monitor = Start(Settings("Hang\\Hang.so"));
    TDevice* service = Find(QStringLiteral("Checked service"));
    TDevice* server = Find(QStringLiteral("Pinged server"));
    ASSERT_TRUE(service && server);
    ASSERT_NE(service->DeviceType->Plugin, nullptr) << "the test plug-in is loaded";

    for (int cycle = 0; cycle < 2; ++cycle) {
        server->Status.Alive = false;
        server->Status.Text.clear();
        ASSERT_TRUE(CycleDone(monitor, 15000)) << "cycle " << cycle << " never completed";
        EXPECT_FALSE(service->Status.Alive);
        EXPECT_EQ(service->Status.Text, QStringLiteral("Timed out"));
        EXPECT_TRUE(server->Status.Alive) << server->Status.Text.toStdString();
    }
    // Each hang stopped the plug-in's host and says so once.
    const QStringList errors = ErrorList().TakeErrors().filter(QStringLiteral("Hang\\Hang.so: plug-in failed"));
    EXPECT_GE(errors.size(), 1);
    EXPECT_LE(errors.size(), 2);
}

// Devices checked by one plug-in, and one pinged: the first map device's
// address makes the plug-in crash, the second's is answered.
QByteArray PluginDevices(const QByteArray& failing)
{
    return "[Device0]\n Name=Failing\n Left=20\n Top=20\n Group=1\n ID=0\n Address=" + failing +
           "\n[Device1]\n Name=Answering\n Left=120\n Top=20\n Group=1\n ID=1\n Address=127.0.0.1\n"
           "[Device2]\n Name=Pinged server\n Left=220\n Top=20\n Group=2\n ID=2\n Address=127.0.0.1\n";
}

// A plug-in that crashes in its check takes only its host process down: the
// check ends as "plug-in failed" with the signal, the error list says so
// once per crash, and the other checks - the same plug-in's included - go on
// cycle after cycle.
TEST_F(Monitoring, CrashingPluginFailsOnlyItsOwnCheck)
{
    ASSERT_TRUE(InstallPlugin(test::Home(), QStringLiteral("Crash"), QStringLiteral(CORVIX_CRASH_PLUGIN)));
    ASSERT_TRUE(test::WriteFile(test::Home() + QStringLiteral("Maps/Test.map"), PluginDevices("crash")));
    TMonitor& monitor = Start(Settings("Crash\\Crash.so"));
    TDevice* failing = Find(QStringLiteral("Failing"));
    TDevice* answering = Find(QStringLiteral("Answering"));
    TDevice* server = Find(QStringLiteral("Pinged server"));
    ASSERT_TRUE(failing && answering && server);
    ASSERT_NE(failing->DeviceType->Plugin, nullptr) << "the test plug-in is loaded";

    ASSERT_TRUE(CycleDone(monitor, 15000));
    EXPECT_TRUE(WaitUntil([] { return !ErrorList().Entries().isEmpty(); }, 5000));
    QStringList errors = ErrorList().TakeErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Crash\\Crash.so: plug-in failed (signal "))) << errors[0].toStdString();
    EXPECT_FALSE(failing->Status.Alive);
    EXPECT_TRUE(failing->Status.Text.startsWith(QStringLiteral("plug-in failed (signal "))) << failing->Status.Text.toStdString();
    EXPECT_TRUE(server->Status.Alive) << server->Status.Text.toStdString();

    // The host comes back for the next cycles; the answering device is
    // checked there whenever its call was not in the crashing host.
    bool answered = answering->Status.Alive;
    for (int cycle = 0; cycle < 3 && !answered; ++cycle) {
        ASSERT_TRUE(CycleDone(monitor, 15000));
        answered = answering->Status.Alive && answering->Status.Text == QStringLiteral("fine");
    }
    EXPECT_TRUE(answered) << answering->Status.Text.toStdString();
    EXPECT_TRUE(server->Status.Alive);
}

// A plug-in that writes past its 256-byte status buffer: a short overrun is
// caught by the guard behind the buffer and becomes the check's error text;
// a long one crashes the host and ends as "plug-in failed".  Either way the
// program goes on monitoring.
TEST_F(Monitoring, OverflowingPluginIsContained)
{
    struct Case {
        QByteArray bytes;
        QString error;
    };
    const Case cases[] = {
        {"300", QStringLiteral("The plug-in Overflow\\Overflow.so failed: it wrote past its 256-byte buffer.")},
        {"1000000", QStringLiteral("Overflow\\Overflow.so: plug-in failed (")},
    };
    ASSERT_TRUE(InstallPlugin(test::Home(), QStringLiteral("Overflow"), QStringLiteral(CORVIX_OVERFLOW_PLUGIN)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        ASSERT_TRUE(test::WriteFile(test::Home() + QStringLiteral("Maps/Test.map"), PluginDevices(c.bytes)));
        TMonitor& monitor = Start(Settings("Overflow\\Overflow.so"));
        TDevice* server = Find(QStringLiteral("Pinged server"));
        ASSERT_TRUE(server);
        ASSERT_TRUE(CycleDone(monitor, 15000));
        EXPECT_TRUE(WaitUntil([] { return !ErrorList().Entries().isEmpty(); }, 5000));
        const QStringList errors = ErrorList().TakeErrors();
        EXPECT_FALSE(errors.filter(c.error).isEmpty()) << errors.join(u'\n').toStdString();
        ASSERT_TRUE(CycleDone(monitor, 15000));
        EXPECT_TRUE(server->Status.Alive) << server->Status.Text.toStdString();
        core_->Release();
        core_.reset();
        ErrorList().TakeErrors();
    }
}

// At close the workers are joined before the stores go; only the abandoned
// plug-in calls remain, holding their library open.
TEST_F(Monitoring, CloseDuringAHungCheckJoinsTheWorkers)
{
    ASSERT_TRUE(InstallHang(test::Home()));
    TMonitor& monitor = Start(Settings("Hang\\Hang.so"));
    ASSERT_TRUE(WaitUntil([] { return ThreadsNamed("corvix-plugin") > 0 || ThreadsNamed("corvix-worker") > 0; },
                          10000));
    QThread::msleep(300); // the check has begun
    ASSERT_GT(monitor.PingCount(), 0);

    QElapsedTimer timer;
    timer.start();
    core_->Release();
    EXPECT_LT(timer.elapsed(), 2000) << "the close does not wait for a hung check";
    EXPECT_EQ(ThreadsNamed("corvix-worker"), 0) << "a worker outlives the close";
}

// A type whose plug-in is not loaded: its devices are off and say why, one
// error-list entry names the plug-in, and nothing pings them instead.
TEST_F(Monitoring, DeviceOfAMissingPluginIsShownNotChecked)
{
    TMonitor& monitor = Start(Settings("Gone\\Gone.so"));
    TDevice* service = Find(QStringLiteral("Checked service"));
    TDevice* server = Find(QStringLiteral("Pinged server"));
    ASSERT_TRUE(service && server);
    service->Status.Alive = true; // as a saved state may have it
    ASSERT_TRUE(CycleDone(monitor, 15000));
    ASSERT_TRUE(CycleDone(monitor, 15000));

    EXPECT_FALSE(service->Status.Alive);
    EXPECT_TRUE(service->Status.Text.contains(QStringLiteral("Gone\\Gone.so"))) << service->Status.Text.toStdString();
    EXPECT_TRUE(server->Status.Alive);
    const QStringList errors = ErrorList().TakeErrors();
    EXPECT_EQ(errors.filter(QStringLiteral("Gone\\Gone.so")).size(), 1) << errors.join(u'\n').toStdString();

    // The type still names its plug-in when the settings are saved.
    ASSERT_TRUE(core_->SaveSettings());
    EXPECT_TRUE(test::ReadFile(test::Home() + QStringLiteral("Corvix.ini")).contains("Plugin=Gone\\Gone.so"));
}

// The echo batch starts at once: a cycle of one loopback echo takes a few
// milliseconds, never the 50 ms or more that a start delay would add.  The
// fastest of a few cycles counts, so a busy machine does not decide.
TEST_F(Monitoring, EchoCycleStartsWithoutDelay)
{
    ASSERT_TRUE(test::WriteFile(test::Home() + QStringLiteral("Maps/Test.map"),
                                "[Device0]\n Name=Pinged server\n Left=20\n Top=20\n Group=2\n ID=0\n"
                                " Address=127.0.0.1\n"));
    TMonitor& monitor = Start("[Config]\nPingPeriod=60\nPingTimeOut=1\nMapFile=Maps\\Test.map\n"
                              "[Device0]\nID=2\nName=Server\nPollMode=2\n");
    TDevice* server = Find(QStringLiteral("Pinged server"));
    ASSERT_TRUE(server);
    ASSERT_TRUE(CycleDone(monitor, 15000));
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int cycle = 0; cycle < 5; ++cycle) {
        QElapsedTimer took;
        took.start();
        monitor.PingNow();
        ASSERT_TRUE(WaitUntil([&] { return monitor.PingCount() == 0; }, 15000));
        fastest = std::min(fastest, took.elapsed());
        EXPECT_TRUE(server->Status.Alive) << server->Status.Text.toStdString();
    }
    EXPECT_LT(fastest, 50) << "the fastest of five cycles over 127.0.0.1, in ms";
    const QStringList errors = ErrorList().TakeErrors();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// SIGTERM while a check hangs: the program ends normally instead of
// unloading the library under the running call.
TEST(ServiceMonitoring, SigtermWhileAPluginCheckHangs)
{
    QTemporaryDir home, runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString homePath = home.path() + u'/';
    ASSERT_TRUE(InstallHang(homePath));
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Corvix.ini"), Settings("Hang\\Hang.so")));
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Maps/Test.map"), TwoDevices()));

    test::Service service(home.path(), runtime.path());
    // The first verdicts: the hung check has been running for a while.
    EXPECT_TRUE(service.Printed("Checked service (127.0.0.1) is down")) << service.Output().toStdString();
    EXPECT_EQ(service.Terminate(), 0) << service.Errors().toStdString();
}

// The real service with a plug-in that crashes in every check: the program
// keeps reporting the other devices and ends normally at SIGTERM.
TEST(ServiceMonitoring, CrashingPluginDoesNotEndTheService)
{
    QTemporaryDir home, runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString homePath = home.path() + u'/';
    ASSERT_TRUE(InstallPlugin(homePath, QStringLiteral("Crash"), QStringLiteral(CORVIX_CRASH_PLUGIN)));
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Corvix.ini"), Settings("Crash\\Crash.so")));
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Maps/Test.map"), PluginDevices("crash")));

    test::Service service(home.path(), runtime.path());
    EXPECT_TRUE(service.Printed("Failing (crash) is down")) << service.Output().toStdString();
    EXPECT_TRUE(service.Printed("Pinged server (127.0.0.1) is up")) << service.Output().toStdString();
    EXPECT_EQ(service.Terminate(), 0) << service.Errors().toStdString();
}

// A new, empty program folder: the pictures, plug-ins and languages come
// from the installation, so a plug-in-checked device is really checked.
TEST(ServiceMonitoring, NewProgramFolderGetsTheInstalledAssets)
{
    QTemporaryDir home, runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString homePath = home.path() + u'/';
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost, 0));
    // Group 6 is the standard "Internet server" type, checked by Connect;
    // nothing listens on port 9 of 127.0.0.7.
    QByteArray map = "[Device0]\n Name=Open\n Left=20\n Top=20\n Group=6\n ID=0\n Address=127.0.0.1\n Port=";
    map += QByteArray::number(listening.serverPort());
    map += "\n[Device1]\n Name=Closed\n Left=120\n Top=20\n Group=6\n ID=1\n Address=127.0.0.7\n Port=9\n";
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Maps/Test.map"), map));
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Corvix.ini"),
                          "[Config]\nPingPeriod=2\nPingTimeOut=1\nMapFile=Maps\\Test.map\n"));

    test::Service service(home.path(), runtime.path());
    EXPECT_TRUE(service.Printed("Test.map: Open (127.0.0.1) is up")) << service.Output().toStdString();
    EXPECT_TRUE(service.Printed("Test.map: Closed (127.0.0.7) is down")) << service.Output().toStdString();
    EXPECT_EQ(service.Terminate(), 0) << service.Errors().toStdString();

    for (const char* file : {"Plugins/Connect/Connect.so", "Images/On/Server.gif", "Images/Off/Server.gif"})
        EXPECT_TRUE(QFileInfo::exists(homePath + QLatin1String(file))) << file;
    for (const char* folder : {"Languages", "Templates", "Sounds", "Help"})
        EXPECT_TRUE(QFileInfo(homePath + QLatin1String(folder)).isDir()) << folder;
}

// A new program folder without maps starts on the installation's demo map.
TEST(ServiceMonitoring, NewProgramFolderStartsOnTheDemoMap)
{
    QTemporaryDir home, runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    test::Service service(home.path(), runtime.path());
    EXPECT_TRUE(service.Printed("Demo.map: ")) << service.Output().toStdString();
    EXPECT_EQ(service.Terminate(), 0) << service.Errors().toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/Maps/Demo.map")));
}

} // namespace
