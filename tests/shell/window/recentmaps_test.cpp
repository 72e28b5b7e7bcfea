// Recent maps, the map opened at start and maps handed over through the
// local channel, with the real main window offscreen.

#include "tests/shell/window/programhome.h"
#include "tests/support/ftpserver.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "core/errorlist.h"
#include "core/filenames.h"
#include "map/maps.h"
#include "map/mapshistory.h"
#include "mapview/mapview.h"
#include "monitor/monitorcycle.h"
#include "shell/appcore.h"
#include "shell/window/mainform.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

using namespace corvix;

namespace {

QByteArray OneDeviceMap(const QByteArray& name)
{
    return "[Device0]\n Name=" + name + "\n Left=20\n Top=20\n Group=8\n ID=0\n Address=127.0.0.1\n";
}

class RecentMaps : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::CopyProgramFiles(test::Home())); }

    void TearDown() override
    {
        form_.reset();
        if (core_)
            core_->Release();
    }

    // Starts the program on the settings file as the window program does.
    void Start(const QByteArray& ini, TAppCore::RemoteMaps remoteMaps = TAppCore::RemoteMaps::ReadAtStart)
    {
        test::WriteHomeFile(QStringLiteral("Corvix.ini"), "[Config]\nPingPeriod=60\nPingTimeOut=1\nMinimizeOnClose=0\n" + ini);
        core_ = std::make_unique<TAppCore>();
        core_->Start({}, remoteMaps);
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(true);
    }

    // Exits and starts again on the settings just written.
    void Restart()
    {
        form_->Exit();
        ASSERT_TRUE(form_->Closing());
        form_.reset();
        core_.reset();
        ErrorList().TakeErrors();
        core_ = std::make_unique<TAppCore>();
        core_->Start({});
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(true);
    }

    QMenu* Reopen() const { return form_->findChild<QMenu*>(QStringLiteral("menuReopen")); }

    QStringList ReopenCaptions() const
    {
        QStringList captions;
        for (const QAction* action : Reopen()->actions())
            captions << action->text();
        return captions;
    }

    QByteArray Ini() const { return test::ReadFile(test::Home() + QStringLiteral("Corvix.ini")); }

    std::unique_ptr<TAppCore> core_;
    std::unique_ptr<TTamrixMainForm> form_;
};

TEST_F(RecentMaps, KeptToTenLiveFilesAfterLoadAndSave)
{
    // Eleven maps that exist and one that is gone, as an older run left them.
    QByteArray sections = "[Map0]\nFile=Maps\\Gone.map\n";
    for (int n = 1; n <= 11; ++n) {
        const QByteArray name = "R" + QByteArray::number(n);
        test::WriteHomeFile(QStringLiteral("Maps/%1.map").arg(QString::fromLatin1(name)), OneDeviceMap(name));
        sections += "[Map" + QByteArray::number(n) + "]\nFile=Maps\\" + name + ".map\n";
    }
    Start(sections);

    // The map shown at start leads; dead entries are gone; ten at most.
    QStringList captions = ReopenCaptions();
    ASSERT_EQ(captions.size(), TMapsHistory::MaxEntries);
    EXPECT_EQ(captions.first(), QStringLiteral("&0: Maps\\Demo.map"));
    EXPECT_FALSE(captions.join(u'|').contains(QStringLiteral("Gone.map")));
    for (const QAction* action : Reopen()->actions())
        EXPECT_EQ(action->statusTip(), QStringLiteral("Reopen a recently closed map"));
    // The Open button's drop-down lists the same.
    QStringList popup;
    for (const QAction* action : form_->findChild<QMenu*>(QStringLiteral("pmReopen"))->actions())
        popup << action->text();
    EXPECT_EQ(popup, captions);

    // A new map has no file: it is neither listed nor remembered.
    form_->NewProject();
    ASSERT_FALSE(CurrentMap()->HasFile);
    captions = ReopenCaptions();
    EXPECT_FALSE(captions.join(u'|').contains(QStringLiteral("Default.map")));

    // Saving it names it: it leads the list, whose length stays ten.
    ASSERT_TRUE(form_->SaveAsFile(test::Home() + QStringLiteral("Maps/Fresh.map")));
    captions = ReopenCaptions();
    ASSERT_EQ(captions.size(), TMapsHistory::MaxEntries);
    EXPECT_EQ(captions.first(), QStringLiteral("&0: Maps\\Fresh.map"));

    form_->Exit();
    ASSERT_TRUE(form_->Closing());
    const QByteArray ini = Ini();
    EXPECT_FALSE(ini.contains("Gone.map"));
    EXPECT_FALSE(ini.contains("Default.map"));
    EXPECT_TRUE(ini.contains("[Map9]"));
    EXPECT_FALSE(ini.contains("[Map10]"));
}

