// The main window's tray icon and status timer while checks run.

#include "tests/shell/window/programhome.h"
#include "tests/support/testenv.h"

#include "monitor/monitorcycle.h"
#include "shell/appcore.h"
#include "shell/window/mainform.h"
#include "shell/window/trayicons.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace corvix;

namespace {

// A port on 127.0.0.1 whose queue of accepted connections is full: a new
// connection attempt is not answered, so a check of it takes its whole
// time-out.
class UnansweringPort {
public:
    UnansweringPort()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (filler_ < 0 || ::connect(filler_, reinterpret_cast<sockaddr*>(&address), length) != 0)
            port_ = 0;
    }
    ~UnansweringPort()
    {
        for (int fd : {filler_, listener_})
            if (fd >= 0)
                ::close(fd);
    }
    quint16 Port() const { return port_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    quint16 port_ = 0;
};

QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

class MainWindowStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::CopyProgramFiles(test::Home()));
        ASSERT_NE(slow_.Port(), 0);
        test::WriteHomeFile(QStringLiteral("Maps/Slow.map"),
                            "[Device0]\n Name=Slow service\n Left=20\n Top=20\n Group=6\n ID=0\n Address=127.0.0.1\n Port="
                                + QByteArray::number(slow_.Port()) + "\n");
        test::WriteHomeFile(QStringLiteral("Corvix.ini"), "[Config]\nPingPeriod=60\nPingTimeOut=2\nMinimizeOnClose=0\n"
                                                          "ShowTrayIcon=1\nMapFile=Maps\\Slow.map\n");
        core_ = std::make_unique<TAppCore>();
        core_->Start({});
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(true); // shown: the first check starts at once
    }

    void TearDown() override
    {
        form_.reset();
        core_->Release();
    }

    UnansweringPort slow_;
    std::unique_ptr<TAppCore> core_;
    std::unique_ptr<TTamrixMainForm> form_;
};

TEST_F(MainWindowStatus, TrayIconAnimatesWhileCheckingAndShowsThePause)
{
    TMonitor& monitor = core_->Monitor();
    ASSERT_GT(monitor.PingCount(), 0) << "the check of the slow service runs";

    // While it runs, the icon changes every 200 ms through the lamp's frames.
    QList<QImage> seen;
    int changes = 0;
    QImage last = Picture(form_->TrayIcon()->icon());
    const QDeadlineTimer window(1200);
    while (!window.hasExpired() && monitor.PingCount() > 0) {
        test::ProcessEventsFor(20);
        const QImage now = Picture(form_->TrayIcon()->icon());
        if (now != last) {
            ++changes;
            last = now;
        }
        if (!seen.contains(now))
            seen << now;
    }
    EXPECT_GE(seen.size(), 4);
    EXPECT_GE(changes, 3);
    EXPECT_LE(changes, 8) << "about one frame per 200 ms";

    // Done: the still picture of a running monitor.
    ASSERT_TRUE(test::WaitUntil([&] { return monitor.PingCount() == 0; }, 10000));
    const QImage idle = Picture(TrayIcons::Main(0));
    EXPECT_EQ(Picture(form_->TrayIcon()->icon()), idle);
    test::ProcessEventsFor(500);
    EXPECT_EQ(Picture(form_->TrayIcon()->icon()), idle) << "no animation without a check";

    // Paused: the grey picture.
    QAction* pause = form_->findChild<QAction*>(QStringLiteral("actPause"));
    ASSERT_NE(pause, nullptr);
    pause->trigger();
    ASSERT_TRUE(monitor.GetPaused());
    const QImage paused = Picture(TrayIcons::Main(TrayIcons::PausedOffset));
    EXPECT_NE(paused, idle);
    EXPECT_EQ(Picture(form_->TrayIcon()->icon()), paused);
}

TEST_F(MainWindowStatus, StatusTimerPullsOtherWindowsBackOnScreen)
{
    // Back means: 50 pixels visible from the left edge, the top at -16 (the
    // offscreen platform places frames within a few pixels of that).
    const auto reachable = [](const QWidget& window) {
        const QRect frame = window.frameGeometry();
        return std::abs(frame.x() + frame.width() - 50) <= 4 && std::abs(frame.y() + 16) <= 4;
    };
    QWidget lost;
    lost.resize(200, 100);
    lost.show();
    lost.move(-400, -300); // dragged away, or placed there by a screen that is gone
    EXPECT_TRUE(test::WaitUntil([&] { return reachable(lost); }, 3000))
        << lost.frameGeometry().x() << "," << lost.frameGeometry().y();

    // A window within the bounds stays where it is.
    QWidget placed;
    placed.resize(200, 100);
    placed.show();
    placed.move(-100, 10);
    test::ProcessEventsFor(100);
    const QPoint before = placed.frameGeometry().topLeft();
    test::ProcessEventsFor(1200);
    EXPECT_EQ(placed.frameGeometry().topLeft(), before);
}

} // namespace
