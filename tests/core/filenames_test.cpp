#include "core/filenames.h"
#include "core/ftpaddress.h"

#include "tests/support/testenv.h"

#include <gtest/gtest.h>

using namespace corvix;

TEST(FileNames, AbsoluteFileName)
{
    const QString home = test::Home();
    struct Case {
        QString in, out;
    } cases[] = {
        {"Maps/Demo.map", home + "Maps/Demo.map"},
        {"  Maps\\Demo.map  ", home + "Maps/Demo.map"},
        {"Maps\\\\Sub//Demo.map", home + "Maps/Sub/Demo.map"},
        {"Corvix.ini", home + "Corvix.ini"},
        {"C:\\Maps\\Demo.map", "C:\\Maps\\Demo.map"},
        {"\\\\server\\share\\a.map", "\\\\server\\share\\a.map"},
        {"ftp://u:p@host/Maps/a.map", "ftp://u:p@host/Maps/a.map"},
        {"FTP://host/a.map", "FTP://host/a.map"},
        {"/etc//corvix/a.map", "/etc/corvix/a.map"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbsoluteFileName(c.in), c.out) << c.in.toStdString();
}

TEST(FileNames, RelativeFileNameGivesTheStoredForm)
{
    const QString home = test::Home();
    EXPECT_EQ(RelativeFileName(home + "Maps/Demo.map"), QStringLiteral("Maps\\Demo.map"));
    EXPECT_EQ(RelativeFileName(" " + home + "Images/On/Server.gif "), QStringLiteral("Images\\On\\Server.gif"));
    EXPECT_EQ(RelativeFileName("/elsewhere/a.map"), QStringLiteral("/elsewhere/a.map"));
    // Round trip: stored -> native -> stored.
    EXPECT_EQ(RelativeFileName(AbsoluteFileName("Maps\\Office\\Floor 1.map")),
              QStringLiteral("Maps\\Office\\Floor 1.map"));
}

TEST(FileNames, AbsoluteFolderAndSplitting)
{
    const QString home = test::Home();
    EXPECT_EQ(AbsoluteFolder("Maps"), home + "Maps/");
    EXPECT_EQ(AbsoluteFolder("Maps\\"), home + "Maps/");
    EXPECT_EQ(AbsoluteFolder("/var/tmp"), QStringLiteral("/var/tmp/"));
    EXPECT_EQ(AbsoluteFolder(""), home);

    struct Case {
        QString in, path, name;
    } cases[] = {
        {"Maps\\Demo.map", "Maps\\", "Demo.map"},
        {"dir/sub/file.txt", "dir/sub/", "file.txt"},
        {"C:file", "C:", "file"},
        {"/file", "", "file"},
        {"file", "", "file"},
        {"dir/", "dir/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractPath(c.in), c.path) << c.in.toStdString();
        EXPECT_EQ(ExtractName(c.in), c.name) << c.in.toStdString();
    }
    EXPECT_TRUE(IsFtpName("Ftp://x"));
    EXPECT_FALSE(IsFtpName("ftp:/x"));
}

TEST(FtpAddress, ParseAndBuild)
{
    struct Case {
        QString text;
        bool ok;
        TFtpAddress address;
        QString rebuilt;
    } cases[] = {
        {"ftp://host", true, {"anonymous", "", "host", 21, ""}, "ftp://host"},
        {"ftp://bob:pw@host:2121/maps/x", true, {"bob", "pw", "host", 2121, "maps/x"}, "ftp://bob:pw@host:2121/maps/x"},
        {"ftp://bob@host/maps", true, {"bob", "", "host", 21, "maps"}, "ftp://bob@host/maps"},
        {"ftp://:pw@host", true, {"anonymous", "pw", "host", 21, ""}, "ftp://:pw@host"},
        {"ftp://anonymous@host", true, {"anonymous", "", "host", 21, ""}, "ftp://host"},
        {"ftp://host:abc/m", true, {"anonymous", "", "host", 21, "m"}, "ftp://host/m"},
        {"ftp://host:99999", true, {"anonymous", "", "host", 21, ""}, "ftp://host"},
        // A password may hold "@" and ":"; a folder may hold "@".
        {"ftp://bob:p@ss:w@host/a@b", true, {"bob", "p@ss:w", "host", 21, "a@b"}, "ftp://bob:p@ss:w@host/a@b"},
        {"ftp://", false, {}, ""},
        {"ftp://user@", false, {}, ""},
        {"http://host", false, {}, ""},
    };
    for (const auto& c : cases) {
        TFtpAddress a;
        ASSERT_EQ(ParseFtpAddress(c.text, a), c.ok) << c.text.toStdString();
        if (!c.ok)
            continue;
        EXPECT_EQ(a, c.address) << c.text.toStdString();
        EXPECT_EQ(BuildFtpAddress(a), c.rebuilt);
    }
}

TEST(FtpAddress, RedactsPasswords)
{
    EXPECT_EQ(RedactFtpPassword("Unable: ftp://bob:pw@host/x and ftp://eve:p@ss@h2:21/y"),
              QStringLiteral("Unable: ftp://bob:***@host/x and ftp://eve:***@h2:21/y"));
    EXPECT_EQ(RedactFtpPassword("ftp://bob@host/x"), QStringLiteral("ftp://bob@host/x"));
    EXPECT_EQ(RedactFtpPassword("FTP://a:b@c"), QStringLiteral("FTP://a:***@c"));
}
