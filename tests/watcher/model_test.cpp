// Reading Samba's status, building the connections, merging them into the
// current list and the history, and the history file.

#include "tests/support/testenv.h"

#include "watcher/sambastatus.h"
#include "watcher/watchmodel.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace corvix;

namespace {

// A status report as smbstatus writes it: sessions by pid, tree connects,
// open files with their opens.
struct StatusJson {
    QStringList sessions, tcons, files;
    void Session(int pid, const QString& user, const QString& machine = "127.0.0.1")
    {
        sessions << QString(R"("s%1": {"session_id": "s%1", "server_id": {"pid": "%1"}, "uid": %1,
            "username": "%2", "remote_machine": "%3", "hostname": "ipv4:10.1.2.3:4455", "session_dialect": "SMB3_11"})")
                        .arg(pid)
                        .arg(user, machine);
    }
    void Tcon(int pid, const QString& share)
    {
        tcons << QString(R"("t%1%2": {"service": "%2", "server_id": {"pid": "%1"}, "session_id": "s%1",
            "machine": "127.0.0.1", "connected_at": "2026-12-13T06:53:05.134479+00:00"})")
                     .arg(pid)
                     .arg(share);
    }
    void File(int pid, const QString& folder, const QString& name, const QString& mask = "0x00000003")
    {
        files << QString(R"("%2/%3#%1#%5": {"service_path": "%2", "filename": "%3", "opens": {"%1/1": {
            "server_id": {"pid": "%1"}, "uid": %1, "access_mask": {"hex": "%4"}}}})")
                     .arg(pid)
                     .arg(folder, name, mask)
                     .arg(files.size());
    }
    TSmbStatus Parse() const
    {
        const QString json = QString(R"({"sessions": {%1}, "tcons": {%2}, "open_files": {%3}})")
                                 .arg(sessions.join(","), tcons.join(","), files.join(","));
        TSmbStatus status;
        QString error;
        EXPECT_TRUE(ParseSmbStatus(json.toUtf8(), status, error)) << error.toStdString();
        return status;
    }
};

const std::vector<std::pair<QString, QString>> Shares = {{"docs", "/srv/docs"}, {"docs2", "/srv/docs2"}};

} // namespace

TEST(WatcherStatus, HostileReportsGiveEmptyFieldsNotCrashes)
{
    TSmbStatus status;
    QString error;
    EXPECT_FALSE(ParseSmbStatus("not json", status, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ParseSmbStatus("[1,2]", status, error));
    // Wrong types everywhere: lists where objects belong, numbers for texts.
    ASSERT_TRUE(ParseSmbStatus(R"({"sessions": [1], "tcons": 5, "open_files": {"x": []}})", status, error));
    EXPECT_TRUE(status.Sessions.empty() && status.TreeConnects.empty() && status.OpenFiles.empty());
    ASSERT_TRUE(ParseSmbStatus(
        R"({"sessions": {"1": {"server_id": {"pid": 42}, "username": 7, "remote_machine": null},
                         "2": {"server_id": {"pid": "-3"}, "username": "x"},
                         "3": {"username": "nopid"}}})",
        status, error));
    ASSERT_EQ(status.Sessions.size(), 1u); // the ones without a process to kick are dropped
    EXPECT_EQ(status.Sessions[0].Pid, 42);
    EXPECT_EQ(status.Sessions[0].User, "7");

    // A huge list is cut at the bound.
    QByteArray big = "{\"sessions\": {";
    for (int i = 0; i < MaxSmbRecords + 100; ++i)
        big += (i ? "," : "") + QByteArray("\"") + QByteArray::number(i) + "\": {\"server_id\": {\"pid\": \""
               + QByteArray::number(i + 1) + "\"}}";
    big += "}}";
    ASSERT_TRUE(ParseSmbStatus(big, status, error));
    EXPECT_EQ(status.Sessions.size(), size_t(MaxSmbRecords));
}

TEST(WatcherStatus, SharesFromTestparm)
{
    const auto shares = ParseShares("[global]\n\tpath = /nope\n[docs]\n\tpath = /srv/docs\n\tread only = No\n"
                                    "[printers]\n\tpath = /var/spool\n\tprintable = Yes\n[nopath]\n\tcomment = x\n");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].first, "docs");
    EXPECT_EQ(shares[0].second, "/srv/docs");
}

TEST(WatcherModel, FilesGoToTheirShareByWholeComponentsAndCountOnce)
{
    StatusJson json;
    json.Session(10, "alice");
    json.Tcon(10, "docs2");
    json.Tcon(10, "docs");
    json.File(10, "/srv/docs2", "b.txt");
    json.File(10, "/srv/docs", "a.txt", "0x00000021");
    json.File(10, "/srv/docs", "a.txt"); // the same file opened twice
    const TWatchConnections snap = BuildSnapshot(json.Parse(), Shares, "t1");
    ASSERT_EQ(snap.size(), 1u);
    EXPECT_EQ(snap[0].Comment(), "127.0.0.1 (alice)");
    EXPECT_EQ(snap[0].Ip, "10.1.2.3");
    ASSERT_EQ(snap[0].Shares.size(), 2u);
    EXPECT_EQ(snap[0].Shares[0].Name, "docs"); // name order
    ASSERT_EQ(snap[0].Shares[0].Files.size(), 1u);
    EXPECT_EQ(snap[0].Shares[0].Files[0].Path, "/srv/docs/a.txt");
    EXPECT_EQ(PermissionText(snap[0].Shares[0].Files[0].Permissions), "Read; Execute");
    ASSERT_EQ(snap[0].Shares[1].Files.size(), 1u);
    EXPECT_EQ(snap[0].Shares[1].Files[0].Path, "/srv/docs2/b.txt");
}

