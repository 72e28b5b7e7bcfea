// The main window offscreen, on the demo map with live checks.

#include "tests/shell/window/editwindowfixture.h"
#include "tests/shell/window/programhome.h"
#include "tests/support/ftpserver.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"

#include "core/config.h"
#include "core/errorlist.h"
#include "core/errorreport.h"
#include "core/filenames.h"
#include "core/userinterface.h"
#include "map/maps.h"
#include "map/undo.h"
#include "monitor/addresscache.h"
#include "monitor/monitorcycle.h"
#include "platform/localchannel.h"
#include "shell/appcore.h"
#include "shell/window/mainform.h"
#include "shell/window/windowstart.h"
#include "mapview/mapview.h"

#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QFileInfo>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabBar>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace corvix;

namespace {

class MainWindow : public test::MainWindowTest {
protected:
    // A settings file long enough not to count as a first run; checks every 2 s.
    QByteArray Settings() const override
    {
        return "[Config]\nPingPeriod=2\nPingTimeOut=1\nMinimizeOnClose=0\nShowTrayIcon=1\n";
    }

    // A new start of the program on these settings.
    void Restart(const QByteArray& settings, TAppCore::RemoteMaps remoteMaps = TAppCore::RemoteMaps::ReadAtStart)
    {
        form_.reset();
        core_->Release();
        test::WriteHomeFile(QStringLiteral("Corvix.ini"), settings);
        core_ = std::make_unique<TAppCore>(clock_);
        core_->Start({}, remoteMaps);
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(false);
    }

    TDevice* Device(const QString& name) const
    {
        for (const auto& device : CurrentMap()->Devices)
            if (device->Name.startsWith(name))
                return device.get();
        return nullptr;
    }

    // A full cycle started now has come back.
    bool CycleDone()
    {
        TMonitor& monitor = core_->Monitor();
        const qint64 started = clock_.NowMs();
        if (monitor.PingCount() == 0)
            monitor.PingNow();
        return test::WaitUntil([&] { return monitor.PingCount() == 0 && monitor.LastPingMs() >= started; });
    }

    QImage DeviceImage(const TDevice& device) const
    {
        return form_->MapView()->Canvas()->grab(QRect(device.Left, device.Top, device.Width, device.Height)).toImage();
    }

    test::ScriptedQuestions questions_;
};

TEST_F(MainWindow, ShowsTheDemoMapWithStatusBarAndTabs)
{
    ASSERT_NE(CurrentMap(), nullptr);
    EXPECT_EQ(CurrentMap()->FileName, QStringLiteral("Maps\\Demo.map"));
    EXPECT_EQ(form_->objectName(), QStringLiteral("TamrixMainForm"));
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(form_->Minimized());
    EXPECT_TRUE(form_->windowTitle().startsWith(QStringLiteral("Corvalis [Demo.map]")));
    ASSERT_TRUE(CycleDone());
    form_->TimerCheckTimer();

    // Every device with a picture paints it: its box is not plain background.
    const QRgb background = form_->MapView()->Canvas()->grab(QRect(2, 2, 1, 1)).toImage().pixel(0, 0);
    int painted = 0;
    for (const auto& device : CurrentMap()->Devices) {
        const QImage image = DeviceImage(*device);
        int foreign = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                foreign += image.pixel(x, y) != background;
        EXPECT_GT(foreign, image.width() * image.height() / 20) << device->Name.toStdString();
        ++painted;
    }
    EXPECT_GE(painted, 8);

    // Names are painted under the pictures.
    const TDevice* router = Device(QStringLiteral("Router"));
    ASSERT_NE(router, nullptr);
    ASSERT_FALSE(router->NameFrame.isEmpty());
    const QImage name = form_->MapView()->Canvas()->grab(router->NameFrame).toImage();
    int ink = 0;
    for (int y = 0; y < name.height(); ++y)
        for (int x = 0; x < name.width(); ++x)
            ink += name.pixel(x, y) != background;
    EXPECT_GT(ink, 10);

    const QRegularExpression counts(QStringLiteral("^(\\d+)/(\\d+)/(\\d+)$"));
    const auto match = counts.match(form_->StatusPanel(2)->text());
    ASSERT_TRUE(match.hasMatch()) << form_->StatusPanel(2)->text().toStdString();
    EXPECT_EQ(match.captured(3).toInt(), CurrentMap()->Devices.Count());
    EXPECT_GE(match.captured(1).toInt(), 1) << "the router on 127.0.0.1 answers";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(form_->StatusPanel(3)->text()).hasMatch());

