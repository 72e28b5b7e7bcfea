#include "shell/serviceinstaller.h"

#include "shell/serviceunit.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace corvix;

namespace {

// Records the systemctl calls and answers them as told.
struct FakeSystemctl {
    QStringList calls;
    bool present = true;
    QString failOn;       // the first argument of the call that fails
    TCommandResult operator()(const QString& program, const QStringList& arguments)
    {
        calls << program + u' ' + arguments.join(u' ');
        TCommandResult result;
        if (!present) {
            result.Output = QStringLiteral("systemctl was not found.");
            return result;
        }
        result.Started = true;
        const bool fails = !failOn.isEmpty() && arguments.contains(failOn);
        result.ExitCode = fails ? 1 : 0;
        if (fails)
            result.Output = QStringLiteral("Failed to connect to bus: No medium found");
        return result;
    }
};

class ServiceInstaller : public ::testing::Test {
protected:
    TServiceInstaller Installer(bool systemUnit)
    {
        return TServiceInstaller({dir_.path() + QStringLiteral("/units"), systemUnit},
                                 [this](const QString& p, const QStringList& a) { return systemctl_(p, a); });
    }
    QTemporaryDir dir_;
    FakeSystemctl systemctl_;
};

} // namespace

TEST_F(ServiceInstaller, InstallAndUninstallUserUnit)
{
    auto installer = Installer(false);
    const TServiceResult installed = installer.Install(QStringLiteral("/opt/Corvix/Corvix"), QStringLiteral("/opt/Corvix/"));
    ASSERT_TRUE(installed.Ok) << installed.Message.toStdString();
    EXPECT_EQ(installer.UnitPath(), dir_.path() + QStringLiteral("/units/corvix.service"));
    EXPECT_EQ(QString::fromUtf8(test::ReadFile(installer.UnitPath())),
              ServiceUnitText({QStringLiteral("/opt/Corvix/Corvix"), QStringLiteral("/opt/Corvix/"), false}));
    struct stat info {};
    ::stat(QFile::encodeName(installer.UnitPath()).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(systemctl_.calls, QStringList({QStringLiteral("systemctl --user daemon-reload"),
                                             QStringLiteral("systemctl --user enable corvix.service")}));

    systemctl_.calls.clear();
    const TServiceResult removed = installer.Uninstall();
    ASSERT_TRUE(removed.Ok) << removed.Message.toStdString();
    EXPECT_FALSE(QFile::exists(installer.UnitPath()));
    EXPECT_EQ(systemctl_.calls, QStringList({QStringLiteral("systemctl --user disable --now corvix.service"),
                                             QStringLiteral("systemctl --user daemon-reload")}));

    // Nothing left to remove.
    const TServiceResult again = installer.Uninstall();
    EXPECT_FALSE(again.Ok);
    EXPECT_TRUE(again.Message.contains(QStringLiteral("not installed")));
}

TEST_F(ServiceInstaller, SystemUnitTalksToTheSystemManager)
{
    auto installer = Installer(true);
    ASSERT_TRUE(installer.Install(QStringLiteral("/opt/Corvix/Corvix"), QStringLiteral("/opt/Corvix/")).Ok);
    EXPECT_TRUE(test::ReadFile(installer.UnitPath()).contains("AmbientCapabilities=CAP_NET_RAW"));
    EXPECT_EQ(systemctl_.calls, QStringList({QStringLiteral("systemctl daemon-reload"),
                                             QStringLiteral("systemctl enable corvix.service")}));
}

TEST_F(ServiceInstaller, FailuresAreReportedNotHidden)
{
    // No systemd at all.
    systemctl_.present = false;
    TServiceResult result = Installer(false).Install(QStringLiteral("/opt/Corvix/Corvix"), QStringLiteral("/opt/Corvix/"));
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("systemd"))) << result.Message.toStdString();

    // A user manager that cannot be reached.
    systemctl_.present = true;
    systemctl_.failOn = QStringLiteral("enable");
    result = Installer(false).Install(QStringLiteral("/opt/Corvix/Corvix"), QStringLiteral("/opt/Corvix/"));
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("Failed to connect to bus"))) << result.Message.toStdString();
    EXPECT_TRUE(result.Message.contains(QStringLiteral("systemctl --user enable corvix.service")));

    // A stop that fails keeps the unit.
    systemctl_.failOn = QStringLiteral("disable");
    auto installer = Installer(false);
    result = installer.Uninstall();
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(QFile::exists(installer.UnitPath()));

    // A path the unit file cannot hold writes nothing.
    QFile::remove(installer.UnitPath());
    systemctl_.calls.clear();
    result = installer.Install(QStringLiteral("/opt/a\nb/Corvix"), QStringLiteral("/opt/"));
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(QFile::exists(installer.UnitPath()));
    EXPECT_TRUE(systemctl_.calls.isEmpty());
}

TEST(CommandRunner, RunsProgramsFromArgumentLists)
{
    TCommandResult result = RunCommand(QStringLiteral("echo"), {QStringLiteral("a;b"), QStringLiteral("$HOME")});
    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Output, QStringLiteral("a;b $HOME")); // no shell in between

    EXPECT_EQ(RunCommand(QStringLiteral("false"), {}).ExitCode, 1);

    result = RunCommand(QStringLiteral("corvix-no-such-program"), {});
    EXPECT_FALSE(result.Started);
    EXPECT_TRUE(result.Output.contains(QStringLiteral("not found")));

    result = RunCommand(QStringLiteral("sleep"), {QStringLiteral("30")}, 200);
    EXPECT_TRUE(result.TimedOut);
    EXPECT_EQ(result.ExitCode, -1);
}
