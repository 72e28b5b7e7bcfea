// The real service killed with SIGKILL at random moments while it writes its
// files: every file it keeps is afterwards either the old or a complete new
// one, never empty, cut short or mixed.

#include "tests/shell/serviceprocess.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "core/inifile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace corvix;

namespace {

constexpr qint64 BudgetMs = 15000;
constexpr int MinimumRuns = 12;

// A program folder whose service writes every kind of file while it runs
// and when it stops: Corvix.ini and Notification.ini (settings saved on
// stop), Status.dat, the notification log and its web page, and the map
// picture exported after every cycle.
void PrepareHome(const QString& home, quint16 open, quint16 closed)
{
    QDir().mkpath(home + "Plugins/Connect");
    QDir().mkpath(home + "Templates");
    QFile::copy(test::BuiltProgramDir() + "/Plugins/Connect/Connect.so", home + "Plugins/Connect/Connect.so");
    QFile::copy(test::BuiltProgramDir() + "/Templates/Events.htm", home + "Templates/Events.htm");
    QByteArray map;
    for (int id = 0; id < 8; ++id)
        map += "[Device" + QByteArray::number(id) + "]\n Name=Host " + QByteArray::number(id) + "\n Left=" +
               QByteArray::number(20 + 60 * id) + "\n Top=20\n Group=6\n ID=" + QByteArray::number(id) +
               "\n Address=127.0.0.1\n Port=" + QByteArray::number(id % 2 ? closed : open) + "\n";
    test::WriteFile(home + "Maps/Test.map", map);
    test::WriteFile(home + "Corvix.ini", "[Config]\nPingPeriod=1\nPingTimeOut=1\nMapFile=Maps\\Test.map\n"
                                         "[Export]\nExportToBitmap=1\nBitmapFileName=" + home.toUtf8() +
                                         "Export.bmp\nExportToGif=1\nGifFileName=" + home.toUtf8() + "Export.png\n");
    test::WriteFile(home + "Notification.ini", "[Config]\nShowOnWebPage=1\nHTMLFile=" + home.toUtf8() +
                                                   "Events.htm\n[N0]\nGroupID=6\nWhenWakesUp=0\nVerify=0\n"
                                                   "SaveToLogFile=1\n");
}

quint16 ClosedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort(); // released again when the server goes
}

QProcess* StartService(QProcess& process, const QString& home, const QString& runtime)
{
    process.setProcessEnvironment(test::ServiceEnvironment(home, runtime));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(test::BuiltProgramDir() + "/Corvix", {"/asservice"});
    return &process;
}

bool WaitForOutput(QProcess& process, const QByteArray& text)
{
    QByteArray out;
    return test::WaitUntil([&] {
        process.waitForReadyRead(5);
        out += process.readAll();
        return out.contains(text) || process.state() == QProcess::NotRunning;
    }, test::ServiceStartMs) && out.contains(text);
}

// A settings file the program wrote or the test gave it: complete INI text
// that still holds the values it must keep.
::testing::AssertionResult IniKeeps(const QString& path, const QString& section, const QString& key,
                                    const QString& value)
{
    const QByteArray bytes = test::ReadFile(path);
    if (bytes.isEmpty())
        return ::testing::AssertionFailure() << path.toStdString() << " is empty or missing";
    if (!bytes.endsWith('\n'))
        return ::testing::AssertionFailure() << path.toStdString() << " is cut short";
    TMyIniFile ini;
    ini.LoadFromText(QString::fromUtf8(bytes));
    if (!ini.OpenSection(section) || ini.ReadString(key, {}) != value)
        return ::testing::AssertionFailure() << path.toStdString() << " lost " << key.toStdString() << ":\n"
                                             << bytes.toStdString();
    return ::testing::AssertionSuccess();
}

