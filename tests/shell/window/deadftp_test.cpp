// FTP servers killed (SIGKILL) in the middle of a transfer while the main
// window reads or writes a map there: the window keeps serving events, the
// fault is reported once, no map is lost or half written, and the checks of
// the other devices keep their schedule.

#include "tests/shell/window/programhome.h"
#include "tests/support/ftpserver.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "core/errorlist.h"
#include "core/filenames.h"
#include "map/maps.h"
#include "map/undo.h"
#include "monitor/monitorcycle.h"
#include "shell/appcore.h"
#include "shell/window/mainform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace corvix;

namespace {

// A map of `devices` devices named "<prefix> <n>", pinged at the address
// (none: the device is drawn, not checked).
QByteArray MapText(int devices, const QString& prefix, const QString& address = {})
{
    QByteArray text;
    for (int i = 0; i < devices; ++i)
        text += QStringLiteral("[Device%1]\n Name=%2 %1\n Left=%3\n Top=%4\n Group=2\n ID=%1\n Address=%5\n")
                    .arg(i)
                    .arg(prefix)
                    .arg(20 + i % 40 * 30)
                    .arg(20 + i / 40 * 30)
                    .arg(address)
                    .toUtf8();
    return text;
}

// Records when each monitoring cycle ends and how long the window's event
// loop was held at most.
class Watch : public IMonitorObserver {
public:
    explicit Watch(TMonitor& monitor) : monitor_(monitor)
    {
        clock_.start();
        monitor_.AddObserver(this);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            longestGapMs_ = std::max(longestGapMs_, clock_.elapsed() - lastTickMs_);
            lastTickMs_ = clock_.elapsed();
        });
        ticker_.start(20);
    }
    ~Watch() override { monitor_.RemoveObserver(this); }
    void CycleCompleted(qint64) override { cyclesMs_.push_back(clock_.elapsed()); }

    qint64 LongestEventGapMs() const { return longestGapMs_; }
    int Cycles() const { return int(cyclesMs_.size()); }
    // The longest time without a completed cycle, up to now.
    qint64 LongestCycleGapMs() const
    {
        qint64 longest = 0, last = 0;
        for (const qint64 at : cyclesMs_) {
            longest = std::max(longest, at - last);
            last = at;
        }
        return std::max(longest, clock_.elapsed() - last);
    }

private:
    TMonitor& monitor_;
    QElapsedTimer clock_;
    QTimer ticker_;
    qint64 lastTickMs_ = 0;
    qint64 longestGapMs_ = 0;
    std::vector<qint64> cyclesMs_;
};

// The windowed program on a local map of two devices checked every second
// (real time), beside an FTP server that is killed in the middle of a
// transfer.
class DeadFtpServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::CopyProgramFiles(test::Home()));
        test::WriteHomeFile(QStringLiteral("Maps/Local.map"), MapText(2, QStringLiteral("Local"), QStringLiteral("127.0.0.1")));
        test::WriteHomeFile(QStringLiteral("Corvix.ini"), "[Config]\nPingPeriod=1\nPingTimeOut=1\nEcomonyPingMode=0\n"
                                                          "MinimizeOnClose=0\nMapFile=Maps\\Local.map\n");
    }
    void StartProgram()
    {
        core_ = std::make_unique<TAppCore>();
        core_->Start({});
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(false);
        ErrorList().TakeErrors();
    }
    void TearDown() override
    {
        form_.reset();
        if (core_)
            core_->Release();
    }

    // Opens the FTP map and waits until it is shown with its devices.
    TMap* Show(const QString& url, int devices)
    {
        form_->Load(url, false);
        const QString lower = AbsoluteFileName(url).toLower();
        if (!test::WaitUntil([&] { return CurrentMap()->LowerName == lower && CurrentMap()->Devices.Count() == devices; },
                             30000))
            return nullptr;
        return CurrentMap();
    }

    // Kills the server once its transfer of `command` ("RETR" or "STOR") has
    // run for a while.
    static bool KillDuring(test::FtpServer& server, const QByteArray& command)
    {
        if (!test::WaitUntil([&] { return server.Output().contains(QByteArray(command + ' ')); }, 20000))
            return false;
        test::ProcessEventsFor(500);
        server.Stop();
        return true;
    }

    static QStringList ErrorsNaming(const QString& part)
    {
        QStringList found;
        for (const QString& entry : ErrorList().Entries())
            if (entry.contains(part))
                found << entry;
        return found;
    }

    std::unique_ptr<TAppCore> core_;
    std::unique_ptr<TTamrixMainForm> form_;
    test::ScriptedQuestions questions_;
};

} // namespace

