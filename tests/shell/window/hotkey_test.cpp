// The main window's hot key: on an X11 display (Xvfb started by the test)
// the real program grabs "HotKey" and comes up when xdotool presses it; on
// other displays it says that global hot keys are not available.

#include "tests/shell/window/programhome.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "shell/window/hotkeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

constexpr int StartMs = 30000;

QString Output(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class XHotKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed: no X server to test the hot key on";
        ASSERT_TRUE(home_.isValid() && runtime_.isValid());
        // Xvfb takes a free display number itself and writes it to its
        // standard output, so tests started side by side never share one.
        xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(xvfb_.waitForStarted(StartMs));
        QByteArray number;
        ASSERT_TRUE(test::WaitUntil([&] {
            number += xvfb_.readAllStandardOutput();
            return number.contains('\n') || xvfb_.state() != QProcess::Running;
        }, StartMs));
        ASSERT_TRUE(number.contains('\n')) << "Xvfb did not start: " << xvfb_.readAllStandardError().toStdString();
        display_ = u':' + QString::fromLatin1(number.trimmed());
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("DISPLAY"), display_);
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env_.insert(QStringLiteral("CORVIX_HOME"), home_.path());
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        // The X keyboard library reads its keymap names with strndup past the
        // terminator the strict check wants; that code is not ours, so the
        // program under X runs without the strict string check.
        QStringList asan = env_.value(QStringLiteral("ASAN_OPTIONS")).split(u':', Qt::SkipEmptyParts);
        asan.removeIf([](const QString& o) { return o.startsWith(u"strict_string_checks="); });
        asan << QStringLiteral("strict_string_checks=0");
        env_.insert(QStringLiteral("ASAN_OPTIONS"), asan.join(u':'));
    }
    void TearDown() override
    {
        for (QProcess* p : {&program_, &xvfb_})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(10000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
    }
    QString XDoTool(const QStringList& args) { return Output(QStringLiteral("xdotool"), args, env_); }

    QTemporaryDir home_, runtime_;
    QString display_;
    QProcessEnvironment env_;
    QProcess xvfb_, program_;
};

} // namespace

TEST_F(XHotKey, TheHotKeyBringsTheMinimizedWindowUp)
{
    ASSERT_TRUE(test::CopyProgramFiles(home_.path() + u'/'));
    ASSERT_TRUE(test::WriteFile(home_.path() + QStringLiteral("/Corvix.ini"),
                                "[Config]\nPingPeriod=600\nLaunchAsMinimized=1\nShowTrayIcon=0\n"
                                "HotKey=Ctrl+Alt+P\nCheckNewVersion=0\n"));
    program_.setProcessEnvironment(env_);
    program_.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {});
    ASSERT_TRUE(program_.waitForStarted(StartMs));
    QStringList windows;
    ASSERT_TRUE(test::WaitUntil([&] {
        windows = XDoTool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Corvalis")})
                      .split(u'\n', Qt::SkipEmptyParts);
        return !windows.isEmpty() || program_.state() != QProcess::Running;
    }, StartMs)) << program_.readAllStandardError().toStdString();
    ASSERT_FALSE(windows.isEmpty()) << program_.readAllStandardError().toStdString();
    test::ProcessEventsFor(1000); // the grab follows the window's creation
    EXPECT_FALSE(windows.contains(XDoTool({QStringLiteral("getwindowfocus")}))) << "started minimized";

    XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+alt+p")});
    EXPECT_TRUE(test::WaitUntil([&] { return windows.contains(XDoTool({QStringLiteral("getwindowfocus")})); },
                                StartMs))
        << "the hot key did not bring the window up";
}

// The watcher's own hot key ("HotKey" of Sentrel.ini) opens the watcher
// window from any program.
TEST_F(XHotKey, TheWatcherHotKeyOpensTheWatcherWindow)
{
    ASSERT_TRUE(test::CopyProgramFiles(home_.path() + u'/'));
    ASSERT_TRUE(test::WriteFile(home_.path() + QStringLiteral("/Corvix.ini"),
                                "[Config]\nPingPeriod=600\nShowTrayIcon=0\nCheckNewVersion=0\n"));
    // No Samba reading on the way: the watcher only says it cannot watch another computer.
    ASSERT_TRUE(test::WriteFile(home_.path() + QStringLiteral("/Sentrel.ini"),
                                "[Options]\nHotKey=Ctrl+Alt+W\nRemote=1\nRemoteComputer=elsewhere\n"));
    program_.setProcessEnvironment(env_);
    program_.start(test::BuiltProgramDir() + QStringLiteral("/Corvix"), {});
    ASSERT_TRUE(program_.waitForStarted(StartMs));
    const auto windows = [&](const char* name) {
        return XDoTool({QStringLiteral("search"), QStringLiteral("--name"), QString::fromUtf8(name)})
            .split(u'\n', Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(test::WaitUntil([&] { return !windows("^Corvalis").isEmpty() || program_.state() != QProcess::Running; },
                                StartMs))
        << program_.readAllStandardError().toStdString();
    test::ProcessEventsFor(1000); // the grab follows the window's creation
    EXPECT_TRUE(windows("^Brannoch").isEmpty());

    XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+alt+w")});
    EXPECT_TRUE(test::WaitUntil([&] { return !windows("^Brannoch").isEmpty(); }, StartMs))
        << "the watcher's hot key did not open the watcher window";
}

// Offscreen (as on Wayland) no key is grabbed and the window says why.
TEST(HotKeyElsewhere, SaysGlobalHotKeysAreNotAvailable)
{
    EXPECT_TRUE(TGlobalHotKeys::Unavailable().contains(QStringLiteral("not available")));
    TGlobalHotKeys keys;
    EXPECT_FALSE(keys.InitHotKey(QKeySequence(QStringLiteral("Ctrl+Alt+P")), 1));
    EXPECT_FALSE(keys.Registered(1));
}
