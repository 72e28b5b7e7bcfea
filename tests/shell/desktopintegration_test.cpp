// The desktop entry and the map file type, installed and removed by the real
// program in a private data folder and checked with the desktop's own tools.

#include "shell/desktopintegration.h"

#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

struct TRun {
    int ExitCode = -1;
    QString Output;
};

TRun RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll()).trimmed()};
}

class DesktopIntegration : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"desktop-file-validate", "xdg-mime", "update-mime-database", "gio"}) {
            if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
        }
        ASSERT_TRUE(home_.isValid());
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("HOME"), home_.path());
        env_.insert(QStringLiteral("XDG_DATA_HOME"), DataHome());
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
        // xdg-mime asks gio for file types and defaults under this desktop.
        env_.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        env_.insert(QStringLiteral("CORVIX_HOME"), test::Home());
        QDir().mkpath(home_.path() + QStringLiteral("/config"));
    }
    QString DataHome() const { return home_.path() + QStringLiteral("/data"); }
    TRun Corvix(const QStringList& args) { return RunTool(test::BuiltProgramDir() + QStringLiteral("/Corvix"), args, env_); }
    TRun XdgMime(const QStringList& args) { return RunTool(QStringLiteral("xdg-mime"), args, env_); }

    QTemporaryDir home_;
    QProcessEnvironment env_;
};

} // namespace

TEST_F(DesktopIntegration, InstallMakesMapsOpenInCorvixAndUninstallTakesItBack)
{
    const QString map = home_.path() + QStringLiteral("/Office.map");
    ASSERT_TRUE(test::WriteFile(map, "[Appearance]\n BackGroundColor=clTeal\n"));

    const TRun installed = Corvix({QStringLiteral("/install-desktop")});
    ASSERT_EQ(installed.ExitCode, 0) << installed.Output.toStdString();
    const QString entry = DataHome() + QStringLiteral("/applications/corvix.desktop");
    const TRun valid = RunTool(QStringLiteral("desktop-file-validate"), {entry}, env_);
    EXPECT_EQ(valid.ExitCode, 0);
    EXPECT_TRUE(valid.Output.isEmpty()) << valid.Output.toStdString(); // not even a hint
    EXPECT_EQ(XdgMime({QStringLiteral("query"), QStringLiteral("filetype"), map}).Output, MapMimeType);
    EXPECT_EQ(XdgMime({QStringLiteral("query"), QStringLiteral("default"), MapMimeType}).Output, DesktopEntryName);
    for (const char* icon : {"/icons/hicolor/48x48/apps/corvix.png",
                             "/icons/hicolor/256x256/mimetypes/application-x-corvix-map.png"})
        EXPECT_TRUE(QFile::exists(DataHome() + QString::fromUtf8(icon))) << icon;

    const TRun removed = Corvix({QStringLiteral("/uninstall"), QStringLiteral("/silent")});
    ASSERT_EQ(removed.ExitCode, 0) << removed.Output.toStdString();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(QFile::exists(DataHome() + QStringLiteral("/icons/hicolor/48x48/apps/corvix.png")));
    EXPECT_NE(XdgMime({QStringLiteral("query"), QStringLiteral("filetype"), map}).Output, MapMimeType);

    const TRun again = Corvix({QStringLiteral("/uninstall")});
    EXPECT_EQ(again.ExitCode, 1);
    EXPECT_TRUE(again.Output.contains(QStringLiteral("nothing to remove"))) << again.Output.toStdString();
}

// A program folder whose name holds characters that are special on an Exec
// line still gives a valid entry that names exactly that program.
TEST_F(DesktopIntegration, ExecLineQuotesOddProgramPaths)
{
    struct Case {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/Corvalis/Corvix", R"(Exec="/opt/Corvalis/Corvix" %f)"},
        {"/home/a b/100%/Corvix", R"(Exec="/home/a b/100%%/Corvix" %f)"},
        {R"(/tmp/$HOME "x" `id`/Corvix)", R"(Exec="/tmp/\\$HOME \\"x\\" \\`id\\`/Corvix" %f)"},
        {R"(/tmp/back\slash/Corvix)", R"(Exec="/tmp/back\\\\slash/Corvix" %f)"},
    };
    for (const Case& c : cases) {
        const QString text = TDesktopIntegration::DesktopEntryText(QString::fromUtf8(c.path));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.exec) + u'\n')) << c.path << "\n" << text.toStdString();
        const QString file = home_.path() + QStringLiteral("/corvix.desktop");
        ASSERT_TRUE(test::WriteFile(file, text.toUtf8()));
        const TRun valid = RunTool(QStringLiteral("desktop-file-validate"), {file}, env_);
        EXPECT_EQ(valid.ExitCode, 0) << c.path << ": " << valid.Output.toStdString();
    }
    TDesktopIntegration desktop(DataHome(), {});
    EXPECT_FALSE(desktop.Install(QStringLiteral("/tmp/a\nb/Corvix"), QString()).Ok);
    EXPECT_FALSE(desktop.Installed());
}