// A file the program may not have written yet: absent, or complete.
::testing::AssertionResult AbsentOrComplete(const QString& path, const QByteArray& ending)
{
    if (!QFileInfo::exists(path))
        return ::testing::AssertionSuccess();
    const QByteArray bytes = test::ReadFile(path);
    if (bytes.isEmpty() || !bytes.trimmed().endsWith(ending))
        return ::testing::AssertionFailure() << path.toStdString() << " is empty or cut short ("
                                             << bytes.size() << " bytes)";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AbsentOrPicture(const QString& path)
{
    if (!QFileInfo::exists(path) || !QImage(path).isNull())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path.toStdString() << " is not a whole picture ("
                                         << QFileInfo(path).size() << " bytes)";
}

// Files appearing in a folder (created, or renamed into it): the moments at
// which the program is in the middle of a save.
class FolderEvents {
public:
    explicit FolderEvents(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderEvents()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;
    bool Valid() const { return fd_ >= 0; }
    void Drain()
    {
        char buffer[4096];
        while (::read(fd_, buffer, sizeof buffer) > 0) {
        }
    }
    // Waits for the next event: false when none came within `ms`.
    bool Next(int ms)
    {
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, ms) <= 0)
            return false;
        alignas(inotify_event) char buffer[sizeof(inotify_event) + 256];
        return ::read(fd_, buffer, sizeof buffer) > 0;
    }

private:
    int fd_;
};

} // namespace

TEST(CrashSafety, EveryFileIsOldOrNewAfterSigkillDuringSaves)
{
    QTemporaryDir homeDir, runtime;
    ASSERT_TRUE(homeDir.isValid() && runtime.isValid());
    const QString home = homeDir.path() + '/';
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost, 0));
    PrepareHome(home, listening.serverPort(), ClosedPort());
    const QByteArray map = test::ReadFile(home + "Maps/Test.map");

    // Two clean runs first: the states the program knows, then a change of
    // them that reaches the log.  How long the second takes from SIGTERM to
    // its end is the window in which the stop saves run.
    qint64 stopMs = 0;
    const quint16 open = listening.serverPort();
    for (const bool changed : {false, true}) {
        if (changed)
            listening.close();
        QProcess process;
        StartService(process, home, runtime.path());
        ASSERT_TRUE(WaitForOutput(process, changed ? "Host 0 (127.0.0.1) is down" : "Host 1 (127.0.0.1) is down"));
        if (changed) {
            ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo::exists(home + "Events.htm"); }, test::ServiceStartMs));
        }
        QElapsedTimer stop;
        stop.start();
        ::kill(pid_t(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(test::ServiceStartMs));
        stopMs = std::max<qint64>(stop.elapsed(), 5);
        ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    }
    ASSERT_TRUE(QFileInfo::exists(home + "Status.dat"));
    ASSERT_TRUE(QFileInfo::exists(home + "Notification.log"));

    FolderEvents events(home);
    ASSERT_TRUE(events.Valid());
    QRandomGenerator random(20261213);
    QElapsedTimer budget;
    budget.start();
    int runs = 0, killedWhileStopping = 0;
    while (runs < MinimumRuns || budget.elapsed() < BudgetMs) {
        ++runs;
        // Now and then the files the program creates are gone, so that their
        // first writing is killed as well.
        if (random.bounded(2) == 0)
            for (const char* name : {"Status.dat", "Notification.log", "Events.htm", "Export.bmp", "Export.png"})
                QFile::remove(home + name);
        const QByteArray log = test::ReadFile(home + "Notification.log");
        // Every run finds half of the devices changed since the last: log lines.
        if (runs % 2) {
            ASSERT_TRUE(listening.listen(QHostAddress::LocalHost, open));
        } else {
            listening.close();
        }

        QProcess process;
        StartService(process, home, runtime.path());
        ASSERT_TRUE(WaitForOutput(process, "runs headless")) << "run " << runs;
        const pid_t pid = pid_t(process.processId());
        const int mode = int(random.bounded(3));
        if (mode == 0) {
            // While monitoring: the log, its web page and the exports.
            QThread::msleep(random.bounded(800));
        } else if (mode == 1) {
            // At a random moment of the stop, which saves the settings and the states.
            QThread::msleep(random.bounded(100));
            ::kill(pid, SIGTERM);
            QThread::usleep(random.bounded(quint32(stopMs * 1000)));
            ++killedWhileStopping;
        } else {
            // Inside one of the stop's saves: just after its first, second or
            // third file appeared in the folder.
            events.Drain();
            ::kill(pid, SIGTERM);
            for (int n = int(random.bounded(3)); n >= 0 && events.Next(int(stopMs) + 1000); --n) {
            }
            QThread::usleep(random.bounded(2000));
            ++killedWhileStopping;
        }
        ::kill(pid, SIGKILL);
        ASSERT_TRUE(process.waitForFinished(test::ServiceStartMs));

        SCOPED_TRACE("run " + std::to_string(runs));
        ASSERT_TRUE(IniKeeps(home + "Corvix.ini", "Config", "MapFile", "Maps\\Test.map"));
        ASSERT_TRUE(IniKeeps(home + "Corvix.ini", "Export", "GifFileName", home + "Export.png"));
        ASSERT_TRUE(IniKeeps(home + "Notification.ini", "N0", "SaveToLogFile", "1"));
        ASSERT_TRUE(IniKeeps(home + "Notification.ini", "Config", "HTMLFile", home + "Events.htm"));
        ASSERT_EQ(test::ReadFile(home + "Maps/Test.map"), map);
        ASSERT_TRUE(AbsentOrComplete(home + "Status.dat", "7=0"));
        ASSERT_TRUE(AbsentOrComplete(home + "Events.htm", "</html>"));
        ASSERT_TRUE(AbsentOrPicture(home + "Export.bmp"));
        ASSERT_TRUE(AbsentOrPicture(home + "Export.png"));
        // The log grows by whole lines.
        const QByteArray after = test::ReadFile(home + "Notification.log");
        ASSERT_TRUE(after.startsWith(log)) << after.toStdString();
        ASSERT_TRUE(!QFileInfo::exists(home + "Notification.log") || after.endsWith("\r\n"))
            << "log of " << after.size() << " bytes: " << after.toStdString();
    }
    std::cout << runs << " runs killed, " << killedWhileStopping << " while stopping (stop takes " << stopMs
              << " ms)\n";
}

