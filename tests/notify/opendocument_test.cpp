// Documents open in the program the desktop registers for their file type
// (shared MIME database and MIME application lists), found without a shell.

#include "notify/programstart.h"
#include "platform/shellext.h"

#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace corvix;

TEST(OpenDocument, StartsTheRegisteredProgramOfTheFileType)
{
    const QString root = test::Home() + QStringLiteral("xdg-open/");
    QDir(root).removeRecursively();
    const QString viewer = root + QStringLiteral("bin/fake-viewer");
    const QString record = root + QStringLiteral("viewer.args");
    ASSERT_TRUE(test::WriteFile(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.toUtf8() + ".tmp\" && mv \"" +
                                            record.toUtf8() + ".tmp\" \"" + record.toUtf8() + "\"\n"));
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    test::WriteFile(root + QStringLiteral("data/applications/viewer.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"" + viewer.toUtf8() + "\" --new %f\n");
    test::WriteFile(root + QStringLiteral("config/mimeapps.list"),
                    "[Default Applications]\ntext/html=viewer.desktop\n");
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("data")).toUtf8());

    TShellExt shell;
    shell.SetExtension(QStringLiteral(".htm"));
    ASSERT_TRUE(shell.ReadAssociation());
    EXPECT_EQ(shell.FileType, QStringLiteral("text/html"));
    EXPECT_FALSE(shell.Description.isEmpty());
    EXPECT_EQ(shell.Command, viewer);
    EXPECT_EQ(shell.Parameters, (QStringList{"--new", "%1"}));

    shell.SetExtension(QStringLiteral(".no-such-type"));
    EXPECT_FALSE(shell.ReadAssociation());
    EXPECT_TRUE(shell.FileType.isEmpty());

    // A page with a blank and a quote in its name arrives as one argument.
    const QString page = root + QStringLiteral("help pages/it's.htm");
    ASSERT_TRUE(test::WriteFile(page, "<html></html>"));
    ASSERT_TRUE(OpenDocument(page, false));
    ASSERT_TRUE(test::WaitUntil([&] { return QFile::exists(record); }, 10000));
    EXPECT_EQ(QString::fromUtf8(test::ReadFile(record)), QStringLiteral("--new\n") + page + u'\n');

    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}