TEST_F(RecentMaps, ReopenReadsTheFileAgain)
{
    test::WriteHomeFile(QStringLiteral("Maps/Edited.map"), OneDeviceMap("Before"));
    Start({});
    form_->Load(test::Home() + QStringLiteral("Maps/Edited.map"), false);
    TMap* edited = CurrentMap();
    ASSERT_EQ(edited->Devices.Count(), 1);
    form_->Load(test::Home() + QStringLiteral("Maps/Demo.map"), false);

    // Changed on disk meanwhile (by another program, or an FTP colleague).
    test::WriteHomeFile(QStringLiteral("Maps/Edited.map"), OneDeviceMap("After"));
    QAction* item = nullptr;
    for (QAction* action : Reopen()->actions())
        if (action->text().endsWith(QStringLiteral("Edited.map")))
            item = action;
    ASSERT_NE(item, nullptr) << ReopenCaptions().join(u'|').toStdString();
    item->trigger();
    EXPECT_EQ(CurrentMap(), edited);
    ASSERT_EQ(edited->Devices.Count(), 1);
    EXPECT_EQ(edited->Devices[0]->Name, QStringLiteral("After"));
}

TEST_F(RecentMaps, UnsavedMapIsNotTheMapOfTheNextStart)
{
    Start({});
    form_->NewProject(); // Ctrl+N, then the window is closed
    Restart();
    EXPECT_TRUE(Ini().contains("MapFile=Maps\\Demo.map")) << Ini().toStdString();
    ASSERT_NE(CurrentMap(), nullptr);
    EXPECT_EQ(CurrentMap()->FileName, QStringLiteral("Maps\\Demo.map"));
    EXPECT_EQ(form_->Tabs()->count(), 2) << "the demo map and its linked map";
    EXPECT_TRUE(ErrorList().Entries().isEmpty()) << ErrorList().Entries().join(u'|').toStdString();
    EXPECT_EQ(ReopenCaptions().first(), QStringLiteral("&0: Maps\\Demo.map"));
}

TEST_F(RecentMaps, MissingRememberedMapIsReportedOnceAndTheDefaultOpens)
{
    Start("MapFile=Maps\\Gone.map\n[Map0]\nFile=Maps\\Gone.map\n");
    ASSERT_EQ(ErrorList().Entries().size(), 1) << ErrorList().Entries().join(u'|').toStdString();
    EXPECT_TRUE(ErrorList().Entries().first().contains(QStringLiteral("Gone.map")));
    ASSERT_NE(CurrentMap(), nullptr);
    EXPECT_EQ(CurrentMap()->FileName, QStringLiteral("Maps\\Demo.map"));
    EXPECT_EQ(form_->Tabs()->count(), 2);
    EXPECT_EQ(ReopenCaptions(), QStringList{QStringLiteral("&0: Maps\\Demo.map")});

    form_->Exit();
    ASSERT_TRUE(form_->Closing());
    EXPECT_FALSE(Ini().contains("Gone.map")) << Ini().toStdString();
}

