// The windowed program as a real process on the offscreen platform.

#include "tests/shell/window/programhome.h"
#include "tests/support/testenv.h"

#include "platform/localchannel.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

using namespace corvix;

namespace {

constexpr int StartMs = 30000;

// SIGTERM (log-off, shutdown, "kill") ends the windowed program cleanly with
// its settings and device states written, and without asking anything.
TEST(WindowedProgram, SigtermSavesSettingsAndStates)
{
    QTemporaryDir home, runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString homePath = home.path() + u'/';
    ASSERT_TRUE(test::CopyProgramFiles(homePath));
    QFile ini(homePath + QStringLiteral("Corvix.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Config]\nPingPeriod=2\nPingTimeOut=1\nAllowOnlyOneCopy=1\n");
    ini.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVIX_HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {QStringLiteral("-show")});
    ASSERT_TRUE(program.waitForStarted(StartMs));

    // Up once it answers on its local channel.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QString error;
    const QString folder = ChannelFolder(&error);
    ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
    ASSERT_TRUE(test::WaitUntil([&] {
        return program.state() != QProcess::Running
            || SendChannelRequest(folder, {RestoreMessage, 0, {}}, 1000).Answer.Result == 1;
    }, StartMs));
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    ASSERT_FALSE(QFileInfo::exists(homePath + QStringLiteral("Status.dat")));

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(StartMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(homePath + QStringLiteral("Status.dat"))) << "the device states are saved";
    const QByteArray settings = test::ReadFile(homePath + QStringLiteral("Corvix.ini"));
    EXPECT_TRUE(settings.contains("MinimizeByESC=")) << "the settings are written in full";
}

} // namespace
