#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "core/errorreport.h"
#include "platform/osdescription.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

using namespace corvix;

namespace {

QStringList Trace(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

} // namespace

TEST(Checkpoint, KeepsLastFortyDistinctNamesNewestLast)
{
    TCheckpointTrace trace;
    trace.Record("A");
    trace.Record("B");
    trace.Record("C");
    trace.Record("B");
    EXPECT_EQ(trace.Entries(), Trace({"A", "C", "B"}));

    // Names are compared by text, not by pointer.
    const std::string again = "A";
    trace.Record(again.c_str());
    EXPECT_EQ(trace.Entries(), Trace({"C", "B", "A"}));

    static std::vector<std::string> names;
    names.clear();
    for (int i = 0; i < 41; ++i)
        names.push_back("N" + std::to_string(i));
    TCheckpointTrace full;
    for (const auto& n : names)
        full.Record(n.c_str());
    ASSERT_EQ(full.Count(), 40u);
    EXPECT_EQ(full.Entries().first(), QStringLiteral("N1"));
    EXPECT_EQ(full.Entries().last(), QStringLiteral("N40"));
}

TEST(Checkpoint, RecordsNothingOnWorkersOrWhileSuspended)
{
    TCheckpointTrace trace;
    std::thread worker([&] { trace.Record("Worker"); });
    worker.join();
    {
        trace.SetSuspended(true);
        trace.Record("Suspended");
        trace.SetSuspended(false);
    }
    trace.Record("Main");
    EXPECT_EQ(trace.Entries(), Trace({"Main"}));

    // The program-wide guard suspends the program-wide trace.
    CheckpointTrace().Clear();
    {
        TraceSuspender guard;
        Checkpoint("Hidden");
    }
    Checkpoint("Seen");
    EXPECT_EQ(CheckpointTrace().Entries(), Trace({"Seen"}));
}

TEST(ErrorReport, BuildsOneLineWithSystemAndTraceNewestFirst)
{
    const OsDescription os{QStringLiteral("Debian"), QStringLiteral("Linux 6.1"), QStringLiteral("x86_64")};
    EXPECT_EQ(BuildErrorReport(QStringLiteral("Boom\r\nagain"), os, Trace({"A", "B", "C"})),
              QStringLiteral("Boom again. System: Debian Linux 6.1 x86_64. Stack: C; B; A; "));

    const QString longMessage(500, u'x');
    const QString report = BuildErrorReport(longMessage, os, {});
    EXPECT_TRUE(report.startsWith(QString(200, u'x') + QStringLiteral(". System: ")));
}

TEST(ErrorReport, UnhandledExceptionReachesTheSink)
{
    QString received;
    SetErrorReportSink([&](const QString& r) { received = r; });
    CheckpointTrace().Clear();
    Checkpoint("T.Last");
    HandleUnhandledException(std::runtime_error("disk on fire"));
    SetErrorReportSink({});
    EXPECT_TRUE(received.startsWith(QStringLiteral("disk on fire. System: ")));
    EXPECT_TRUE(received.endsWith(QStringLiteral("Stack: T.Last; ")));
}

namespace {
struct FakeIndicator : IErrorIndicator {
    int shown = 0, hidden = 0;
    void ShowIndicator() override { ++shown; }
    void HideIndicator() override { ++hidden; }
};

QStringList Messages(const QStringList& entries)
{
    QStringList out;
    for (const QString& e : entries)
        out << e.mid(e.indexOf(QStringLiteral(": ")) + 2);
    return out;
}
} // namespace

TEST(ErrorList, ListsRepeatsOnceAndKeepsTheLastTen)
{
    TErrorList list;
    FakeIndicator indicator;
    list.SetIndicator(&indicator);

    list.AddError(QStringLiteral("A"));
    list.AddError(QStringLiteral("A"));
    EXPECT_EQ(Messages(list.Entries()), QStringList{QStringLiteral("A")});
    EXPECT_EQ(indicator.shown, 2); // the indicator shows even for a repeat
    list.AddError(QStringLiteral("B"));
    list.AddError(QStringLiteral("A"));
    EXPECT_EQ(Messages(list.Entries()), (QStringList{"A", "B", "A"}));
    EXPECT_TRUE(list.Entries().first().contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d: A$"))));

    for (int i = 0; i < 12; ++i)
        list.AddError(QStringLiteral("E%1").arg(i));
    ASSERT_EQ(list.Entries().size(), 10);
    EXPECT_EQ(Messages(list.Entries()).first(), QStringLiteral("E2"));

    const QStringList taken = list.TakeErrors();
    EXPECT_EQ(taken.size(), 10);
    EXPECT_TRUE(list.Entries().isEmpty());
    EXPECT_EQ(indicator.hidden, 1);
    // After showing, the same message as before is listed again.
    list.AddError(QStringLiteral("E11"));
    EXPECT_EQ(list.Entries().size(), 1);
}

TEST(ErrorList, RecordsNothingWhileClosing)
{
    TErrorList list;
    FakeIndicator indicator;
    list.SetIndicator(&indicator);
    list.SetClosing(true);
    list.AddError(QStringLiteral("late"));
    EXPECT_TRUE(list.Entries().isEmpty());
    EXPECT_EQ(indicator.shown, 0);
}