// The map is read again (the recent maps, a map handed over by another
// program) and the server dies half way: the open map stays as it was.
TEST_F(DeadFtpServer, ReadCutOffKeepsTheOpenMap)
{
    test::FtpServer server;
    server.SetDownloadLimit(60000);
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(test::WriteFile(server.Root() + QStringLiteral("Big.map"), MapText(10, QStringLiteral("First"))));
    StartProgram();
    const QString url = server.Url(QStringLiteral("Big.map"));
    TMap* map = Show(url, 10);
    ASSERT_NE(map, nullptr);
    // The server's copy has grown: reading it takes some seconds now.
    ASSERT_TRUE(test::WriteFile(server.Root() + QStringLiteral("Big.map"), MapText(4000, QStringLiteral("Second"))));

    Watch watch(core_->Monitor());
    form_->Load(url, true);
    ASSERT_TRUE(KillDuring(server, "RETR"));
    ASSERT_TRUE(test::WaitUntil([&] { return !ErrorsNaming(QStringLiteral("Big.map")).isEmpty(); }, 20000));
    test::ProcessEventsFor(2000);

    const QStringList errors = ErrorsNaming(QStringLiteral("Big.map"));
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(errors.join(u'\n').contains(server.Password()));
    EXPECT_TRUE(questions_.Messages.isEmpty()) << questions_.Messages.join(u'\n').toStdString();
    ASSERT_TRUE(Maps().Contains(map));
    EXPECT_EQ(CurrentMap(), map);
    ASSERT_EQ(map->Devices.Count(), 10) << "the open map is neither emptied nor half read";
    EXPECT_EQ(map->Devices.Get(0)->Name, QStringLiteral("First 0"));
    EXPECT_LT(watch.LongestEventGapMs(), 1000) << "the window was held";
    EXPECT_GE(watch.Cycles(), 2);
    EXPECT_LT(watch.LongestCycleGapMs(), 3500) << "monitoring fell behind its one-second period";
}

// Saving a map to its FTP server, which dies half way through the upload:
// one message naming the file, the map keeps its changes, and the server's
// copy is the old one, whole.
TEST_F(DeadFtpServer, WriteCutOffKeepsTheChangesAndTheServersCopy)
{
    test::FtpServer server;
    server.SetUploadLimit(40000);
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    const QString file = server.Root() + QStringLiteral("Big.map");
    ASSERT_TRUE(test::WriteFile(file, MapText(4000, QStringLiteral("Old"))));
    const QByteArray old = test::ReadFile(file);
    StartProgram();
    TMap* map = Show(server.Url(QStringLiteral("Big.map")), 4000);
    ASSERT_NE(map, nullptr);
    map->Devices.Get(0)->Name = QStringLiteral("Changed");
    OnChanged(*map);

    Watch watch(core_->Monitor());
    EXPECT_TRUE(form_->Save());
    ASSERT_TRUE(KillDuring(server, "STOR"));
    ASSERT_TRUE(test::WaitUntil([&] { return !questions_.Messages.isEmpty(); }, 20000));
    test::ProcessEventsFor(2000);

    ASSERT_EQ(questions_.Messages.size(), 1) << questions_.Messages.join(u'\n').toStdString();
    EXPECT_TRUE(questions_.Messages[0].startsWith(QStringLiteral("Unable to write file"))) << questions_.Messages[0].toStdString();
    EXPECT_TRUE(questions_.Messages[0].contains(QStringLiteral("Big.map")));
    EXPECT_FALSE(questions_.Messages[0].contains(server.Password()));
    EXPECT_TRUE(ErrorsNaming(QStringLiteral("Big.map")).isEmpty()) << "reported once, as a message";
    ASSERT_TRUE(Maps().Contains(map));
    EXPECT_TRUE(NeedSave(*map));
    EXPECT_EQ(map->Devices.Get(0)->Name, QStringLiteral("Changed"));
    EXPECT_EQ(test::ReadFile(file), old) << "the server's map is whole and old";
    EXPECT_LT(watch.LongestEventGapMs(), 1000) << "the window was held";
    EXPECT_GE(watch.Cycles(), 2);
    EXPECT_LT(watch.LongestCycleGapMs(), 3500) << "monitoring fell behind its one-second period";
}
