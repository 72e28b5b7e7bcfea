#include "platform/autostart.h"

#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        configHome_ = test::Home() + "xdg-config";
        qputenv("XDG_CONFIG_HOME", configHome_.toUtf8());
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    QString configHome_;
};

} // namespace

TEST(DesktopExec, ArgumentsAreQuotedByTheDesktopEntryRules)
{
    struct Case {
        const char* argument;
        const char* expected; // as it stands in the file
    } cases[] = {
        {"/opt/corvalis/Corvix", "/opt/corvalis/Corvix"},
        {"/home/ann/My Programs/Corvix", R"("/home/ann/My Programs/Corvix")"},
        {"/home/ann/a$b/Corvix", R"("/home/ann/a\\$b/Corvix")"},
        {"/home/ann/a\\b/Corvix", R"("/home/ann/a\\\\b/Corvix")"},
        {"/home/ann/say \"hi\"/Corvix", R"("/home/ann/say \\"hi\\"/Corvix")"},
        {"/home/ann/`id`/Corvix", R"("/home/ann/\\`id\\`/Corvix")"},
        {"/home/ann/it's;(x)&|<>~*?#/Corvix", R"("/home/ann/it's;(x)&|<>~*?#/Corvix")"},
        {"/home/ann/100%/Corvix", "/home/ann/100%%/Corvix"},
        {"/home/ann/50% off/Corvix", R"("/home/ann/50%% off/Corvix")"},
        {"/home/ann/line\nbreak\t/Corvix", R"("/home/ann/line\nbreak\t/Corvix")"},
        {"", R"("")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.expected)) << c.argument;
}

TEST_F(AutostartTest, EntryIsWrittenAndRemoved)
{
    EXPECT_EQ(AutostartFileName(), configHome_ + "/autostart/Corvalis.desktop");
    const QString program = test::Home() + "my apps/Corvix";

    ASSERT_TRUE(SetLaunchOnStartup(true, program));
    const QByteArray text = test::ReadFile(AutostartFileName());
    EXPECT_EQ(text, "[Desktop Entry]\n"
                    "Type=Application\n"
                    "Name=Corvalis\n"
                    "Exec=\"" + program.toUtf8() + "\"\n"
                    "Terminal=false\n"
                    "X-GNOME-Autostart-enabled=true\n");

    // Writing again replaces the entry (a moved program folder).
    ASSERT_TRUE(SetLaunchOnStartup(true, "/opt/Corvix"));
    EXPECT_TRUE(test::ReadFile(AutostartFileName()).contains("\nExec=/opt/Corvix\n"));

    EXPECT_TRUE(SetLaunchOnStartup(false));
    EXPECT_FALSE(QFile::exists(AutostartFileName()));
    EXPECT_TRUE(SetLaunchOnStartup(false)); // nothing to remove
}

TEST_F(AutostartTest, EntryNamesTheRunningProgramByDefault)
{
    ASSERT_TRUE(SetLaunchOnStartup(true));
    EXPECT_TRUE(test::ReadFile(AutostartFileName()).contains("corvix_platform_tests"));
}

TEST_F(AutostartTest, FolderFollowsTheXdgRules)
{
    const QString home = QDir::homePath();
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(AutostartFolder(), home + "/.config/autostart/");
    qputenv("XDG_CONFIG_HOME", "relative/config"); // not absolute: ignored
    EXPECT_EQ(AutostartFolder(), home + "/.config/autostart/");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(AutostartFolder(), home + "/.config/autostart/");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg//");
    EXPECT_EQ(AutostartFolder(), "/tmp/cfg/autostart/");
}

TEST_F(AutostartTest, UnwritableFolderFailsQuietly)
{
    // A file where the autostart folder should be.
    qputenv("XDG_CONFIG_HOME", (test::Home() + "blocked").toUtf8());
    test::WriteHomeFile("blocked/autostart", "not a folder");
    EXPECT_FALSE(SetLaunchOnStartup(true, "/opt/Corvix"));
}
