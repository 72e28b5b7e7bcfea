// Opening a device's shares in the file managers from the real main window:
// fake doublecmd, mc and x-terminal-emulator on PATH record their arguments.

#include "tests/shell/window/editwindowfixture.h"
#include "tests/support/wait.h"

#include "core/config.h"
#include "map/device.h"
#include "shell/filemanagers.h"
#include "shell/window/editcommands.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace corvix;

namespace {

class FileManagers : public test::EditWindow {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin_.isValid());
        for (const char* name : {"doublecmd", "mc", "x-terminal-emulator"})
            Install(name);
        oldPath_ = qgetenv("PATH");
        qputenv("PATH", bin_.path().toUtf8() + ":/usr/bin:/bin");
        EditWindow::SetUp();
        device_ = Device(2);
        ASSERT_NE(device_, nullptr);
    }
    void TearDown() override
    {
        EditWindow::TearDown();
        qputenv("PATH", oldPath_);
        Config().OnDoubleClickAction = dcaProperties;
    }
    // A script that writes its name and arguments, each ended by a NUL, to
    // a file of its own (one per start).
    void Install(const char* name)
    {
        const QString script = bin_.path() + u'/' + QString::fromUtf8(name);
        const QByteArray text = "#!/bin/sh\nout=\"" + bin_.path().toUtf8() + "/calls/$(basename \"$0\").$$\"\n"
                                "printf '%s\\0' \"$(basename \"$0\")\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
        ASSERT_TRUE(test::WriteFile(script, text));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(bin_.path() + QStringLiteral("/calls"));
    }
    // The calls recorded so far, each as program and arguments.
    QList<QStringList> Calls() const
    {
        QList<QStringList> calls;
        const QDir dir(bin_.path() + QStringLiteral("/calls"));
        for (const QString& file : dir.entryList(QDir::Files)) {
            if (file.endsWith(QStringLiteral(".tmp")))
                continue;
            QStringList call = QString::fromUtf8(test::ReadFile(dir.filePath(file))).split(QChar(0));
            call.removeLast();
            calls << call;
        }
        return calls;
    }
    // The device popup as a right click on the device opens it.
    QMenu* PopupOn(const TDevice& device)
    {
        QWidget* canvas = form_->MapView()->Canvas();
        QTest::mouseClick(canvas, Qt::RightButton, {}, Centre(device));
        QMenu* popup = form_->EditCommands()->LastPopup();
        EXPECT_EQ(popup, form_->EditCommands()->Popup(TEditPopup::Device));
        return popup;
    }
    static QPoint Centre(const TDevice& d) { return QPoint(d.Left + d.Width / 2, d.Top + d.Height / 2); }

    QTemporaryDir bin_;
    QByteArray oldPath_;
    TDevice* device_ = nullptr;
};

} // namespace

TEST_F(FileManagers, DevicePopupStartsEachManagerWithTheSharesAsOneArgument)
{
    device_->Address = QStringLiteral("nas-1.office.example");
    QMenu* popup = PopupOn(*device_);
    ASSERT_NE(popup, nullptr);
    QAction* twoPanel = Command("actOpenInTotalCmd");
    QAction* console = Command("actOpenInFAR");
    ASSERT_TRUE(popup->actions().contains(twoPanel) && popup->actions().contains(console));
    EXPECT_TRUE(twoPanel->isVisible() && twoPanel->isEnabled());
    EXPECT_TRUE(console->isVisible() && console->isEnabled());
    twoPanel->trigger();
    console->trigger();
    popup->hide();
    ASSERT_TRUE(test::WaitUntil([&] { return Calls().size() == 2; }, 10000));
    const QList<QStringList> calls = Calls();
    const QStringList doublecmd{QStringLiteral("doublecmd"), QStringLiteral("--client"), QStringLiteral("-T"),
                                QStringLiteral("smb://nas-1.office.example/")};
    const QStringList terminal{QStringLiteral("x-terminal-emulator"), QStringLiteral("-e"), QStringLiteral("mc"),
                               QStringLiteral("smb://nas-1.office.example/")};
    EXPECT_TRUE(calls.contains(doublecmd)) << calls.value(0).join(u' ').toStdString();
    EXPECT_TRUE(calls.contains(terminal)) << calls.value(1).join(u' ').toStdString();

    // IPv6 literals (which devices count as web addresses) go in brackets.
    const auto v6 = FileManagerCommand(TFileManager::Console, QStringLiteral("fd00::5"));
    ASSERT_TRUE(v6.has_value());
    EXPECT_EQ(v6->Arguments.last(), QStringLiteral("smb://[fd00::5]/"));
}

TEST_F(FileManagers, HostileOrWebAddressesStartNothing)
{
    for (const char* address : {"host; rm -rf /", "-e/bin/sh", "$(touch x)", "a b", "server/../etc", "x\nmc",
                                "smb://other/", "fe80::1%eth0", "`id`.example"}) {
        device_->Address = QString::fromUtf8(address);
        EXPECT_EQ(FileManagerCommand(TFileManager::TwoPanel, device_->Address), std::nullopt) << address;
        QMenu* popup = PopupOn(*device_);
        ASSERT_NE(popup, nullptr);
        Command("actOpenInTotalCmd")->trigger();
        Command("actOpenInFAR")->trigger();
        popup->hide();
    }
    device_->Address = QStringLiteral("http://intranet/");
    QMenu* popup = PopupOn(*device_);
    EXPECT_FALSE(Command("actOpenInTotalCmd")->isEnabled());
    EXPECT_FALSE(Command("actOpenInFAR")->isEnabled());
    popup->hide();
    test::ProcessEventsFor(300);
    EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(FileManagers, AbsentManagersAreHidden)
{
    QFile::remove(bin_.path() + QStringLiteral("/doublecmd"));
    QFile::remove(bin_.path() + QStringLiteral("/x-terminal-emulator")); // mc without a terminal
    QMenu* popup = PopupOn(*device_);
    EXPECT_FALSE(Command("actOpenInTotalCmd")->isVisible());
    EXPECT_FALSE(Command("actOpenInFAR")->isVisible());
    popup->hide();
}

TEST_F(FileManagers, DoubleClickRunsTheManagerTheSettingNames)
{
    struct Case {
        int action;
        const char* program;
    } cases[] = {{dcaTwoPanelFileManager, "doublecmd"}, {dcaConsoleFileManager, "x-terminal-emulator"}};
    for (const Case& c : cases) {
        QDir(bin_.path() + QStringLiteral("/calls")).removeRecursively();
        QDir().mkpath(bin_.path() + QStringLiteral("/calls"));
        Config().OnDoubleClickAction = c.action;
        QMenu* popup = PopupOn(*device_);
        EXPECT_EQ(popup->defaultAction(),
                  Command(c.action == dcaTwoPanelFileManager ? "actOpenInTotalCmd" : "actOpenInFAR"));
        popup->hide();
        QTest::mouseDClick(form_->MapView()->Canvas(), Qt::LeftButton, {}, Centre(*device_));
        ASSERT_TRUE(test::WaitUntil([&] { return Calls().size() == 1; }, 10000)) << c.program;
        EXPECT_EQ(Calls().front().value(0), QString::fromUtf8(c.program));
        EXPECT_TRUE(Calls().front().contains(QStringLiteral("smb://127.0.0.10/")));
    }
}
