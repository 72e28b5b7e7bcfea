// "Corvix /asservice" as a real process under a test notification socket.

#include "tests/shell/serviceprocess.h"
#include "tests/shell/window/programhome.h"
#include "tests/support/ftpserver.h"
#include "tests/support/notifysocket.h"
#include "tests/support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace corvix;
using test::NotifySocket;

namespace {

constexpr int StartMs = 30000;

// A map of two Connect-checked devices on loopback: one port that listens
// (the test's server), one that does not.
QByteArray ServiceMap(quint16 open, quint16 closed)
{
    QByteArray map = "[Device0]\n Name=Open service\n Left=20\n Top=20\n Group=6\n ID=0\n Address=127.0.0.1\n Port=";
    map += QByteArray::number(open);
    map += "\n[Device1]\n Name=Closed service\n Left=120\n Top=20\n Group=6\n ID=1\n Address=127.0.0.1\n Port=";
    map += QByteArray::number(closed);
    map += "\n";
    return map;
}

TEST(Service, MonitorsReportsReadyAndSavesOnSigterm)
{
    QTemporaryDir home, runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString homePath = home.path() + u'/';
    ASSERT_TRUE(test::CopyProgramFiles(homePath));
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = test::ClosedPort();
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Maps/Service.map"),
                                ServiceMap(listening.serverPort(), closed)));
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Corvix.ini"),
                                "[Config]\nPingPeriod=2\nPingTimeOut=1\nMapFile=Maps\\Service.map\n"));

    NotifySocket notify(runtime.path() + QStringLiteral("/notify"));
    ASSERT_TRUE(notify.Bound());
    QProcessEnvironment env = test::ServiceEnvironment(home.path(), runtime.path());
    env.insert(QStringLiteral("NOTIFY_SOCKET"), runtime.path() + QStringLiteral("/notify"));

    QProcess service;
    service.setProcessEnvironment(env);
    service.setProcessChannelMode(QProcess::SeparateChannels);
    service.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {QStringLiteral("/asservice")});
    ASSERT_TRUE(service.waitForStarted(StartMs));
    EXPECT_EQ(notify.Receive(), QByteArray("READY=1"));

    QByteArray out;
    const auto printed = [&](const QByteArray& text) {
        return test::WaitUntil([&] {
            service.waitForReadyRead(20);
            out += service.readAllStandardOutput();
            return out.contains(text) || service.state() == QProcess::NotRunning;
        }, StartMs) && out.contains(text);
    };
    EXPECT_TRUE(printed("Service.map: Open service (127.0.0.1) is up")) << out.toStdString();
    EXPECT_TRUE(printed("Service.map: Closed service (127.0.0.1) is down: ")) << out.toStdString();
    EXPECT_FALSE(out.contains("<b>") || out.contains("%Address")) << "plain text for the journal";

    // The open service stops: the change reaches the journal.
    listening.close();
    EXPECT_TRUE(printed("Service.map: Open service (127.0.0.1) is down")) << out.toStdString();

    ::kill(pid_t(service.processId()), SIGTERM);
    ASSERT_TRUE(service.waitForFinished(StartMs));
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 0) << service.readAllStandardError().toStdString();
    EXPECT_EQ(notify.Receive(), QByteArray("STOPPING=1"));
    const QByteArray status = test::ReadFile(homePath + QStringLiteral("Status.dat"));
    EXPECT_FALSE(status.isEmpty()) << "the device states are saved";
    EXPECT_TRUE(test::ReadFile(homePath + QStringLiteral("Corvix.ini")).contains("PingPeriod=2"));
}

// Runs "Corvix /asservice" on the program folder until it printed `until`
// (or ended), then stops it with SIGTERM.  Returns everything it printed.
QString RunServiceUntil(const QString& home, const QByteArray& until)
{
    QTemporaryDir runtime;
    QProcess service;
    service.setProcessEnvironment(test::ServiceEnvironment(home, runtime.path()));
    service.setProcessChannelMode(QProcess::MergedChannels);
    service.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {QStringLiteral("/asservice")});
    if (!service.waitForStarted(StartMs))
        return {};
    QByteArray out;
    test::WaitUntil([&] {
        service.waitForReadyRead(20);
        out += service.readAll();
        return out.contains(until) || service.state() == QProcess::NotRunning;
    }, StartMs);
    ::kill(pid_t(service.processId()), SIGTERM);
    service.waitForFinished(StartMs);
    out += service.readAll();
    return QString::fromUtf8(out);
}

TEST(Service, FtpPasswordOfABrokenMapStaysOutOfTheJournal)
{
    test::FtpServer server;
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(test::WriteFile(server.Root() + QStringLiteral("Broken.map"),
                                "[Appearance]\n BackGroundColor=blurple\n"
                                "[Device0]\n Name=Box\n Left=20\n Top=20\n Group=6\n ID=0\n Address=127.0.0.1\n"
                                " Password=zz\n"));

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString homePath = home.path() + u'/';
    ASSERT_TRUE(test::CopyProgramFiles(homePath));
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Corvix.ini"),
                                "[Config]\nPingPeriod=600\nPingTimeOut=1\nMapFile="
                                    + server.Url(QStringLiteral("Broken.map")).toUtf8() + "\n"));

    const QString out = RunServiceUntil(homePath, "runs headless");
    // The reader did complain, naming the file without its password.
    EXPECT_TRUE(out.contains(QStringLiteral("Invalid colour value"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Invalid value of \"Password\""))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Broken.map"))) << out.toStdString();
    EXPECT_FALSE(out.contains(server.Password())) << out.toStdString();
    // The status file names the map with its password: its owner's alone.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(homePath + QStringLiteral("Status.dat")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(Service, FailedStatusSaveIsReportedOnce)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString homePath = home.path() + u'/';
    ASSERT_TRUE(test::CopyProgramFiles(homePath));
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Corvix.ini"), "[Config]\nPingPeriod=600\nPingTimeOut=1\n"));
    // A folder in its place: the new status file cannot replace it (as on
    // a full or read-only disk, which root would not notice otherwise).
    ASSERT_TRUE(QDir().mkpath(homePath + QStringLiteral("Status.dat/in-the-way")));

    const QString out = RunServiceUntil(homePath, "runs headless");
    EXPECT_EQ(out.count(QStringLiteral("Unable to write file")), 1) << out.toStdString();
    const qsizetype at = out.indexOf(QStringLiteral("Unable to write file"));
    EXPECT_TRUE(out.mid(at, 200 + homePath.size()).contains(homePath + QStringLiteral("Status.dat")))
        << out.toStdString();
    EXPECT_TRUE(test::ReadFile(homePath + QStringLiteral("Corvix.ini")).contains("PingPeriod=600"))
        << "the settings are still saved";
}

