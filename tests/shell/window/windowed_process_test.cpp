// The windowed program as a real process on the offscreen platform.

#include "tests/shell/window/programhome.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "platform/localchannel.h"
#include "platform/texteditor.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

using namespace corvix;

namespace {

constexpr int StartMs = 30000;

// The program started with "-show" on a program folder of its own, up once
// it answers on its local channel.
class WindowedProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid() && runtime_.isValid());
        homePath_ = home_.path() + u'/';
        ASSERT_TRUE(test::CopyProgramFiles(homePath_));
    }

    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(StartMs);
        }
    }

    void Start(const QByteArray& settings)
    {
        ASSERT_TRUE(test::WriteFile(homePath_ + QStringLiteral("Corvix.ini"), settings));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVIX_HOME"), home_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program_.setProcessEnvironment(env);
        program_.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {QStringLiteral("-show")});
        ASSERT_TRUE(program_.waitForStarted(StartMs));

        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QString error;
        const QString folder = ChannelFolder(&error);
        ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
        ASSERT_TRUE(test::WaitUntil([&] {
            return program_.state() != QProcess::Running
                || SendChannelRequest(folder, {RestoreMessage, 0, {}}, 1000).Answer.Result == 1;
        }, StartMs));
        ASSERT_EQ(program_.state(), QProcess::Running) << program_.readAllStandardError().toStdString();
    }

    void Signal(int signalNumber) { ::kill(pid_t(program_.processId()), signalNumber); }

    QTemporaryDir home_, runtime_;
    QString homePath_;
    QProcess program_;
};

// SIGTERM (log-off, shutdown, "kill") ends the windowed program cleanly with
// its settings and device states written, and without asking anything.
TEST_F(WindowedProgram, SigtermSavesSettingsAndStates)
{
    Start("[Config]\nPingPeriod=2\nPingTimeOut=1\nAllowOnlyOneCopy=1\n");
    ASSERT_FALSE(QFileInfo::exists(homePath_ + QStringLiteral("Status.dat")));

    Signal(SIGTERM);
    ASSERT_TRUE(program_.waitForFinished(StartMs));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0) << program_.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(homePath_ + QStringLiteral("Status.dat"))) << "the device states are saved";
    const QByteArray settings = test::ReadFile(homePath_ + QStringLiteral("Corvix.ini"));
    EXPECT_TRUE(settings.contains("MinimizeByESC=")) << "the settings are written in full";
}

// SIGUSR1 pauses monitoring and SIGUSR2 continues it, as in the service: the
// check of a service on the test's port stops coming while paused.
TEST_F(WindowedProgram, PausesOnSigusr1AndContinuesOnSigusr2)
{
    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress::LocalHost, 0));
    int checks = 0;
    QObject::connect(&service, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = service.nextPendingConnection()) {
            ++checks;
            socket->close();
            socket->deleteLater();
        }
    });
    ASSERT_TRUE(test::WriteFile(homePath_ + QStringLiteral("Maps/Service.map"),
                                "[Device0]\n Name=Open service\n Left=20\n Top=20\n Group=6\n ID=0\n Address=127.0.0.1\n Port="
                                    + QByteArray::number(service.serverPort()) + "\n"));
    Start("[Config]\nPingPeriod=1\nPingTimeOut=1\nMapFile=Maps\\Service.map\n");
    ASSERT_TRUE(test::WaitUntil([&] { return checks > 0; }, StartMs)) << "monitoring runs";

    Signal(SIGUSR1);
    Signal(SIGUSR1); // asked twice: still paused
    test::ProcessEventsFor(1500); // a cycle under way ends
    checks = 0;
    test::ProcessEventsFor(3500);
    EXPECT_EQ(checks, 0) << "no checks while paused";
    ASSERT_EQ(program_.state(), QProcess::Running);

    Signal(SIGUSR2);
    EXPECT_TRUE(test::WaitUntil([&] { return checks > 0; }, 10000)) << "monitoring continues";
    Signal(SIGTERM);
    ASSERT_TRUE(program_.waitForFinished(StartMs));
    EXPECT_EQ(program_.exitCode(), 0) << program_.readAllStandardError().toStdString();
}

} // namespace

// A map opened from the file manager: the desktop entry that
// "/install-desktop" wrote runs a second Corvix with the map, which hands it
// to the running one over the single-instance channel and ends.
TEST_F(WindowedProgram, MapOpenedFromTheDesktopEntryGoesToTheRunningInstance)
{
    Start("[Config]\nPingPeriod=600\nAllowOnlyOneCopy=1\n");
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QProcessEnvironment env = program_.processEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), data.path() + QStringLiteral("/config"));
    QProcess install;
    install.setProcessEnvironment(env);
    install.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {QStringLiteral("/install-desktop"),
                                                                        QStringLiteral("/silent")});
    ASSERT_TRUE(install.waitForFinished(StartMs));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString map = data.path() + QStringLiteral("/Office.map");
    ASSERT_TRUE(QFile::copy(homePath_ + QStringLiteral("Maps/Demo.map"), map));
    QString exec;
    for (const QByteArray& line : test::ReadFile(data.path() + QStringLiteral("/applications/corvix.desktop")).split('\n'))
        if (line.startsWith("Exec="))
            exec = QString::fromUtf8(line.mid(5));
    const QStringList command = ExpandExecLine(exec, map);
    ASSERT_EQ(command.value(0), test::BuiltProgramDir() + QStringLiteral("/Corvix")) << exec.toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(command.first(), command.mid(1));
    ASSERT_TRUE(second.waitForFinished(StartMs));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    ASSERT_EQ(program_.state(), QProcess::Running);

    Signal(SIGTERM);
    ASSERT_TRUE(program_.waitForFinished(StartMs));
    EXPECT_TRUE(test::ReadFile(homePath_ + QStringLiteral("Corvix.ini")).contains("Office.map"))
        << "the running instance opened the map";
}