// A start map on an FTP server that cannot be read (a refused login, a
// server gone) is reported once; the window shows what a fresh start shows,
// and the FTP map stays in the recent maps for when its server is back.
TEST_F(RecentMaps, UnreadableFtpStartMapIsReportedOnceAndTheDefaultOpens)
{
    test::FtpServer server, gone;
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(gone.Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(test::WriteFile(server.Root() + QStringLiteral("Top.map"), OneDeviceMap("Top")));
    QString refused = server.Url(QStringLiteral("Top.map"));
    refused.replace(server.Password(), QStringLiteral("wrong-Pw"));
    const QString goneUrl = gone.Url(QStringLiteral("Top.map"));
    gone.Stop();

    for (const QString& url : {refused, goneUrl}) {
        SCOPED_TRACE(url.toStdString());
        ErrorList().TakeErrors();
        form_.reset();
        if (core_)
            core_->Release();
        Start("MapFile=" + url.toUtf8() + "\n", TAppCore::RemoteMaps::ReadLater);
        ASSERT_TRUE(test::WaitUntil([] { return CurrentMap() && !IsFtpName(CurrentMap()->FileName); }, 30000));
        test::ProcessEventsFor(200);
        EXPECT_EQ(CurrentMap()->FileName, QStringLiteral("Maps\\Demo.map"));
        EXPECT_EQ(form_->Tabs()->count(), 2) << "the demo map and its linked map";
        EXPECT_EQ(Maps().FindLoaded(url), nullptr) << "no empty map under the dead name";
        ASSERT_EQ(ErrorList().Entries().size(), 1) << ErrorList().Entries().join(u'|').toStdString();
        EXPECT_TRUE(ErrorList().Entries().first().contains(QStringLiteral("Top.map")));
        EXPECT_FALSE(ErrorList().Entries().first().contains(QStringLiteral("wrong-Pw")));
        EXPECT_GE(MapsHistory().FindByFileName(url), 0) << "kept in the recent maps";
    }
    form_->Exit();
    ASSERT_TRUE(form_->Closing());
    EXPECT_TRUE(Ini().contains("MapFile=Maps\\Demo.map")) << Ini().toStdString();

    // The user showed another map while the server hung: that map stays shown.
    test::FtpServer hung;
    ASSERT_TRUE(hung.Start(&reason)) << reason.toStdString();
    const QString hungUrl = hung.Url(QStringLiteral("Top.map"));
    test::WriteHomeFile(QStringLiteral("Maps/Other.map"), OneDeviceMap("Other"));
    hung.Pause();
    form_.reset();
    core_->Release();
    Start("MapFile=" + hungUrl.toUtf8() + "\n", TAppCore::RemoteMaps::ReadLater);
    ErrorList().TakeErrors(); // those of the run before
    form_->Load(test::Home() + QStringLiteral("Maps/Other.map"), false);
    hung.Stop();
    ASSERT_TRUE(test::WaitUntil([&] { return !Maps().FindLoaded(hungUrl); }, 30000));
    EXPECT_EQ(CurrentMap()->FileName, QStringLiteral("Maps\\Other.map"));
    EXPECT_EQ(ErrorList().Entries().size(), 1);
}

TEST_F(RecentMaps, UnreadableMapFromTheChannelIsRefused)
{
    Start({});
    TMap* demo = CurrentMap();
    const int loaded = Maps().Count();
    const QString gone = test::Home() + QStringLiteral("Maps/Gone.map");
    EXPECT_EQ(form_->HandleChannel({OpenFileMessage, 0, gone}).Result, 0);
    EXPECT_EQ(CurrentMap(), demo) << "the shown map stays (and with it its checks)";
    EXPECT_EQ(Maps().Count(), loaded);
    EXPECT_EQ(form_->Tabs()->count(), 2);
    ASSERT_EQ(ErrorList().Entries().size(), 1);
    EXPECT_TRUE(ErrorList().Entries().first().contains(QStringLiteral("Gone.map")));

    // A readable one is taken.
    test::WriteHomeFile(QStringLiteral("Maps/Handed.map"), OneDeviceMap("Handed"));
    EXPECT_EQ(form_->HandleChannel({OpenFileMessage, 0, test::Home() + QStringLiteral("Maps/Handed.map")}).Result, 1);
    EXPECT_EQ(CurrentMap()->FileName, QStringLiteral("Maps\\Handed.map"));

    form_->Exit();
    ASSERT_TRUE(form_->Closing());
    EXPECT_FALSE(Ini().contains("Gone.map")) << Ini().toStdString();
    EXPECT_TRUE(Ini().contains("MapFile=Maps\\Handed.map"));
}

TEST_F(RecentMaps, ScrollPositionOfTheShownMapIsKeptAtClose)
{
    Start({});
    form_->resize(260, 200); // smaller than the demo map: it scrolls
    ASSERT_TRUE(test::WaitUntil([&] {
        form_->MapView()->SetScrollPosition(QPoint(40, 30));
        return form_->MapView()->ScrollPosition() == QPoint(40, 30);
    }, 5000));
    form_->Exit();
    ASSERT_TRUE(form_->Closing());
    const QByteArray ini = Ini();
    EXPECT_TRUE(ini.mid(ini.indexOf("[Map0]"), 60).contains("Pos=40,30")) << ini.toStdString();
}

} // namespace
