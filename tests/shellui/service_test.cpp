// "Corvix /asservice" as a real process under a test notification socket.

#include "tests/shellui/programhome.h"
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
    QFile map(homePath + QStringLiteral("Maps/Service.map"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(ServiceMap(listening.serverPort(), closed));
    map.close();
    QFile ini(homePath + QStringLiteral("Corvix.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Config]\nPingPeriod=2\nPingTimeOut=1\nMapFile=Maps\\Service.map\n");
    ini.close();

    NotifySocket notify(runtime.path() + QStringLiteral("/notify"));
    ASSERT_TRUE(notify.Bound());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVIX_HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("NOTIFY_SOCKET"), runtime.path() + QStringLiteral("/notify"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));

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

} // namespace