    // The linked server room is loaded too; its tab switches the map.
    QTabBar* tabs = form_->Tabs();
    ASSERT_GE(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Demo"));
    const int other = tabs->currentIndex() == 0 ? 1 : 0;
    tabs->setCurrentIndex(other);
    EXPECT_EQ(CurrentMap()->FileName, QStringLiteral("Maps\\Demo Servers.map"));
}

TEST_F(MainWindow, CountdownRunsDownAndTheNextCycleStartsWhenItEnds)
{
    ASSERT_TRUE(CycleDone());
    TMonitor& monitor = core_->Monitor();
    const QLabel* countdown = form_->StatusPanel(3);
    clock_.Advance(500); // the status bar refreshes twice a second
    EXPECT_EQ(countdown->text(), QStringLiteral("00:00:02")) << "1.5 s left, shown rounded up";
    clock_.Advance(1000);
    EXPECT_EQ(countdown->text(), QStringLiteral("00:00:01"));
    const qint64 last = monitor.LastPingMs();
    clock_.Advance(500); // the period (2 s) is up
    EXPECT_EQ(monitor.LastPingMs(), last + 2000);
    EXPECT_EQ(countdown->text(), QStringLiteral("00:00:02"));
    ASSERT_TRUE(test::WaitUntil([&] { return monitor.PingCount() == 0; }));

    // Paused: no cycle when the period is up, and the countdown stands.
    form_->findChild<QAction*>(QStringLiteral("actPause"))->trigger();
    ASSERT_TRUE(monitor.GetPaused());
    clock_.Advance(5000);
    EXPECT_EQ(monitor.LastPingMs(), last + 2000);
    EXPECT_EQ(countdown->text(), QStringLiteral("00:00:02"));
}

TEST_F(MainWindow, DeviceSwitchesPictureWhenItsServiceStopsAndStarts)
{
    TDevice* web = Device(QStringLiteral("Web server"));
    ASSERT_NE(web, nullptr);
    const quint16 port = test::ClosedPort();
    ASSERT_NE(port, 0);
    web->Port = port;

    ASSERT_TRUE(CycleDone());
    EXPECT_FALSE(web->Status.Alive) << web->Status.Text.toStdString();
    const QImage down = DeviceImage(*web);

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    ASSERT_TRUE(CycleDone());
    EXPECT_TRUE(web->Status.Alive) << web->Status.Text.toStdString();
    EXPECT_NE(DeviceImage(*web), down) << "the on picture replaces the off picture";

    server.close();
    ASSERT_TRUE(CycleDone());
    EXPECT_FALSE(web->Status.Alive);
    EXPECT_EQ(DeviceImage(*web), down);
}

TEST_F(MainWindow, SaveAsOntoAnOpenMapKeepsOneMapOfThatFile)
{
    const QString servers = test::Home() + QStringLiteral("Maps/Demo Servers.map");
    ASSERT_EQ(form_->Tabs()->count(), 2);
    TMap* demo = CurrentMap();
    ASSERT_TRUE(form_->SaveAsFile(servers));
    EXPECT_EQ(CurrentMap(), demo);
    EXPECT_EQ(demo->FileName, QStringLiteral("Maps\\Demo Servers.map"));
    int ofThatFile = 0;
    for (const auto& map : Maps())
        ofThatFile += map->LowerName == AbsoluteFileName(demo->FileName).toLower();
    EXPECT_EQ(ofThatFile, 1);
    EXPECT_TRUE(test::ReadFile(servers).contains("Office PC 1")) << "the saved map is the demo";
    EXPECT_FALSE(NeedSave(*demo));
}

TEST_F(MainWindow, UnsavedChangesQuestionOnClose)
{
    TDevice* router = Device(QStringLiteral("Router"));
    ASSERT_NE(router, nullptr);
    router->Move(10, 0);
    OnChanged(*CurrentMap());
    ASSERT_TRUE(NeedSave(*CurrentMap()));

    // Cancel keeps the program running with its maps.
    questions_.Answer(Answer::Cancel);
    form_->Exit();
    EXPECT_EQ(questions_.Questions, QStringList{QStringLiteral("Save changes?")});
    EXPECT_EQ(questions_.LastButtons, QuestionButtons::YesNoCancel);
    EXPECT_FALSE(form_->Closing());
    EXPECT_FALSE(form_->ExitRequested());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_TRUE(NeedSave(*CurrentMap()));

    // No gives the changes up and closes: settings and states are written.
    QFile::remove(test::Home() + QStringLiteral("Status.dat"));
    const QByteArray before = test::ReadFile(test::Home() + QStringLiteral("Maps/Demo.map"));
    questions_.Answer(Answer::No);
    form_->Exit();
    EXPECT_EQ(questions_.Questions.size(), 2);
    EXPECT_TRUE(form_->Closing());
    EXPECT_TRUE(core_->Closing());
    EXPECT_EQ(test::ReadFile(test::Home() + QStringLiteral("Maps/Demo.map")), before);
    EXPECT_TRUE(QFileInfo::exists(test::Home() + QStringLiteral("Status.dat")));
    EXPECT_TRUE(test::ReadFile(test::Home() + QStringLiteral("Corvix.ini")).contains("PingPeriod=2"));
}

TEST_F(MainWindow, YesSavesBeforeClosing)
{
    Device(QStringLiteral("Router"))->Move(0, 10);
    OnChanged(*CurrentMap());
    questions_.Answer(Answer::Yes);
    form_->Exit();
    EXPECT_TRUE(form_->Closing());
    EXPECT_TRUE(test::ReadFile(test::Home() + QStringLiteral("Maps/Demo.map")).contains("Top=120"));
}

TEST_F(MainWindow, SavingAnUnnamedMapOntoALaterOpenMapDuringExit)
{
    test::WriteHomeFile(QStringLiteral("Maps/Other.map"),
                        "[Device0]\n Name=Other device\n Left=20\n Top=20\n Group=0\n ID=0\n Address=127.0.0.1\n");
    form_->CloseAllMaps();
    TMap* unnamed = CurrentMap();
    ASSERT_FALSE(unnamed->HasFile);
    OnChanged(*unnamed);
    form_->Load(test::Home() + QStringLiteral("Maps/Other.map"), false);
    TMap* other = CurrentMap();
    ASSERT_NE(other, unnamed);
    ASSERT_GT(Maps().IndexOf(other), Maps().IndexOf(unnamed)) << "the named map comes later in the close loop";
    other->Devices.Get(0)->Move(5, 0);
    OnChanged(*other);
    ASSERT_TRUE(NeedSave(*unnamed) && NeedSave(*other));

    // "Yes" for the unnamed map, saved onto the later map's file: that map
    // is merged away and is not asked about (nor touched) any more.
    questions_.Answer(Answer::Yes);
    form_->SetSaveFileChooser([](const QString&) -> QString { return test::Home() + QStringLiteral("Maps/Other.map"); });
    form_->Exit();
    EXPECT_EQ(questions_.Questions.size(), 1);
    EXPECT_TRUE(form_->Closing());
    EXPECT_FALSE(test::ReadFile(test::Home() + QStringLiteral("Maps/Other.map")).contains("Other device"));
}

TEST_F(MainWindow, CloseButtonMinimisesWhenAskedAndNeverHidesWithoutATray)
{
    Config().MinimizeOnClose = true;
    form_->close();
    EXPECT_FALSE(form_->Closing());
    EXPECT_TRUE(form_->Minimized());
    // Offscreen there is no tray: the window stays reachable (minimised, not hidden).
    EXPECT_TRUE(form_->isVisible());
    form_->ShowAppMainForm();
    EXPECT_FALSE(form_->Minimized());
}

TEST_F(MainWindow, EscapeMinimisesAndKeepsTheWindowReachable)
{
    Config().MinimizeByESC = true;
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form_.get();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    EXPECT_TRUE(form_->Minimized());
    // Offscreen there is no tray: minimised to the task bar, never hidden.
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(form_->MapView()->AnimationEnabled());
    form_->ShowAppMainForm();
    EXPECT_TRUE(form_->MapView()->AnimationEnabled());
}

TEST_F(MainWindow, SessionEndWithoutQuestionsKeepsSettingsAndStates)
{
    Device(QStringLiteral("Router"))->Move(0, 10);
    OnChanged(*CurrentMap());
    QFile::remove(test::Home() + QStringLiteral("Status.dat"));
    test::WriteHomeFile(QStringLiteral("Corvix.ini"), "[Config]\nPingPeriod=2\n");
    const QByteArray map = test::ReadFile(test::Home() + QStringLiteral("Maps/Demo.map"));
    EXPECT_TRUE(form_->EndSession(false));
    EXPECT_TRUE(questions_.Questions.isEmpty());
    EXPECT_TRUE(form_->Closing());
    EXPECT_TRUE(core_->Closing());
    EXPECT_TRUE(QFileInfo::exists(test::Home() + QStringLiteral("Status.dat")));
    EXPECT_TRUE(test::ReadFile(test::Home() + QStringLiteral("Corvix.ini")).contains("MinimizeOnClose=0"));
    EXPECT_EQ(test::ReadFile(test::Home() + QStringLiteral("Maps/Demo.map")), map) << "no unasked save";
}

TEST_F(MainWindow, SessionEndAsksAndCancelKeepsTheProgram)
{
    Device(QStringLiteral("Router"))->Move(0, 10);
    OnChanged(*CurrentMap());
    questions_.Answer(Answer::Cancel);
    EXPECT_FALSE(form_->EndSession(true)) << "the log-off is cancelled with the question";
    EXPECT_FALSE(form_->Closing());
    questions_.Answer(Answer::Yes);
    EXPECT_TRUE(form_->EndSession(true));
    EXPECT_TRUE(form_->Closing());
    EXPECT_TRUE(test::ReadFile(test::Home() + QStringLiteral("Maps/Demo.map")).contains("Top=120"));
}

// SIGTERM while the save question of "Exit" is open: the question is
// closed unanswered, then the program ends without saving the map.
TEST_F(MainWindow, SessionEndDuringAQuestionClosesItFirst)
{
    Device(QStringLiteral("Router"))->Move(0, 10);
    OnChanged(*CurrentMap());
    const QByteArray map = test::ReadFile(test::Home() + QStringLiteral("Maps/Demo.map"));
    QFile::remove(test::Home() + QStringLiteral("Status.dat"));
    InstallWindowedUserInterface(); // the real message box
    bool endedInside = true;
    QTimer ender;
    ender.setInterval(20);
    QObject::connect(&ender, &QTimer::timeout, [&] {
        if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            return;
        ender.stop();
        EXPECT_TRUE(form_->EndSession(false));
        endedInside = form_->Closing();
    });
    ender.start();
    form_->Exit();
    EXPECT_FALSE(endedInside) << "the maps stay while the question is on the stack";
    ASSERT_TRUE(test::WaitUntil([&] { return form_->Closing(); }, 5000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(test::ReadFile(test::Home() + QStringLiteral("Maps/Demo.map")), map);
    EXPECT_TRUE(QFileInfo::exists(test::Home() + QStringLiteral("Status.dat")));
    SetErrorReportSink({});
}

// A second start hands a map over while the save question is open: the
// question and its "Yes" stay with the map they were asked about.
TEST_F(MainWindow, ChannelRequestWaitsForTheOpenQuestion)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QString error;
    const QString folder = ChannelFolder(&error);
    ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
    TLocalChannelServer channel;
    ASSERT_EQ(channel.Claim(folder), TLocalChannelServer::ClaimResult::Listening);
    channel.SetHandler([this](const TChannelRequest& request) { return form_->HandleChannel(request); });

    TMap* demo = CurrentMap();
    Device(QStringLiteral("Router"))->Move(0, 10);
    OnChanged(*demo);
    const QString servers = test::Home() + QStringLiteral("Maps/Demo Servers.map");
    const QByteArray serversBefore = test::ReadFile(servers);

    InstallWindowedUserInterface(); // the real message box
    bool handedOver = false;
    TMap* askedAbout = nullptr;
    QTimer answerer;
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answerer.stop();
        handedOver = test::RunWhileServing([&] {
                         return SendChannelRequest(folder, {OpenFileMessage, 0, servers});
                     }).Answer.Result == 1;
        askedAbout = CurrentMap();
        box->button(QMessageBox::Yes)->click();
    });
    answerer.start();
    form_->CloseMap();
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(askedAbout, demo) << "the shown map stayed while the question was open";
    EXPECT_TRUE(test::ReadFile(test::Home() + QStringLiteral("Maps/Demo.map")).contains("Top=120"));
    EXPECT_EQ(test::ReadFile(servers), serversBefore);
    // Afterwards the handed-over map is opened.
    ASSERT_TRUE(test::WaitUntil([&] { return CurrentMap()->FileName == QStringLiteral("Maps\\Demo Servers.map"); }, 5000));
    channel.Close();
    SetErrorReportSink({});
}