// After a file replaces the old one, the folder itself is flushed, so that
// a power loss cannot bring back the old name or lose the new one.  Seen in
// the system calls of the real service as it stops and saves.
TEST(CrashSafety, FolderIsFlushedAfterEverySaveRename)
{
    if (QStandardPaths::findExecutable("strace").isEmpty())
        GTEST_SKIP() << "strace is not installed";
    QTemporaryDir homeDir, runtime;
    ASSERT_TRUE(homeDir.isValid() && runtime.isValid());
    const QString home = homeDir.path() + '/';
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost, 0));
    PrepareHome(home, listening.serverPort(), ClosedPort());
    const QString trace = home + "trace.txt";

    QProcess process;
    process.setProcessEnvironment(test::ServiceEnvironment(home, runtime.path()));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("strace", {"-f", "-y", "-qq", "-e", "trace=rename,renameat,renameat2,linkat,fsync,fdatasync", "-o", trace,
                             test::BuiltProgramDir() + "/Corvix", "/asservice"});
    ASSERT_TRUE(WaitForOutput(process, "Host 1 (127.0.0.1) is down"));
    ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo::exists(home + "Export.png"); }, test::ServiceStartMs));
    // The program is strace's child.
    const QByteArray strace = QByteArray::number(process.processId());
    const pid_t program = test::ReadFile(QString::fromLatin1("/proc/" + strace + "/task/" + strace + "/children")).trimmed().toInt();
    ASSERT_GT(program, 0);
    ::kill(program, SIGTERM);
    ASSERT_TRUE(process.waitForFinished(test::ServiceStartMs));

    const QStringList lines = QString::fromUtf8(test::ReadFile(trace)).split('\n');
    const QString folder = homeDir.path();
    QStringList renamed; // the files that took their new content
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!(line.contains("rename") || line.contains("linkat(")) || line.contains("= -1"))
            continue;
        // rename("<temporary>", "<home>/Status.dat"), or linkat of an unnamed
        // temporary file to its name: the same thread flushes the folder
        // afterwards.
        const QString thread = line.section(' ', 0, 0);
        const qsizetype to = line.lastIndexOf(", \"");
        const QString target = line.mid(to + 3, line.indexOf('"', to + 3) - to - 3);
        if (!target.startsWith(home))
            continue;
        renamed << QFileInfo(target).fileName();
        bool flushed = false;
        for (int j = i + 1; j < lines.size() && !flushed; ++j)
            flushed = lines[j].startsWith(thread + ' ') && lines[j].contains("sync(") &&
                      lines[j].contains('<' + folder + '>');
        EXPECT_TRUE(flushed) << "no flush of the folder after " << line.toStdString();
    }
    for (const char* name : {"Corvix.ini", "Notification.ini", "Status.dat", "Export.png", "Export.bmp"})
        EXPECT_TRUE(renamed.contains(name)) << name << " not saved: " << renamed.join(' ').toStdString();
}