// A running "/asservice" on the two-device map, for requests from outside.
class RunningService : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid() && runtime_.isValid());
        homePath_ = home_.path() + u'/';
        ASSERT_TRUE(test::CopyProgramFiles(homePath_));
        ASSERT_TRUE(listening_.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(test::WriteFile(homePath_ + QStringLiteral("Maps/Service.map"),
                              ServiceMap(listening_.serverPort(), test::ClosedPort())));
        ASSERT_TRUE(test::WriteFile(homePath_ + QStringLiteral("Corvix.ini"),
                              "[Config]\nPingPeriod=1\nPingTimeOut=1\nMapFile=Maps\\Service.map\n"));
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("CORVIX_HOME"), home_.path());
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.remove(QStringLiteral("NOTIFY_SOCKET"));
        service_.setProcessEnvironment(env_);
        service_.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {QStringLiteral("/asservice")});
        ASSERT_TRUE(service_.waitForStarted(StartMs));
        ASSERT_TRUE(Printed("Service.map: Open service (127.0.0.1) is up")) << out_.toStdString();
    }

    void TearDown() override
    {
        if (service_.state() != QProcess::NotRunning) {
            service_.kill();
            service_.waitForFinished(5000);
        }
    }

    // Waits until the service printed the text (standard output).
    bool Printed(const QByteArray& text, int timeoutMs = StartMs)
    {
        return test::WaitUntil([&] {
            service_.waitForReadyRead(20);
            out_ += service_.readAllStandardOutput();
            err_ += service_.readAllStandardError();
            return out_.contains(text) || service_.state() == QProcess::NotRunning;
        }, timeoutMs) && out_.contains(text);
    }

    // "Corvix <arguments>" as another program would run it; the exit code.
    int Run(const QStringList& arguments)
    {
        QProcess client;
        client.setProcessEnvironment(env_);
        client.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), arguments);
        if (!client.waitForFinished(StartMs))
            return -1;
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    }

    // SIGTERM; true when the service ended cleanly.
    bool Stop()
    {
        ::kill(pid_t(service_.processId()), SIGTERM);
        return service_.waitForFinished(StartMs) && service_.exitStatus() == QProcess::NormalExit
            && service_.exitCode() == 0;
    }

    QTemporaryDir home_, runtime_;
    QString homePath_;
    QTcpServer listening_;
    QProcessEnvironment env_;
    QProcess service_;
    QByteArray out_, err_;
};

TEST_F(RunningService, UnreadableMapFromOutsideIsRefusedAndMonitoringGoesOn)
{
    const QString gone = homePath_ + QStringLiteral("Maps/Gone.map");
    EXPECT_EQ(Run({QStringLiteral("--send"), QStringLiteral("open"), gone}), 1) << "the answer is a failure";
    ASSERT_TRUE(Printed("Open map: " + gone.toUtf8()));

    // The map that was open is still checked: its service stopping is noticed.
    listening_.close();
    EXPECT_TRUE(Printed("Service.map: Open service (127.0.0.1) is down")) << out_.toStdString();

    ASSERT_TRUE(Stop()) << err_.toStdString();
    err_ += service_.readAllStandardError();
    EXPECT_TRUE(err_.contains("Gone.map")) << "the error reaches the journal";
    const QByteArray ini = test::ReadFile(homePath_ + QStringLiteral("Corvix.ini"));
    EXPECT_TRUE(ini.contains("MapFile=Maps\\Service.map")) << ini.toStdString();
    EXPECT_FALSE(ini.contains("Gone.map")) << ini.toStdString();
}

TEST_F(RunningService, PausesOnSigusr1AndContinuesOnSigusr2)
{
    ::kill(pid_t(service_.processId()), SIGUSR1);
    ASSERT_TRUE(Printed("Monitoring paused")) << err_.toStdString();
    // Paused twice: reported again, nothing else changes.
    ::kill(pid_t(service_.processId()), SIGUSR1);
    ASSERT_TRUE(test::WaitUntil([&] {
        Printed("", 20);
        return out_.count("Monitoring paused") == 2;
    }, StartMs));

    // No checks while paused: the service stopping is not noticed (three periods).
    listening_.close();
    EXPECT_FALSE(Printed("Open service (127.0.0.1) is down", 3000)) << out_.toStdString();

    ::kill(pid_t(service_.processId()), SIGUSR2);
    ASSERT_TRUE(Printed("Monitoring continued"));
    EXPECT_TRUE(Printed("Open service (127.0.0.1) is down")) << out_.toStdString();
    EXPECT_TRUE(Stop()) << err_.toStdString();
}

} // namespace
