#include "tests/notify/notifyfixture.h"
#include "tests/support/wait.h"

#include "core/strholder.h"
#include "core/userinterface.h"
#include "notify/notifylog.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace corvix::test {
namespace {

QString LogPath() { return Home() + "Notification.log"; }

ino_t InodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QString Line(char sign, const QDateTime& time, const QString& item)
{
    return NotifyLogLine(sign == '+', NotifyTimeText(time), item);
}

class NotifyLog : public NotifyTest {
protected:
    void SetUp() override
    {
        NotifyTest::SetUp();
        QDir(LogPath()).removeRecursively();
        WriteHomeFile("Templates/Events.htm", ReadFile(SourceDir() + "/assets/templates/Events.htm"));
    }
    static void WriteLog(const QStringList& lines)
    {
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += line.toUtf8() + "\r\n";
        WriteHomeFile("Notification.log", bytes);
    }
    static QStringList FileLines()
    {
        const QByteArray bytes = ReadFile(LogPath());
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
        QStringList lines = QString::fromUtf8(bytes).split("\r\n");
        lines.removeLast();
        return lines;
    }
    // Runs one batch through the writer thread to its end.
    static void Log(TNotificationLog& log, const QStringList& batch)
    {
        log.DoLog(batch);
        ASSERT_TRUE(WaitUntil([&] { return !log.WriterBusy(); }));
    }

