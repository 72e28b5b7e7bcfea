// The desktop actions of notifications in the windowed program: the message
// window, the sound (a beep without an audio device) and the blinking tray,
// fired by a device that really goes down on the shown map.

#include "tests/shell/window/programhome.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "map/device.h"
#include "map/maps.h"
#include "monitor/monitorcycle.h"
#include "notify/notificationini.h"
#include "notify/notifymodule.h"
#include "shell/appcore.h"
#include "shell/window/mainform.h"
#include "shell/window/messagenotify.h"
#include "shell/window/soundplayer.h"
#include "shell/window/windownotify.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

// The rules this test writes stay out of later programs of the
// same test process.
struct RemoveWhenDone {
    ~RemoveWhenDone()
    {
        for (const char* file : {"Notification.ini", "Notification.log"})
            QFile::remove(test::Home() + QString::fromLatin1(file));
    }
};

} // namespace

TEST(NotifyWindow, DeviceGoingDownShowsTheMessageBeepsAndBlinks)
{
    RemoveWhenDone cleanup;
    ASSERT_TRUE(test::CopyProgramFiles(test::Home()));
    auto listening = std::make_unique<QTcpServer>();
    ASSERT_TRUE(listening->listen(QHostAddress::LocalHost, 0));
    test::WriteHomeFile("Maps/Note.map", "[Device0]\n Name=<b>x</b>\n Left=20\n Top=20\n Group=6\n ID=0\n"
                                         " Address=127.0.0.1\n Port=" + QByteArray::number(listening->serverPort()) + "\n"
                                         "[Device1]\n Name=Other\n Left=120\n Top=20\n Group=1\n ID=1\n");
    test::WriteHomeFile("Corvix.ini", "[Config]\nPingPeriod=60\nPingTimeOut=1\nMinimizeOnClose=0\nMapFile=Maps\\Note.map\n");
    test::WriteHomeFile("Sounds/Alert.wav", "RIFF....not really a sound");
    test::WriteHomeFile("Notification.ini", "[Config]\nHideMessage=1\nMessageTimeOut=2\n"
                                            "[N0]\nMap=Maps\\Note.map\nDeviceID=0\nWhenWakesUp=0\nVerify=0\n"
                                            "SaveToLogFile=0\nShowMessage=1\nAnimateTrayIcon=1\n"
                                            "PlaySound=1\nSoundFile=Sounds\\Alert.wav\n");
    TAppCore core;
    core.Start({});
    {
        TTamrixMainForm form(core, false);
        ASSERT_NE(form.NotifyPresenter(), nullptr);
        int beeps = 0;
        form.NotifyPresenter()->Sound().SetBeep([&] { ++beeps; });
        form.InitMinimizedState(true); // shown: the first check starts at once
        TMonitor& monitor = core.Monitor();
        TDevice* device = CurrentMap()->Devices.FindById(0);
        ASSERT_TRUE(test::WaitUntil([&] { return monitor.PingCount() == 0 && device->Status.Phase == 1; }, 15000));
        ASSERT_TRUE(device->Status.Alive);

        form.MinimizeMainForm();
        listening.reset();
        monitor.PingNow();
        ASSERT_TRUE(test::WaitUntil([&] { return form.NotifyPresenter()->MessageWindow() != nullptr; }, 15000));
        TMessageNotificationForm* window = form.NotifyPresenter()->MessageWindow();
        EXPECT_EQ(window->windowTitle(), "You asked to be notified when...");
        ASSERT_EQ(window->Labels().size(), 1u);
        QLabel* label = window->Labels()[0];
        EXPECT_EQ(label->text(), "<b>x</b> (127.0.0.1) is down"); // a name is text, not markup
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->styleSheet().contains("rgb(255,0,0)"));
        EXPECT_GE(window->width(), 208);
        // Never placed: 20 pixels from the right and 40 from the bottom edge.
        EXPECT_EQ(window->geometry().right() + 1, Screen().right() + 1 - 20);
        EXPECT_EQ(window->geometry().bottom() + 1, Screen().bottom() + 1 - 40);
        // No audio device here: the sound is a beep, and nothing hangs.
        EXPECT_TRUE(test::WaitUntil([&] { return beeps == 1; }, 5000));
        // The tray blinks until the window is shown.
        EXPECT_TRUE(test::WaitUntil([&] { return form.TrayIcon()->icon().isNull(); }, 2000));

        // A click on the item brings the window up with the device selected.
        device->SetSelected(false);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(label, &release);
        EXPECT_TRUE(device->Selected);
        EXPECT_FALSE(form.Minimized());
        test::ProcessEventsFor(1200);
        EXPECT_FALSE(form.TrayIcon()->icon().isNull()) << "no blinking once the window was shown";

        // "Hide message after" 2 s: it closes itself and its place is kept.
        EXPECT_TRUE(test::WaitUntil([&] { return form.NotifyPresenter()->MessageWindow() == nullptr; }, 5000));
        EXPECT_EQ(core.Notifications().Config().MessageLeft, Screen().right() + 1 - 20);
        EXPECT_EQ(core.Notifications().Config().MessageTop, Screen().bottom() + 1 - 40);
    }
    core.Release();
}

TEST(NotifyWindow, PlacementKeepsTheAnchorOnTheScreen)
{
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        const char* name;
        int right, bottom;
        QRect expected;
    } cases[] = {
        {"never placed", TNotificationConfig::NeverPlaced, TNotificationConfig::NeverPlaced, QRect(804, 628, 200, 100)},
        {"placed", 500, 400, QRect(300, 300, 200, 100)},
        {"beyond a smaller screen", 1600, 1200, QRect(804, 628, 200, 100)},
    };
    for (const Case& c : cases) {
        int right = c.right, bottom = c.bottom;
        EXPECT_EQ(PlaceMessageWindow(right, bottom, QSize(200, 100), screen), c.expected) << c.name;
    }
}

// Files that cannot be played give the beep, once, and the player is free
// again; a request while one plays is dropped.
TEST(SoundPlayer, UnplayableFilesBeepAndNeverHang)
{
    const QString garbage = test::WriteHomeFile("Sounds/Bad.wav", "RIFF\x10\0\0\0WAVEjunk");
    for (const QString& file : QStringList{garbage, test::Home() + "Sounds/Missing.wav"}) {
        TSoundPlayer player;
        player.SetStartDelay(false);
        int beeps = 0;
        player.SetBeep([&] { ++beeps; });
        std::vector<bool> finished;
        QObject::connect(&player, &TSoundPlayer::Finished, [&](bool played) { finished.push_back(played); });
        ASSERT_TRUE(player.Play(file));
        EXPECT_FALSE(player.Play(file)) << "busy";
        ASSERT_TRUE(test::WaitUntil([&] { return finished.size() == 1; }, 10000)) << file.toStdString();
        EXPECT_FALSE(finished[0]);
        EXPECT_EQ(beeps, 1);
        EXPECT_FALSE(player.Busy());
    }
}
