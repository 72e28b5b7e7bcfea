#include "platform/osdescription.h"
#include "platform/programfolder.h"

#include "tests/support/testenv.h"

#include <gtest/gtest.h>

using namespace corvix;

TEST(OsDescription, ProductNameFromOsRelease)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\nVERSION='39 (Workstation)'\n", "Fedora 39 (Workstation)"},
        {"# only a comment\nNAME=Alpine\n", "Alpine"},
        {"", ""},
        {"\x01\x02garbage without equals", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductNameFromOsRelease(QByteArray(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(OsDescription, ReadsThisMachine)
{
    const OsDescription os = ReadOsDescription();
    EXPECT_FALSE(os.productName.isEmpty());
    EXPECT_TRUE(os.version.startsWith(QLatin1String("Linux "))) << os.version.toStdString();
}

TEST(ProgramFolder, FollowsCorvixHome)
{
    EXPECT_EQ(ProgramFolder(), test::Home());
    const QByteArray saved = qgetenv("CORVIX_HOME");
    qputenv("CORVIX_HOME", "/tmp/some//where/");
    ResetProgramFolder();
    EXPECT_EQ(ProgramFolder(), QStringLiteral("/tmp/some/where/"));
    qputenv("CORVIX_HOME", saved);
    ResetProgramFolder();
    EXPECT_TRUE(ExecutableFolder().endsWith(u'/'));
}
