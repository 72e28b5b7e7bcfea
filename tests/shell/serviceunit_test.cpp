#include "shell/serviceunit.h"

#include "shell/commandrunner.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

// The unit's "Key=value" lines, in order.
QStringList Settings(const QString& unit)
{
    QStringList lines;
    for (const QString& line : unit.split(u'\n')) {
        if (line.contains(u'=') && !line.startsWith(u'#'))
            lines << line;
    }
    return lines;
}

} // namespace

TEST(ServiceUnit, Quoting)
{
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"/opt/Corvix/Corvix", "\"/opt/Corvix/Corvix\""},
        {"/opt/My Tools/Corvix", "\"/opt/My Tools/Corvix\""},
        {"/opt/100%/Corvix", "\"/opt/100%%/Corvix\""},      // no specifier
        {"/opt/a\"b\\c", "\"/opt/a\\\"b\\\\c\""},
        {"/opt/$HOME/Corvix", "\"/opt/$HOME/Corvix\""},     // the executable is not expanded
        {"/opt/a\nExecStartPre=/bin/evil", ""},             // no line of its own
        {"/opt/tab\there", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemdQuote(QString::fromUtf8(c.text)), QString::fromUtf8(c.quoted)) << c.text;
}

TEST(ServiceUnit, UserAndSystemUnits)
{
    const QString user = ServiceUnitText({QStringLiteral("/home/ann/Corvix/Corvix"), QStringLiteral("/home/ann/Corvix/"), false});
    const QStringList userSettings = Settings(user);
    for (const char* line : {"Description=Corvalis", "Type=notify", "Restart=on-failure",
                             "ExecStart=\"/home/ann/Corvix/Corvix\" /asservice",
                             "Environment=QT_QPA_PLATFORM=offscreen",
                             "Environment=\"CORVIX_HOME=/home/ann/Corvix/\"", "WantedBy=default.target"})
        EXPECT_TRUE(userSettings.contains(QString::fromUtf8(line))) << line << "\n" << user.toStdString();
    EXPECT_FALSE(user.contains(QStringLiteral("Protect"))); // a user manager cannot confine

    const QString system = ServiceUnitText({QStringLiteral("/opt/Corvix/Corvix"), QStringLiteral("/opt/Corvix/"), true});
    const QStringList systemSettings = Settings(system);
    for (const char* line : {"WantedBy=multi-user.target", "AmbientCapabilities=CAP_NET_RAW",
                             "ReadWritePaths=\"-/opt/Corvix/\"", "After=network-online.target",
                             "RuntimeDirectory=corvix", "Environment=XDG_RUNTIME_DIR=%t/corvix"})
        EXPECT_TRUE(systemSettings.contains(QString::fromUtf8(line))) << line << "\n" << system.toStdString();
    // Nothing that would take raw ICMP sockets or the network away.
    for (const char* breaking : {"CapabilityBoundingSet", "PrivateNetwork", "IPAddressDeny", "SystemCallFilter"})
        EXPECT_FALSE(system.contains(QString::fromUtf8(breaking))) << breaking;

    for (const char* unusable : {"/opt/a\nb/Corvix", "/opt/a\"b/Corvix", "/opt/a'b/Corvix", "/opt/a\\b/Corvix"})
        EXPECT_TRUE(ServiceUnitText({QString::fromUtf8(unusable), QStringLiteral("/opt/"), true}).isEmpty()) << unusable;
}

// systemd's own parser reads the unit without a complaint, for a program in
// a folder whose name needs quoting and escaping.
TEST(ServiceUnit, PassesSystemdVerify)
{
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Corvalis 100% $x ä/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(test::BuiltProgramDir() + QStringLiteral("/Corvix"), folder + QStringLiteral("Corvix")));
    QDir().mkpath(dir.path() + QStringLiteral("/run"));
    QFile(dir.path() + QStringLiteral("/run")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    for (bool systemUnit : {true, false}) {
        const QString unit = ServiceUnitText({folder + QStringLiteral("Corvix"), folder, systemUnit});
        const QString unitPath = dir.path() + QStringLiteral("/corvix.service");
        QFile file(unitPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(unit.toUtf8());
        file.close();

        QStringList args;
        if (!systemUnit)
            args << QStringLiteral("--user");
        args << QStringLiteral("verify") << unitPath;
        // The user manager needs a runtime folder of its own.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path() + QStringLiteral("/run")));
        const TCommandResult result = RunCommand(analyze, args, 60000);
        ASSERT_TRUE(result.Started);
        EXPECT_EQ(result.ExitCode, 0) << result.Output.toStdString();
        EXPECT_TRUE(result.Output.isEmpty()) << (systemUnit ? "system" : "user") << " unit:\n"
                                             << result.Output.toStdString() << "\n" << unit.toStdString();
    }
}
