#include "shell/serviceinstaller.h"

#include "shell/serviceunit.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
    if (!test::IsRoot())
        GTEST_SKIP() << "a system unit needs a program that root owns; run as root";
    auto installer = Installer(true);
    const TServiceResult result =
        installer.Install(test::BuiltProgramDir() + QStringLiteral("/Corvix"), test::BuiltProgramDir());
    ASSERT_TRUE(result.Ok) << result.Message.toStdString();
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

// "Corvix /install" run by root refuses a system service whose program
// folder or plug-ins another user could change, names the entry and says
// how to fix it, and writes no unit.
TEST(ServiceInstallCommand, RootRefusesAFolderOthersCanChange)
{
    if (!test::IsRoot())
        GTEST_SKIP() << "the system install is root's; run as root";
    const QString unit = QStringLiteral("/etc/systemd/system/corvix.service");
    if (QFileInfo::exists(unit))
        GTEST_SKIP() << unit.toStdString() << " exists: a service is installed on this computer";

    enum Weakness { FolderForAll, PluginsForAll, PluginOfAnotherUser };
    for (const Weakness weakness : {FolderForAll, PluginsForAll, PluginOfAnotherUser}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.path() + QStringLiteral("/Corvalis");
        const QString plugin = folder + QStringLiteral("/Plugins/Connect/Connect.so");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(plugin).absolutePath()));
        ASSERT_TRUE(QFile::copy(test::BuiltProgramDir() + QStringLiteral("/Plugins/Connect/Connect.so"), plugin));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(folder).constData(), weakness == FolderForAll ? 0777 : 0755);
        ::chmod(QFile::encodeName(folder + QStringLiteral("/Plugins")).constData(),
                weakness == PluginsForAll ? 01777 : 0755);
        ::chmod(QFile::encodeName(plugin).constData(), 0755);
        if (weakness == PluginOfAnotherUser) {
            ASSERT_EQ(::chown(QFile::encodeName(plugin).constData(), 65534, 65534), 0);
        }
        const QString weak = weakness == FolderForAll    ? folder
                             : weakness == PluginsForAll ? folder + QStringLiteral("/Plugins")
                                                         : plugin;

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVIX_HOME"), folder);
        process.setProcessEnvironment(env);
        process.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {QStringLiteral("/install")});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(weak + QStringLiteral(" is "))) << weak.toStdString() << "\n" << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("Refusing to install"))) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("chmod -R go-w"))) << errors.toStdString();
        if (QFileInfo::exists(unit)) {
            ADD_FAILURE() << "a unit was written for " << weak.toStdString();
            QFile::remove(unit);
        }
    }
}