    const QDateTime now = QDateTime::currentDateTime();
};

TEST_F(NotifyLog, TimeTextHasAFixedFormWithFourDigitYears)
{
    for (const QDateTime& time : {QDateTime({1999, 12, 31}, {23, 59, 59}), QDateTime({2049, 1, 2}, {3, 4, 5}),
                                  QDateTime({2026, 6, 30}, {0, 0, 0})}) {
        const QString text = NotifyTimeText(time);
        EXPECT_EQ(text.size(), 19) << qPrintable(text);
        QDateTime back;
        ASSERT_TRUE(ReadNotifyTime(text, back)) << qPrintable(text);
        EXPECT_EQ(back, time);
        ASSERT_TRUE(ReadLogLineTime(NotifyLogLine(false, text, "x"), back));
        EXPECT_EQ(back, time);
    }
    QDateTime time;
    for (const char* text : {"99-12-31 23:59:59", "31.12.1999 23:59:59", "12/31/99 11:59:59 PM", "", "garbage"})
        EXPECT_FALSE(ReadNotifyTime(QString::fromLatin1(text), time)) << text;
    EXPECT_EQ(NotifyLogLine(true, "T", "a\r\nb\nc"), "+ T\ta b c") << "one event, one line";
}

TEST_F(NotifyLog, PurgeKeepsRecentLinesAndNeverWipesForUnreadableOnes)
{
    const auto ago = [&](double days) { return now.addSecs(qint64(-days * 86400)); };
    const QString junk = "- 13/12/26 1:00:00\tunreadable";
    const QString old8 = Line('-', ago(8), "old8");
    const QString old7 = Line('-', ago(7), "exactly7");
    const QString young = Line('+', ago(6.99), "almost7");
    const QString recent = Line('+', ago(1), "recent");
    struct Case {
        const char* name;
        QStringList lines;
        QStringList kept;
    } cases[] = {
        {"empty", {}, {}},
        {"all recent", {young, recent}, {young, recent}},
        {"old front", {old8, old7, young, recent}, {young, recent}},
        {"junk at the front goes", {junk, recent}, {recent}},
        {"junk among old lines goes", {old8, junk, recent}, {recent}},
        {"newest older: all go", {old8, old7}, {}},
        {"junk after the newest readable stays", {old8, junk}, {junk}},
        {"junk after recent stays", {recent, junk}, {recent, junk}},
        {"nothing readable: kept", {junk, junk}, {junk, junk}},
    };
    for (const Case& c : cases) {
        QStringList lines = c.lines;
        const bool removed = PurgeLog(lines, 7, now);
        EXPECT_EQ(lines, c.kept) << c.name;
        EXPECT_EQ(removed, lines.size() != c.lines.size()) << c.name;
    }
}

// The first batch of a run purges, also when empty, and rewrites the file;
// later batches with nothing to purge are appended to the same file.
TEST_F(NotifyLog, FirstBatchPurgesThenBatchesAppend)
{
    const QString old = Line('-', now.addDays(-8), "old");
    const QString kept = Line('+', now.addDays(-1), "kept");
    WriteLog({old, kept});
    TNotificationLog log;
    log.Init();
    EXPECT_EQ(log.Lines(), (QStringList{old, kept}));

    Log(log, {});
    EXPECT_EQ(FileLines(), QStringList{kept});
    EXPECT_EQ(log.Lines(), QStringList{kept});
    const ino_t inode = InodeOf(LogPath());

    log.DoLog({}); // an empty batch after the first: nothing to do
    EXPECT_FALSE(log.WriterBusy());

    const QString a = Line('-', now, "Web (10.0.0.1) is down");
    const QString b = Line('+', now, "Mail (10.0.0.2) is up");
    Log(log, {a, b});
    EXPECT_EQ(FileLines(), (QStringList{kept, a, b}));
    EXPECT_EQ(InodeOf(LogPath()), inode) << "appended, not rewritten";
    EXPECT_TRUE(ErrorList().Entries().isEmpty());
}

TEST_F(NotifyLog, BatchWhileWritingIsDroppedWithOneEntry)
{
    TNotificationLog log;
    log.Init();
    const QString first = Line('-', now, "first");
    log.DoLog({first});
    log.DoLog({Line('-', now, "second")});
    EXPECT_EQ(ErrorList().Entries().size(), 1);
    EXPECT_TRUE(ErrorList().LastError().contains(GetItem("LogFileBusy")));
    ASSERT_TRUE(WaitUntil([&] { return !log.WriterBusy(); }));
    EXPECT_EQ(FileLines(), QStringList{first});
}

// The program may end while a batch is written: the batch still reaches
// the file and nothing is left behind.
TEST_F(NotifyLog, EndingWhileWritingFinishesTheBatch)
{
    const QString last = Line('-', now, "last");
    {
        TNotificationLog log;
        log.Init();
        log.DoLog({last});
        EXPECT_TRUE(log.WriterBusy());
    }
    EXPECT_EQ(FileLines(), QStringList{last});
}

TEST_F(NotifyLog, SizeWarningAboveOneMegabyte)
{
    for (qint64 size : {TNotificationLog::SizeWarning, TNotificationLog::SizeWarning + 1}) {
        ErrorList().TakeErrors();
        QByteArray bytes = Line('-', now, "x").toUtf8() + "\r\n";
        bytes += QByteArray(size - bytes.size(), 'y');
        WriteHomeFile("Notification.log", bytes);
        TNotificationLog log;
        log.Init();
        EXPECT_EQ(ErrorList().Entries().size(), size > TNotificationLog::SizeWarning ? 1 : 0) << size;
        EXPECT_TRUE(log.Usable());
    }
}

// A log that cannot be read at start is never overwritten during the run.
TEST_F(NotifyLog, UnreadableLogSwitchesLoggingOff)
{
    ASSERT_TRUE(QDir(Home()).mkpath("Notification.log"));
    TNotificationLog log;
    log.Init();
    EXPECT_FALSE(log.Usable());
    EXPECT_TRUE(ErrorList().LastError().contains(GetItem("UnableToReadLOGFile").left(20)));
    log.DoLog({Line('-', now, "lost")});
    EXPECT_FALSE(log.WriterBusy());
    EXPECT_TRUE(QFileInfo(LogPath()).isDir());
}

TEST_F(NotifyLog, ClearIsRefusedWhileWriting)
{
    WriteLog({Line('-', now, "a")});
    TNotificationLog log;
    log.Init();
    log.DoLog({Line('-', now, "b")});
    EXPECT_FALSE(log.ClearLog());
    EXPECT_EQ(ErrorList().Entries().size(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !log.WriterBusy(); }));
    EXPECT_TRUE(log.ClearLog());
    EXPECT_FALSE(QFile::exists(LogPath()));
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(NotifyLog, WebPageFollowsEachBatch)
{
    TNotificationLog log;
    log.Init();
    log.SetSettings({7, true, "Web/Notification.htm"});
    ASSERT_TRUE(QDir(Home()).mkpath("Web"));
    Log(log, {Line('-', now, "<Web> is down")});
    const QByteArray page = ReadFile(Home() + "Web/Notification.htm");
    EXPECT_TRUE(page.contains("&lt;Web&gt; is down")) << page.constData();
    EXPECT_TRUE(page.contains("charset=")) << "the encoding line replaces its marker";
    EXPECT_TRUE(ErrorList().Entries().isEmpty());

    // An unreachable page is one error-list entry, without the password.
    log.SetSettings({7, true, "ftp://web:secret@127.0.0.1:1/n.htm"});
    Log(log, {Line('+', now, "up")});
    ASSERT_TRUE(WaitUntil([] { return !ErrorList().Entries().isEmpty(); }));
    EXPECT_FALSE(ErrorList().LastError().contains("secret"));
    EXPECT_EQ(FileLines().size(), 2);
}

TEST_F(NotifyLog, ReportGoesToAPrivateFolderAndIsOpened)
{
    WriteLog({Line('-', now, "down"), Line('+', now, "up")});
    TNotificationLog log;
    log.Init();
    QString opened;
    ASSERT_TRUE(log.Report([&](const QString& name) { opened = name; }));
    EXPECT_EQ(opened, log.ReportFolder().ReportFile());
    EXPECT_TRUE(ReadFile(opened).contains("up"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(opened).path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // While a batch is written, "Report..." says so and writes nothing.
    QStringList shown;
    SetUserInterface({[&](MessageKind, const QString& text) { shown << text; }, {}});
    log.DoLog({Line('-', now, "more")});
    opened.clear();
    EXPECT_FALSE(log.Report([&](const QString& name) { opened = name; }));
    SetUserInterface({});
    EXPECT_EQ(shown, QStringList{GetItem("LogInProcess")});
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !log.WriterBusy(); }));

    // Without its template the report fails with one entry naming it.
    QFile::remove(Home() + "Templates/Events.htm");
    EXPECT_FALSE(log.Report({}));
    EXPECT_TRUE(ErrorList().LastError().contains("Templates\\Events.htm"));
}

} // namespace
} // namespace corvix::test