TEST_F(MainWindow, AnimationRunsOnlyWhileTheWindowShows)
{
    EXPECT_TRUE(form_->MapView()->AnimationEnabled());
    form_->setWindowState(Qt::WindowMinimized); // minimised by the window system
    EXPECT_TRUE(form_->Minimized());
    EXPECT_FALSE(form_->MapView()->AnimationEnabled());

    Restart("[Config]\nPingPeriod=2\nPingTimeOut=1\nLaunchAsMinimized=1\n");
    EXPECT_TRUE(form_->Minimized()) << "not a first run: the settings are there";
    EXPECT_FALSE(form_->MapView()->AnimationEnabled()) << "started minimised";
    form_->ShowAppMainForm();
    EXPECT_TRUE(form_->MapView()->AnimationEnabled());
}

// A service check that hangs until its time-out is running when the program
// closes: the close neither sits out the check nor stops serving the window.
TEST_F(MainWindow, CloseDoesNotSitOutAHangingCheck)
{
    // A port whose accept queue is full: a connect to it hangs (its SYN is dropped).
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 2; ++i) {
        fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        ::connect(fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    TDevice* web = Device(QStringLiteral("Web server"));
    ASSERT_NE(web, nullptr);
    web->Port = ntohs(address.sin_port);
    Config().PingTimeOut = 3;
    core_->ApplySettings();

    TMonitor& monitor = core_->Monitor();
    test::WaitUntil([&] { return monitor.PingCount() == 0; });
    monitor.PingNow();
    ASSERT_GT(monitor.PingCount(), 0);
    test::ProcessEventsFor(500); // the check is inside its connect

    ASSERT_GT(monitor.PingCount(), 0) << "the check is still running";
    QElapsedTimer clock;
    clock.start();
    form_->Exit();
    EXPECT_TRUE(form_->Closing());
    EXPECT_LT(clock.elapsed(), 2000) << "the check's time-out is 3 s";
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
}

// A map whose one device opens the map at subUrl, and the map it links to.
bool WriteLinkingMap(const QString& path, const QString& subUrl)
{
    return test::WriteFile(path, "[Device0]\n Name=Branch\n Left=20\n Top=20\n Group=31\n ID=0\n Address=127.0.0.1\n MapFile="
                                     + subUrl.toUtf8() + "\n");
}
bool WriteSubMap(const test::FtpServer& server)
{
    return test::WriteFile(server.Root() + QStringLiteral("Sub.map"),
                           "[Device0]\n Name=Sub device\n Left=20\n Top=20\n Group=0\n ID=0\n Address=127.0.0.1\n");
}
// Once the linked map's server answers: the linking map replaces `before`
// on the screen and its "Branch" device opens the linked map's file.
void ExpectLinkingMapShown(const TMap* before, const QString& subUrl)
{
    ASSERT_TRUE(test::WaitUntil([&] { return CurrentMap() != before; }, 30000));
    ASSERT_EQ(CurrentMap()->Devices.Count(), 1);
    EXPECT_EQ(CurrentMap()->Devices.Get(0)->Name, QStringLiteral("Branch"));
    const TMap* sub = Maps().FindLoaded(subUrl);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(CurrentMap()->Devices.Get(0)->Map, sub);
    ASSERT_EQ(sub->Devices.Count(), 1);
    EXPECT_EQ(sub->Devices.Get(0)->Name, QStringLiteral("Sub device"));
}

// The longest the event loop went without serving a 20 ms timer while this
// lives: how long the window was held at a time.
class StallWatch {
public:
    StallWatch()
    {
        sinceTick_.start();
        QObject::connect(&ticker_, &QTimer::timeout,
                         [this] { longestMs_ = std::max(longestMs_, int(sinceTick_.restart())); });
        ticker_.start(20);
    }
    int LongestMs() const { return longestMs_; }

private:
    QTimer ticker_;
    QElapsedTimer sinceTick_;
    int longestMs_ = 0;
};

TEST_F(MainWindow, FtpMapIsReadWithoutHoldingTheWindow)
{
    test::FtpServer server;
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    QFile remote(server.Root() + QStringLiteral("Remote.map"));
    ASSERT_TRUE(remote.open(QIODevice::WriteOnly));
    remote.write("[Device0]\n Name=Remote device\n Left=20\n Top=20\n Group=0\n ID=0\n Address=127.0.0.1\n");
    remote.close();
    const QString url = server.Url(QStringLiteral("Remote.map"));

    TMap* demo = CurrentMap();
    server.Pause(); // the server does not answer for now
    QElapsedTimer clock;
    clock.start();
    form_->Load(url, false);
    EXPECT_LT(clock.elapsed(), 1000) << "the window does not wait for the server";
    EXPECT_EQ(CurrentMap(), demo);
    server.Resume();
    ASSERT_TRUE(test::WaitUntil([&] { return CurrentMap() != demo; }, 30000));
    ASSERT_EQ(CurrentMap()->Devices.Count(), 1);
    EXPECT_EQ(CurrentMap()->Devices.Get(0)->Name, QStringLiteral("Remote device"));
    EXPECT_EQ(form_->Tabs()->count(), 3);

    // A reload still under way when the program closes is dropped: the maps
    // are gone by the time it arrives.
    server.Pause();
    form_->Load(url, true);
    form_->Exit();
    EXPECT_TRUE(form_->Closing());
    server.Resume();
    form_.reset();
}

// An FTP map that links to a map on another FTP server: that one is read
// ahead on a worker as well, and the window is served while it is awaited.
TEST_F(MainWindow, LinkedFtpMapsAreReadAheadOffTheWindow)
{
    test::FtpServer top, linked;
    QString reason;
    ASSERT_TRUE(top.Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(linked.Start(&reason)) << reason.toStdString();
    const QString subUrl = linked.Url(QStringLiteral("Sub.map"));
    ASSERT_TRUE(WriteLinkingMap(top.Root() + QStringLiteral("Top.map"), subUrl));
    ASSERT_TRUE(WriteSubMap(linked));

    TMap* demo = CurrentMap();
    linked.Pause(); // the linked map's server does not answer for now
    StallWatch stalls;
    form_->Load(top.Url(QStringLiteral("Top.map")), false);
    test::ProcessEventsFor(2000); // the top map arrives; the linked one is awaited
    EXPECT_LT(stalls.LongestMs(), 1000) << "the window was held while the linked map was read";
    EXPECT_EQ(CurrentMap(), demo) << "shown with its linked maps";

    linked.Resume();
    ExpectLinkingMapShown(demo, subUrl);
}

// A local map that links to a map on an FTP server that does not answer yet:
// opening it does not hold the window; it is shown with the linked map.
TEST_F(MainWindow, FtpMapsLinkedFromALocalMapAreReadAheadOffTheWindow)
{
    test::FtpServer linked;
    QString reason;
    ASSERT_TRUE(linked.Start(&reason)) << reason.toStdString();
    const QString subUrl = linked.Url(QStringLiteral("Sub.map"));
    ASSERT_TRUE(WriteSubMap(linked));
    ASSERT_TRUE(WriteLinkingMap(test::Home() + QStringLiteral("Maps/Local.map"), subUrl));

    TMap* demo = CurrentMap();
    linked.Pause();
    StallWatch stalls;
    form_->Load(test::Home() + QStringLiteral("Maps/Local.map"), false);
    test::ProcessEventsFor(1500);
    EXPECT_LT(stalls.LongestMs(), 1000) << "the window was held while the linked map was read";
    EXPECT_EQ(CurrentMap(), demo) << "shown with its linked maps";

    linked.Resume();
    ExpectLinkingMapShown(demo, subUrl);
}

// The map opened at start lives on an FTP server that does not answer yet,
// and links to a map on another: the window comes up at once with the map's
// tab, is served meanwhile, and shows the maps when they have arrived.
TEST_F(MainWindow, FtpStartMapIsReadWithoutHoldingTheWindow)
{
    test::FtpServer top, linked;
    QString reason;
    ASSERT_TRUE(top.Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(linked.Start(&reason)) << reason.toStdString();
    const QString topUrl = top.Url(QStringLiteral("Top.map"));
    const QString subUrl = linked.Url(QStringLiteral("Sub.map"));
    ASSERT_TRUE(WriteLinkingMap(top.Root() + QStringLiteral("Top.map"), subUrl));
    ASSERT_TRUE(WriteSubMap(linked));

    top.Pause();
    linked.Pause();
    StallWatch stalls;
    QElapsedTimer clock;
    clock.start();
    Restart("[Config]\nPingPeriod=2\nPingTimeOut=1\nMinimizeOnClose=0\nMapFile=" + topUrl.toUtf8() + "\n",
            TAppCore::RemoteMaps::ReadLater);
    EXPECT_LT(clock.elapsed(), 1000) << "the start does not wait for the server";
    ASSERT_NE(CurrentMap(), nullptr);
    EXPECT_EQ(CurrentMap()->LowerName, AbsoluteFileName(topUrl).toLower());
    EXPECT_EQ(CurrentMap()->Devices.Count(), 0) << "not read yet";
    EXPECT_EQ(form_->Tabs()->count(), 1);

    test::ProcessEventsFor(1000);
    top.Resume(); // the top map arrives; the linked one is awaited
    test::ProcessEventsFor(1500);
    EXPECT_LT(stalls.LongestMs(), 1000) << "the window was held while the maps were read";
    EXPECT_EQ(CurrentMap()->Devices.Count(), 0) << "shown with its linked maps";

    linked.Resume();
    ASSERT_TRUE(test::WaitUntil([&] { return CurrentMap() && CurrentMap()->Devices.Count() == 1; }, 30000));
    EXPECT_EQ(CurrentMap()->Devices.Get(0)->Name, QStringLiteral("Branch"));
    const TMap* sub = Maps().FindLoaded(subUrl);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(CurrentMap()->Devices.Get(0)->Map, sub);
    EXPECT_EQ(sub->Devices.Count(), 1);
}

// The map opened at start is local and links to a map on a stalled FTP
// server, directly and through another local map: the window comes up at
// once on the local map, is served meanwhile, and links the FTP maps in
// when they arrive.
TEST_F(MainWindow, FtpMapsLinkedFromALocalStartMapAreReadOffTheWindow)
{
    test::FtpServer server;
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    const QString subUrl = server.Url(QStringLiteral("Sub.map"));
    const QString deepUrl = server.Url(QStringLiteral("Deep.map"));
    ASSERT_TRUE(WriteSubMap(server));
    ASSERT_TRUE(test::WriteFile(server.Root() + QStringLiteral("Deep.map"),
                                "[Device0]\n Name=Deep device\n Left=20\n Top=20\n Group=0\n ID=0\n Address=127.0.0.1\n"));
    ASSERT_TRUE(test::WriteFile(test::Home() + QStringLiteral("Maps/Start.map"),
                                "[Device0]\n Name=Branch\n Left=20\n Top=20\n Group=31\n ID=0\n Address=127.0.0.1\n MapFile="
                                    + subUrl.toUtf8()
                                    + "\n[Device1]\n Name=Middle\n Left=90\n Top=20\n Group=31\n ID=1\n Address=127.0.0.1\n"
                                      " MapFile=Maps\\Mid.map\n"));
    ASSERT_TRUE(WriteLinkingMap(test::Home() + QStringLiteral("Maps/Mid.map"), deepUrl));

    server.Pause();
    StallWatch stalls;
    QElapsedTimer clock;
    clock.start();
    Restart("[Config]\nPingPeriod=2\nPingTimeOut=1\nMinimizeOnClose=0\nMapFile=Maps\\Start.map\n",
            TAppCore::RemoteMaps::ReadLater);
    EXPECT_LT(clock.elapsed(), 1000) << "the start does not wait for the server";
    ASSERT_NE(CurrentMap(), nullptr);
    ASSERT_EQ(CurrentMap()->Devices.Count(), 2) << "the local map is shown at once";
    EXPECT_EQ(Device(QStringLiteral("Branch"))->Map, nullptr) << "not read yet";
    test::ProcessEventsFor(1500);
    EXPECT_LT(stalls.LongestMs(), 1000) << "the window was held while the linked maps were read";

    server.Resume();
    const TMap* mid = Maps().FindLoaded(QStringLiteral("Maps\\Mid.map"));
    ASSERT_NE(mid, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return Device(QStringLiteral("Branch"))->Map && mid->Devices.Get(0)->Map; }, 30000));
    const TMap* sub = Maps().FindLoaded(subUrl);
    const TMap* deep = Maps().FindLoaded(deepUrl);
    ASSERT_TRUE(sub && deep);
    EXPECT_EQ(Device(QStringLiteral("Branch"))->Map, sub);
    EXPECT_EQ(mid->Devices.Get(0)->Map, deep);
    ASSERT_EQ(deep->Devices.Count(), 1);
    EXPECT_EQ(deep->Devices.Get(0)->Name, QStringLiteral("Deep device"));
    EXPECT_EQ(CurrentMap()->LowerName, AbsoluteFileName(QStringLiteral("Maps\\Start.map")).toLower());
}

// The FTP map at url is read and shown; it is renamed ("changed") after.
TMap* ShowFtpMap(TTamrixMainForm& form, const QString& url)
{
    form.Load(url, false);
    const QString lower = AbsoluteFileName(url).toLower();
    if (!test::WaitUntil([&] { return CurrentMap()->LowerName == lower && CurrentMap()->Devices.Count() == 1; }, 30000))
        return nullptr;
    return CurrentMap();
}
void Rename(TMap& map, const QString& name)
{
    map.Devices.Get(0)->Name = name;
    OnChanged(map);
}

// A map on an FTP server is written on a worker: the window is served while
// the server is stalled, the map counts as saved once the file is written,
// and the close waits for a write still under way.
TEST_F(MainWindow, FtpMapIsSavedWithoutHoldingTheWindow)
{
    test::FtpServer server;
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(WriteSubMap(server));
    const QString file = server.Root() + QStringLiteral("Sub.map");
    TMap* map = ShowFtpMap(*form_, server.Url(QStringLiteral("Sub.map")));
    ASSERT_NE(map, nullptr);
    Rename(*map, QStringLiteral("Renamed device"));

    server.Pause();
    StallWatch stalls;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(form_->Save());
    EXPECT_LT(clock.elapsed(), 1000) << "the window does not wait for the server";
    test::ProcessEventsFor(1500);
    EXPECT_LT(stalls.LongestMs(), 1000) << "the window was held while the map was written";
    EXPECT_TRUE(NeedSave(*map)) << "not written yet";
    server.Resume();
    ASSERT_TRUE(test::WaitUntil([&] { return !NeedSave(*map); }, 30000));
    EXPECT_TRUE(test::ReadFile(file).contains("Renamed device"));

    // Changed again while being written: the later change stays unsaved.
    Rename(*map, QStringLiteral("Second device"));
    server.Pause();
    EXPECT_TRUE(form_->Save());
    Rename(*map, QStringLiteral("Third device"));
    server.Resume();
    ASSERT_TRUE(test::WaitUntil([&] { return test::ReadFile(file).contains("Second device"); }, 30000));
    test::ProcessEventsFor(300);
    EXPECT_TRUE(NeedSave(*map));

    // "Yes" to the close question while the server is stalled: the close
    // waits for the write, serving events, and ends once it is done.
    Rename(*map, QStringLiteral("Closing device"));
    server.Pause();
    QTimer::singleShot(1500, [&] { server.Resume(); });
    questions_.Answer(Answer::Yes);
    form_->Exit();
    EXPECT_TRUE(form_->Closing());
    EXPECT_TRUE(test::ReadFile(file).contains("Closing device"));
    EXPECT_TRUE(questions_.Messages.isEmpty());
}

// The session ends (SIGTERM) while the close waits for an FTP write: the
// program ends instead of waiting on.
TEST_F(MainWindow, SessionEndWhileTheCloseWaitsForAnFtpSave)
{
    test::FtpServer server;
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(WriteSubMap(server));
    TMap* map = ShowFtpMap(*form_, server.Url(QStringLiteral("Sub.map")));
    ASSERT_NE(map, nullptr);
    Rename(*map, QStringLiteral("Renamed device"));

    server.Pause();
    QTimer::singleShot(500, [&] { form_->EndSession(false); });
    QTimer::singleShot(1000, [&] { server.Resume(); });
    questions_.Answer(Answer::Yes);
    QElapsedTimer clock;
    clock.start();
    form_->Exit();
    EXPECT_TRUE(form_->Closing());
    EXPECT_LT(clock.elapsed(), 20000);
}

// A server that refuses the upload: the error is shown once, without the
// password; the map keeps its changes, and a close that saved it is called off.
TEST_F(MainWindow, RefusedFtpSaveKeepsTheChangesAndTheProgram)
{
    test::FtpServer server;
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(WriteSubMap(server));
    TMap* map = ShowFtpMap(*form_, server.Url(QStringLiteral("Sub.map")));
    ASSERT_NE(map, nullptr);
    Rename(*map, QStringLiteral("Renamed device"));
    // A folder takes the file's place: the server cannot write it.
    ASSERT_TRUE(QFile::remove(server.Root() + QStringLiteral("Sub.map")));
    ASSERT_TRUE(test::WriteFile(server.Root() + QStringLiteral("Sub.map/inside"), "x"));

    EXPECT_TRUE(form_->Save());
    ASSERT_TRUE(test::WaitUntil([&] { return !questions_.Messages.isEmpty(); }, 30000));
    test::ProcessEventsFor(200);
    ASSERT_EQ(questions_.Messages.size(), 1);
    EXPECT_TRUE(questions_.Messages[0].startsWith(QStringLiteral("Unable to write file"))) << questions_.Messages[0].toStdString();
    EXPECT_FALSE(questions_.Messages[0].contains(server.Password()));
    ASSERT_TRUE(Maps().Contains(map));
    EXPECT_TRUE(NeedSave(*map));

    questions_.Answer(Answer::Yes);
    form_->Exit();
    EXPECT_FALSE(form_->Closing());
    EXPECT_FALSE(form_->ExitRequested());
    EXPECT_EQ(questions_.Messages.size(), 2);
    ASSERT_TRUE(Maps().Contains(map));
    EXPECT_TRUE(NeedSave(*map));
    EXPECT_TRUE(form_->isEnabled());
}

TEST_F(MainWindow, ChannelRequests)
{
    form_->MinimizeMainForm();
    EXPECT_EQ(form_->HandleChannel({RestoreMessage, 0, {}}).Result, 1);
    EXPECT_FALSE(form_->Minimized());

    const QString servers = test::Home() + QStringLiteral("Maps/Demo Servers.map");
    EXPECT_EQ(form_->HandleChannel({OpenFileMessage, 0, servers}).Result, 1);
    EXPECT_EQ(CurrentMap()->FileName, QStringLiteral("Maps\\Demo Servers.map"));

    // The close request runs the exit once, however often it comes.
    EXPECT_EQ(form_->HandleChannel({CloseRequestMessage, 0, {}}).Result, 1);
    EXPECT_EQ(form_->HandleChannel({CloseRequestMessage, 0, {}}).Result, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return form_->Closing(); }, 5000));
}

