#include "platform/texteditor.h"

#include "tests/support/testenv.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

TEST(ExpandExecLine, PutsTheFileInAndDropsOtherFieldCodes)
{
    const QString file = QStringLiteral("/tmp/My Lang.lng");
    const struct {
        const char* exec;
        QStringList command;
    } cases[] = {
        {"gedit %U", {"gedit", file}},
        {"kate -b %f --new", {"kate", "-b", file, "--new"}},
        {"mousepad", {"mousepad", file}},                                 // no code: appended
        {"editor %F %u", {"editor", file}},                               // the file once
        {"\"/opt/My Editor/bin/ed\" --icon %i %c %k %f", {"/opt/My Editor/bin/ed", "--icon", file}},
        {"ed \"a \\\"q\\\" b\" 100%% %f", {"ed", "a \"q\" b", "100%", file}},
        {"ed \"unclosed %f", {}},
        {"", {}},
        {"%i", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandExecLine(QString::fromUtf8(c.exec), file), c.command) << c.exec;
}

// The lists of a test folder: the user's defaults win, terminal and missing
// applications are passed over, the cache is the last resort.
TEST(TextEditorCommand, FollowsTheDesktopListsInOrder)
{
    const QString root = test::Home() + QStringLiteral("xdg-editor/");
    QDir(root).removeRecursively();
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", (root + QStringLiteral("etc")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", (root + QStringLiteral("share")).toUtf8());
    const QString file = QStringLiteral("/tmp/x.lng");
    EXPECT_TRUE(TextEditorCommand(file).isEmpty()) << "nothing known";

    const auto write = [&](const QString& rel, const QByteArray& text) { test::WriteHomeFile("xdg-editor/" + rel, text); };
    write("share/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=cached.desktop;\n");
    write("share/applications/cached.desktop", "[Desktop Entry]\nExec=cached-editor %f\n");
    EXPECT_EQ(TextEditorCommand(file), (QStringList{"cached-editor", file}));

    write("config/mimeapps.list", "[Added Associations]\ntext/plain=vi.desktop;\n"
                                  "[Default Applications]\nimage/png=viewer.desktop\n"
                                  "text/plain=gone.desktop;vi.desktop;hidden.desktop;mine.desktop\n");
    write("share/applications/vi.desktop", "[Desktop Entry]\nExec=vi %f\nTerminal=true\n");
    write("share/applications/hidden.desktop", "[Desktop Entry]\nExec=hidden %f\nHidden=true\n");
    write("data/applications/mine.desktop", "[Desktop Entry]\nName=Mine\n# Exec=not this\nExec=my-editor --new %U\n"
                                            "[Desktop Action Other]\nExec=other\n");
    EXPECT_EQ(TextEditorCommand(file), (QStringList{"my-editor", "--new", file}));

    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
        qunsetenv(name);
}

} // namespace
