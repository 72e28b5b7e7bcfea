// The verdict history as the program keeps it: the real service records
// every device of every loaded map across a restart; through TAppCore the
// retention purge at start and a damaged or vanished History.db.

#include "core/errorlist.h"
#include "map/device.h"
#include "map/maps.h"
#include "monitor/historyquery.h"
#include "monitor/historyrecorder.h"
#include "monitor/historystore.h"
#include "monitor/monitorcycle.h"
#include "shell/appcore.h"
#include "tests/shell/serviceprocess.h"
#include "tests/support/appcorefixture.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvix;
using test::WaitUntil;

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Test.map: a pinged server on 127.0.0.1 and a device that opens Other.map,
// whose only device is a pinged server on 127.0.0.2.
void WriteTwoMaps(const QString& home)
{
    ASSERT_TRUE(test::WriteFile(home + QStringLiteral("Maps/Test.map"),
                                "[Device0]\n Name=Near server\n Left=20\n Top=20\n Group=2\n ID=0\n Address=127.0.0.1\n"
                                "[Device1]\n Name=Door\n Left=120\n Top=20\n Group=3\n ID=1\n"
                                " MapFile=Maps\\Other.map\n"));
    ASSERT_TRUE(test::WriteFile(home + QStringLiteral("Maps/Other.map"),
                                "[Device0]\n Name=Far server\n Left=20\n Top=20\n Group=2\n ID=7\n"
                                " Address=127.0.0.2\n"));
}

QByteArray Settings(const QByteArray& extra = {})
{
    return "[Config]\nPingPeriod=1\nPingTimeOut=1\nMapFile=Maps\\Test.map\n" + extra +
           "[Device0]\nID=2\nName=Server\nPollMode=2\n[Device1]\nID=3\nName=Network\nMapFile=1\n";
}

THistorySeries AllOf(const QString& home, const QString& map, int device)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return ReadHistory(home + QStringLiteral("History.db"), map, device, now - 40 * kDayMs, now + kDayMs);
}

} // namespace

// The service checks the linked map's device too (it is not the map shown),
// and what one run recorded is still there after the next.
TEST(HistoryService, RecordsEveryMapAcrossARestart)
{
    if (!test::IsRoot())
        GTEST_SKIP() << "the internal ping of 127.0.0.1 needs root here";
    QTemporaryDir home, runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString homePath = home.path() + u'/';
    WriteTwoMaps(homePath);
    ASSERT_TRUE(test::WriteFile(homePath + QStringLiteral("Corvix.ini"), Settings()));
    const QString near = QStringLiteral("Maps\\Test.map"), far = QStringLiteral("Maps\\Other.map");

    int first = 0;
    {
        test::Service service(home.path(), runtime.path());
        ASSERT_TRUE(service.Printed("Other.map: Far server (127.0.0.2) is up")) << service.Output().toStdString();
        ASSERT_EQ(service.Terminate(), 0) << service.Errors().toStdString();
        const THistorySeries series = AllOf(homePath, far, 7);
        first = series.Verdicts;
        EXPECT_GE(first, 1);
        EXPECT_EQ(series.UpVerdicts, series.Verdicts);
        EXPECT_GE(AllOf(homePath, near, 0).Verdicts, 1);
    }
    {
        test::Service service(home.path(), runtime.path());
        ASSERT_TRUE(service.Printed("Other.map: Far server (127.0.0.2) is up")) << service.Output().toStdString();
        ASSERT_EQ(service.Terminate(), 0) << service.Errors().toStdString();
    }
    const THistorySeries series = AllOf(homePath, far, 7);
    EXPECT_GT(series.Verdicts, first);
    EXPECT_DOUBLE_EQ(series.Availability(), 1.0);
    bool timed = false;
    for (const THistoryBucket& bucket : series.Buckets)
        timed = timed || bucket.RoundTripMs >= 0;
    EXPECT_TRUE(timed) << "an answered echo records its round-trip time";
}

class History : public test::AppCoreTest {
protected:
    void SetUp() override
    {
        AppCoreTest::SetUp();
        if (IsSkipped())
            return;
        WriteTwoMaps(test::Home());
    }
    void Start(const QByteArray& extra = {}) { StartCore(Settings(extra)); }
    // One whole cycle, its verdicts written.
    void Cycle()
    {
        TMonitor& monitor = core_->Monitor();
        monitor.PingNow();
        ASSERT_TRUE(WaitUntil([&] { return monitor.PingCount() == 0; }, 15000));
        ASSERT_TRUE(core_->History()->Store().Flush(10000));
    }
    QString File() const { return test::Home() + QStringLiteral("History.db"); }
    QStringList HistoryErrors()
    {
        WaitUntil([] { return !ErrorList().Entries().isEmpty(); }, 2000);
        return ErrorList().TakeErrors().filter(QStringLiteral("history database"));
    }

};

// Verdicts older than "HistoryDays" leave the database when the program starts.
TEST_F(History, RetentionPurgesOldVerdictsAtStart)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        THistoryStore store(File(), 365, {});
        for (const int age : {20, 11, 9, 1})
            store.Add({QStringLiteral("Maps\\Test.map"), 0, QStringLiteral("Near server"), QStringLiteral("127.0.0.1"),
                       now - age * kDayMs, true, 3, QStringLiteral("Received 32 bytes in 3 ms")});
    }
    ASSERT_EQ(AllOf(test::Home(), QStringLiteral("Maps\\Test.map"), 0).Verdicts, 4);
    Start("HistoryDays=10\n");
    core_->Release();
    EXPECT_EQ(AllOf(test::Home(), QStringLiteral("Maps\\Test.map"), 0).Verdicts, 2);
    EXPECT_TRUE(ErrorList().TakeErrors().isEmpty());
}

// A History.db that is no database is moved aside (kept for inspection) and a
// new one started, with one entry in the error list.
TEST_F(History, DamagedDatabaseIsMovedAsideAndRecreated)
{
    const QByteArray garbage(8192, 'x');
    ASSERT_TRUE(test::WriteFile(File(), garbage));
    Start();
    Cycle();
    Cycle();
    const QStringList errors = HistoryErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("moved to"))) << errors[0].toStdString();
    const QStringList aside = QDir(test::Home()).entryList({QStringLiteral("History.db.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::ReadFile(test::Home() + aside[0]), garbage);
    EXPECT_EQ(AllOf(test::Home(), QStringLiteral("Maps\\Other.map"), 7).Verdicts, 2);
}

// History.db deleted while the program runs: the next batch starts a new
// file instead of writing into the unlinked one, with one error-list entry.
TEST_F(History, DatabaseDeletedWhileRunningIsRecreated)
{
    Start();
    Cycle();
    ASSERT_TRUE(QFile::exists(File()));
    QFile::remove(File());
    QFile::remove(File() + QStringLiteral("-wal"));
    QFile::remove(File() + QStringLiteral("-shm"));
    Cycle();
    Cycle();
    const QStringList errors = HistoryErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("lost"))) << errors[0].toStdString();
    EXPECT_EQ(AllOf(test::Home(), QStringLiteral("Maps\\Test.map"), 0).Verdicts, 2);
}