TEST_F(MainWindow, ClearCacheCommandEmptiesTheAddressCache)
{
    ASSERT_TRUE(AddressCache().Initialized()) << "the core starts the cache";
    AddressCache().Add(QStringLiteral("printer.office"), 0x0100007Fu);
    ASSERT_EQ(AddressCache().Get(QStringLiteral("printer.office")), QStringLiteral("127.0.0.1"));
    auto* clear = form_->findChild<QAction*>(QStringLiteral("actClearCache"));
    ASSERT_NE(clear, nullptr);
    auto* menu = form_->findChild<QMenu*>(QStringLiteral("menuMonitoring"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(clear));
    EXPECT_EQ(clear->text(), QStringLiteral("&Clear Cache"));
    clear->trigger();
    EXPECT_EQ(AddressCache().Count(), 0);
    EXPECT_EQ(AddressCache().Get(QStringLiteral("printer.office")), QStringLiteral("printer.office"));
    ASSERT_EQ(questions_.Messages, QStringList{QStringLiteral("Cache is cleared.")});
    EXPECT_EQ(questions_.Kinds.front(), MessageKind::Information);
}

TEST_F(MainWindow, DocumentCommands)
{
    TMap* demo = CurrentMap();
    form_->NewProject();
    EXPECT_NE(CurrentMap(), demo);
    EXPECT_FALSE(CurrentMap()->HasFile);
    EXPECT_EQ(form_->Tabs()->count(), 3);
    form_->CloseMap(); // the new map leaves; another open map is shown
    EXPECT_EQ(form_->Tabs()->count(), 2);
    EXPECT_TRUE(CurrentMap()->HasFile);
    form_->CloseAllMaps();
    EXPECT_EQ(form_->Tabs()->count(), 1);
    EXPECT_FALSE(CurrentMap()->HasFile);
    form_->Load(test::Home() + QStringLiteral("Maps/Demo.map"), false);
    EXPECT_EQ(CurrentMap(), demo) << "the loaded map comes back to its tab";
    EXPECT_EQ(form_->Tabs()->count(), 2);
    EXPECT_TRUE(questions_.Questions.isEmpty());
}

TEST_F(MainWindow, UpOneMapOnlyWithAPreviousMap)
{
    QAction* back = form_->findChild<QAction*>(QStringLiteral("actBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isEnabled()) << "nothing to go back to on a fresh start";

    // A start that remembers the map it came from.
    Restart("[Config]\nPingPeriod=2\nPingTimeOut=1\nMinimizeOnClose=0\n"
            "MapFile=Maps\\Demo.map\nPrevMapFile=Maps\\Demo Servers.map\n");
    back = form_->findChild<QAction*>(QStringLiteral("actBack"));
    ASSERT_TRUE(back->isEnabled());
    back->trigger();
    EXPECT_EQ(CurrentMap()->FileName, QStringLiteral("Maps\\Demo Servers.map"));
    EXPECT_FALSE(back->isEnabled());
}

TEST_F(MainWindow, ErrorIndicatorShowsWithTheFirstError)
{
    QWidget* indicator = form_->findChild<QWidget*>(QStringLiteral("gifError"));
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->isVisible());
    AddError(QStringLiteral("Something failed"));
    EXPECT_TRUE(indicator->isVisible());
}

} // namespace
