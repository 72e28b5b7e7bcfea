#include "shell/commandline.h"

#include "platform/channelframe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

QStringList Args(std::initializer_list<const char*> list)
{
    QStringList args;
    for (const char* a : list)
        args << QString::fromUtf8(a);
    return args;
}

} // namespace

TEST(CommandLine, Switches)
{
    struct Case {
        std::initializer_list<const char*> args;
        bool show, install, uninstall, asService, silent, createSetup, updateLng;
    } cases[] = {
        {{"-show"}, true, false, false, false, false, false, false},
        {{"-SHOW", "Demo"}, true, false, false, false, false, false, false},
        {{"/show"}, false, false, false, false, false, false, false}, // "-show" only
        {{"/install"}, false, true, false, false, false, false, false},
        {{"-INSTALL", "/Silent"}, false, true, false, false, true, false, false},
        {{"/UnInstall"}, false, false, true, false, false, false, false},
        {{"Demo", "-asservice"}, false, false, false, true, false, false, false},
        {{"/ASSERVICE"}, false, false, false, true, false, false, false},
        {{"/CreateSetup"}, false, false, false, false, false, true, false},
        {{"/createsetup", "x"}, false, false, false, false, false, false, false}, // single argument only
        {{"/UPDATELNG"}, false, false, false, false, false, false, true},
        {{"/installer"}, false, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const TCommandLine line = ParseCommandLine(Args(c.args));
        const QString what = Args(c.args).join(u' ');
        EXPECT_TRUE(line.Error.isEmpty()) << what.toStdString();
        EXPECT_EQ(line.Show, c.show) << what.toStdString();
        EXPECT_EQ(line.Install, c.install) << what.toStdString();
        EXPECT_EQ(line.Uninstall, c.uninstall) << what.toStdString();
        EXPECT_EQ(line.AsService, c.asService) << what.toStdString();
        EXPECT_EQ(line.Silent, c.silent) << what.toStdString();
        EXPECT_EQ(line.CreateSetup, c.createSetup) << what.toStdString();
        EXPECT_EQ(line.UpdateLng, c.updateLng) << what.toStdString();
    }
}

TEST(CommandLine, ScriptClientAndErrors)
{
    TCommandLine line = ParseCommandLine(Args({"--send", "open", "Maps/a b.map"}));
    EXPECT_TRUE(line.Send);
    EXPECT_EQ(line.SendMessage, OpenFileMessage);
    EXPECT_EQ(line.SendText, QStringLiteral("Maps/a b.map"));

    line = ParseCommandLine(Args({"--param", "19", "--send", "1025"}));
    EXPECT_TRUE(line.Error.isEmpty());
    EXPECT_EQ(line.SendMessage, 1025);
    EXPECT_EQ(line.SendParam, 19);
    EXPECT_EQ(ParseCommandLine(Args({"--send", "RESTORE"})).SendMessage, RestoreMessage);
    EXPECT_EQ(ParseCommandLine(Args({"--send", "close"})).SendMessage, CloseRequestMessage);
    EXPECT_TRUE(ParseCommandLine(Args({"--help"})).Help);

    for (auto bad : {Args({"--send"}), Args({"--send", "bogus"}), Args({"--send", "-3"}),
                     Args({"--send", "1888", "a", "b"}), Args({"--param", "x", "--send", "1025"}),
                     Args({"--frobnicate"}), Args({"/install", "/uninstall"}),
                     Args({"/install-desktop", "/uninstall"})})
        EXPECT_FALSE(ParseCommandLine(bad).Error.isEmpty()) << bad.join(u' ').toStdString();
}

TEST(CommandLine, DesktopSwitchAndUsageListsEverySwitch)
{
    const TCommandLine line = ParseCommandLine(Args({"-Install-Desktop", "/silent"}));
    EXPECT_TRUE(line.InstallDesktop);
    EXPECT_FALSE(line.Install);
    EXPECT_TRUE(line.Silent);
    EXPECT_TRUE(IsSwitchArgument(QStringLiteral("/install-desktop"))); // never taken for a map file

    const QString usage = UsageText();
    for (const char* name : {"-show", "/install", "/install-desktop", "/uninstall", "/silent", "/asservice",
                             "/createsetup", "/updatelng", "--send", "--param", "--json", "--help", "-h"})
        EXPECT_TRUE(usage.contains(u' ' + QString::fromUtf8(name))) << name;
}

TEST(CommandLine, CheckFileName)
{
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    for (const char* name : {"Demo.map", "Plain", "Plain.map", "Notes.txt"})
        QFile(base + QString::fromUtf8(name)).open(QIODevice::WriteOnly);
    QDir().mkpath(base + QStringLiteral("Folder"));
    QFile(base + QStringLiteral("Folder.map")).open(QIODevice::WriteOnly);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    const QString absolute = base + QStringLiteral("Demo.map");
    struct Case {
        QStringList args;
        const char* expected; // relative to the folder; nullptr: none found
    } cases[] = {
        {Args({"Demo"}), "Demo.map"},          // ".map" added
        {Args({"Demo.map"}), "Demo.map"},
        {Args({"Plain"}), "Plain"},            // the exact name exists: nothing added
        {Args({"Folder"}), "Folder.map"},      // a folder is no map file
        {Args({"Notes"}), nullptr},            // Notes.map does not exist
        {Args({"Notes.txt"}), "Notes.txt"},
        {Args({"-show", "/SILENT", "", "Demo"}), "Demo.map"}, // switches and empty arguments skipped
        {{absolute}, "Demo.map"},               // an absolute path is no switch
        {{absolute.chopped(4)}, "Demo.map"},
        {Args({"Missing", "Demo"}), nullptr},  // only the first name counts
        {Args({"/asservice"}), nullptr},
        {{}, nullptr},
    };
    for (const auto& c : cases) {
        QString mapFile = QStringLiteral("unchanged");
        const bool found = CheckFileName(c.args, mapFile);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(found, c.expected != nullptr) << what;
        EXPECT_EQ(mapFile, c.expected ? base + QString::fromUtf8(c.expected) : QStringLiteral("unchanged")) << what;
    }
    QDir::setCurrent(previous);
}