TEST(WatcherModel, MergeKeepsHistoryAndReportsOnlyWhatIsNew)
{
    THistoryLimits limits;
    TWatchConnections current, history;
    StatusJson one;
    one.Session(10, "alice");
    one.Tcon(10, "docs");
    one.File(10, "/srv/docs", "a.txt");
    TMergeOutcome out = MergeSnapshot(BuildSnapshot(one.Parse(), Shares, "t1"), current, history, limits);
    EXPECT_TRUE(out.NewConnection);
    ASSERT_EQ(history.size(), 1u);

    // The same state again: nothing new, the first-seen time stays.
    out = MergeSnapshot(BuildSnapshot(one.Parse(), Shares, "t2"), current, history, limits);
    EXPECT_FALSE(out.NewConnection || out.NewShare || out.NewFiles);
    EXPECT_TRUE(out.Fresh.empty());
    EXPECT_EQ(current[0].Time, "t1");

    // A second file: new file of a known share, merged into the history entry.
    one.File(10, "/srv/docs", "c.txt");
    out = MergeSnapshot(BuildSnapshot(one.Parse(), Shares, "t3"), current, history, limits);
    EXPECT_FALSE(out.NewConnection);
    ASSERT_EQ(out.Fresh.size(), 1u);
    ASSERT_EQ(history.size(), 1u);
    ASSERT_EQ(history[0].Shares[0].Files.size(), 2u);
    EXPECT_EQ(history[0].Shares[0].Files[1].Time, "t3");

    // The session ends: gone from the current list, kept in the history.
    out = MergeSnapshot({}, current, history, limits);
    EXPECT_TRUE(current.empty());
    EXPECT_EQ(history.size(), 1u);

    // Limits: one connection, one file per share (the first one stays).
    StatusJson two;
    two.Session(11, "bob");
    two.Tcon(11, "docs");
    MergeSnapshot(BuildSnapshot(two.Parse(), Shares, "t4"), current, history, {1, 1, false});
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].User, "bob");
    TWatchConnections trimmed = {TWatchConnection{}};
    trimmed[0].Shares.push_back({"docs", "/srv/docs", "t", {{"/srv/docs/1", "t", 0}, {"/srv/docs/2", "t", 0}}});
    TrimHistory(trimmed, {33, 1, false});
    ASSERT_EQ(trimmed[0].Shares[0].Files.size(), 1u);
    EXPECT_EQ(trimmed[0].Shares[0].Files[0].Path, "/srv/docs/1");
    // Only connections with open files - an open folder is no file.
    trimmed[0].Shares[0].Files = {{QDir::tempPath(), "t", 0}};
    TrimHistory(trimmed, {33, 100, true});
    EXPECT_TRUE(trimmed.empty());
}

TEST(WatcherModel, AReturningUserGetsANewHistoryEntryAfterOthers)
{
    TWatchConnections current, history;
    const auto connect = [&](int pid, const QString& user) {
        StatusJson json;
        json.Session(pid, user);
        MergeSnapshot(BuildSnapshot(json.Parse(), Shares, user), current, history, {});
    };
    connect(1, "alice");
    connect(2, "bob");
    connect(3, "carol");
    connect(4, "alice");
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0].User, "alice");
    EXPECT_EQ(history[3].User, "alice");
}

TEST(WatcherLog, HistoryRoundTripStripsControlCharactersAndSkipsBadReferences)
{
    TWatchConnections history(1);
    history[0].Computer = "evil\r\n[C1]\nComputer=forged";
    history[0].User = "bad\x01user\x1b[31m";
    history[0].Time = "2026-12-13 06:00:00";
    history[0].Shares.push_back({"docs", "/srv/docs", "t", {{"/srv/docs/<script>.txt", "t2", 3}}});
    ASSERT_TRUE(SaveHistory("Sentrel.log", history));
    const QByteArray text = test::ReadFile(test::Home() + "Sentrel.log");
    EXPECT_FALSE(text.contains('\x01'));
    EXPECT_FALSE(text.contains("\n[C1]"));
    TWatchConnections back = LoadHistory("Sentrel.log");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Computer, "evil[C1]Computer=forged");
    EXPECT_EQ(back[0].User, "baduser[31m");
    ASSERT_EQ(back[0].Shares.size(), 1u);
    ASSERT_EQ(back[0].Shares[0].Files.size(), 1u);
    EXPECT_EQ(back[0].Shares[0].Files[0].Path, "/srv/docs/<script>.txt");
    EXPECT_EQ(back[0].Shares[0].Files[0].Permissions, 3);

    test::WriteHomeFile("Sentrel.log", "[C0]\nComputer=pc\n[Share0]\nConnection=5\nName=x\n[Share1]\nConnection=0\n"
                                       "Name=docs\n[File0]\nConnection=0\nShare=3\n[File1]\nConnection=0\nShare=0\n"
                                       "Path=/a\n");
    back = LoadHistory("Sentrel.log");
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].Shares.size(), 1u);
    EXPECT_EQ(back[0].Shares[0].Name, "docs");
    ASSERT_EQ(back[0].Shares[0].Files.size(), 1u);

    ASSERT_TRUE(SaveHistory("Sentrel.log", {}));
    EXPECT_FALSE(QFile::exists(test::Home() + "Sentrel.log"));
}
