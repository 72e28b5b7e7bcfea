// Shared maps on a maps server (a shared folder or an FTP server) through the
// main window: the lock taken on entering edit mode, saving to the server,
// the update check, and two real program processes racing for one lock.

#include "tests/shell/window/programhome.h"
#include "tests/support/ftpserver.h"
#include "tests/support/scriptedquestions.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "core/colors.h"
#include "core/textcodec.h"
#include "map/maps.h"
#include "shell/appcore.h"
#include "shell/mapsserverrules.h"
#include "shell/mapsserverstore.h"
#include "shell/window/mainform.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace corvix;

namespace {

QString DemoMap() { return test::Home() + QStringLiteral("Maps/Demo.map"); }

// The demo map (Device0 to Device10) with spare devices up to devices - 1:
// large enough that moving it over a slow link takes a while.
QByteArray BigDemoMap(int devices)
{
    QByteArray big = test::ReadFile(DemoMap());
    for (int i = 11; i < devices; ++i)
        big += QStringLiteral("[Device%1]\n Name=Spare %1\n Left=%2\n Top=%3\n Group=8\n ID=%1\n")
                   .arg(i).arg(20 + i % 40 * 30).arg(600 + i / 40 * 30).toUtf8();
    return big;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The main window of one program on the demo map, with the maps server set.
class ServerWindow {
public:
    ServerWindow(const QString& type, const QString& folder, bool confirm = false)
    {
        EXPECT_TRUE(test::CopyProgramFiles(test::Home()));
        const QString ini = QStringLiteral("[Config]\nPingPeriod=999\nMinimizeOnClose=0\n[MapsServer]\nType=%1\n"
                                           "Update=%2\nUpload=%2\nConfirm=%3\n")
                                .arg(type, folder, confirm ? QStringLiteral("1") : QStringLiteral("0"));
        test::WriteHomeFile(QStringLiteral("Corvix.ini"), ini.toUtf8());
    }
    // After the server files are in place: the program starts.
    void Start()
    {
        core_ = std::make_unique<TAppCore>(clock_);
        core_->Start({});
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(true);
    }
    ~ServerWindow()
    {
        form_.reset();
        if (core_)
            core_->Release();
    }
    QAction* Command(const char* name) const { return form_->findChild<QAction*>(QString::fromLatin1(name)); }
    // The edit-mode switch as the user presses it; true when in edit mode after.
    bool ToggleEditMode()
    {
        Command("actViewEditMode")->trigger();
        return CurrentMap()->EditMode;
    }
    TTamrixMainForm& Form() { return *form_; }
    // The program's timers (the half-second status timer among them).
    void Advance(int ms) { clock_.Advance(ms); }

    test::ScriptedQuestions questions_;

private:
    test::TestClock clock_;
    std::unique_ptr<TAppCore> core_;
    std::unique_ptr<TTamrixMainForm> form_;
};

TLockRecord RecordOf(const QString& path) { return ReadLockRecord(DecodeText(test::ReadFile(path))); }

// A process that holds a POSIX write lock on the file until it is killed
// (such a lock and the program's open-file-description lock exclude each other).
std::unique_ptr<QProcess> HoldLock(const QString& path)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import fcntl,sys\nf=open(sys.argv[1],'r+')\n"
                                   "fcntl.lockf(f,fcntl.LOCK_EX|fcntl.LOCK_NB)\nprint('held',flush=True)\nsys.stdin.read()"),
                    path});
    if (!process->waitForReadyRead(10000) || !process->readAllStandardOutput().contains("held"))
        return nullptr;
    return process;
}

// Whether another process could take a write lock on the file now.
bool OthersCanLock(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import fcntl,sys\nf=open(sys.argv[1],'r+')\nfcntl.lockf(f,fcntl.LOCK_EX|fcntl.LOCK_NB)"),
                 path});
    probe.waitForFinished(10000);
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

bool AnyMessageContains(const test::ScriptedQuestions& q, const QString& part)
{
    for (const QString& m : q.Messages)
        if (m.contains(part))
            return true;
    return false;
}

} // namespace

TEST(MapsServerWindow, SharedFolderLockExcludesAnotherProcessAndCarriesTheSave)
{
    const QString server = test::Home() + QStringLiteral("shared/");
    ServerWindow window(QStringLiteral("Upload"), server);
    const QString remote = server + QStringLiteral("Demo.map");
    // Another copy holds the map: its keys in the file, its lock on it.
    const TLockRecord bob{true, QStringLiteral("elsewhere"), QStringLiteral("bob"), QStringLiteral("10.0.0.9")};
    ASSERT_TRUE(WriteFile(remote, EncodeText(AddModifierInfo(DecodeText(test::ReadFile(DemoMap())), bob))));
    auto holder = HoldLock(remote);
    ASSERT_TRUE(holder);
    window.Start();
    ASSERT_FALSE(CurrentMap()->EditMode) << "maps on a maps server open in view mode";

    EXPECT_FALSE(window.ToggleEditMode());
    EXPECT_TRUE(AnyMessageContains(window.questions_, QStringLiteral("User: 'bob'")));
    EXPECT_TRUE(AnyMessageContains(window.questions_, QStringLiteral("Unable to lock the map on Maps Server")));

    holder->kill();
    holder->waitForFinished();
    ASSERT_TRUE(window.ToggleEditMode());
    EXPECT_TRUE(AnyMessageContains(window.questions_, QStringLiteral("successfully locked")));
    const TLockRecord mine = RecordOf(remote);
    EXPECT_TRUE(mine.Locked);
    EXPECT_EQ(mine.User, LocalLockHolder().User);
    EXPECT_FALSE(OthersCanLock(remote)) << "the open file is the lock";

    // Saving copies the map to the server, still locked.
    CurrentMap()->Appearance.BackGroundColor = clRed;
    ASSERT_TRUE(window.Form().Save());
    EXPECT_TRUE(test::ReadFile(remote).contains("BackGroundColor=clRed"));
    EXPECT_TRUE(RecordOf(remote).Locked);
    EXPECT_TRUE(SameFileTime(QFileInfo(remote).lastModified(), QFileInfo(DemoMap()).lastModified()));

    // View mode lets go: "Locked=0", holder kept, the file free again.
    EXPECT_FALSE(window.ToggleEditMode());
    const TLockRecord after = RecordOf(remote);
    EXPECT_FALSE(after.Locked);
    EXPECT_EQ(after.User, mine.User);
    EXPECT_TRUE(OthersCanLock(remote));
    EXPECT_TRUE(test::ReadFile(remote).contains("BackGroundColor=clRed"));

    // Closing the map while editing it lets go of the lock too.
    ASSERT_TRUE(window.ToggleEditMode());
    EXPECT_FALSE(OthersCanLock(remote));
    window.Command("actCloseMap")->trigger();
    window.Advance(600);
    EXPECT_FALSE(RecordOf(remote).Locked);
    EXPECT_TRUE(OthersCanLock(remote));
}

TEST(MapsServerWindow, ServerCopyDifferingOnlyInLockKeysIsNoNewsAndLendsItsTime)
{
    const QString server = test::Home() + QStringLiteral("shared/");
    ServerWindow window(QStringLiteral("Update"), server);
    const QString remote = server + QStringLiteral("Demo.map");
    const TLockRecord bob{true, QStringLiteral("elsewhere"), QStringLiteral("bob"), QStringLiteral("10.0.0.9")};
    ASSERT_TRUE(WriteFile(remote, EncodeText(AddModifierInfo(DecodeText(test::ReadFile(DemoMap())), bob))));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    ASSERT_TRUE(SetFileModificationTime(remote, old));
    window.Start();
    EXPECT_TRUE(test::WaitUntil([&] { return SameFileTime(QFileInfo(DemoMap()).lastModified(), old); }));
    test::ProcessEventsFor(300);
    EXPECT_TRUE(window.questions_.Questions.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(test::Home() + QStringLiteral("Maps/Backup")));
}

TEST(MapsServerWindow, ServerThatDiesMidUploadLeavesTheOldMap)
{
    test::FtpServer ftp;
    ftp.SetUploadLimit(40000);
    QString reason;
    ASSERT_TRUE(ftp.Start(&reason)) << reason.toStdString();
    ServerWindow window(QStringLiteral("Upload"), ftp.Url());
    // A map large enough that its upload takes a while on the slow link.
    const QByteArray big = BigDemoMap(1600);
    ASSERT_TRUE(WriteFile(DemoMap(), big));
    ASSERT_TRUE(WriteFile(ftp.Root() + QStringLiteral("Demo.map"), big));
    window.Start();
    ASSERT_TRUE(window.ToggleEditMode());
    const QByteArray locked = test::ReadFile(ftp.Root() + QStringLiteral("Demo.map"));
    ASSERT_TRUE(RecordOf(ftp.Root() + QStringLiteral("Demo.map")).Locked);

    // The server goes away once part of the new map has arrived.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (const QFileInfo& f : QDir(ftp.Root()).entryInfoList(QDir::Files | QDir::Hidden))
            if (f.fileName().endsWith(QStringLiteral(".part")) && f.size() > 4096) {
                ftp.Stop();
                watch.stop();
            }
    });
    watch.start(20);
    CurrentMap()->Appearance.BackGroundColor = clRed;
    EXPECT_FALSE(window.Form().Save());
    EXPECT_TRUE(AnyMessageContains(window.questions_, QStringLiteral("Unable to upload the map to Maps Server")));
    EXPECT_FALSE(watch.isActive()) << "the upload ended before the server was stopped";
    EXPECT_EQ(test::ReadFile(ftp.Root() + QStringLiteral("Demo.map")), locked) << "the server's map is whole and old";
    EXPECT_TRUE(test::ReadFile(DemoMap()).contains("BackGroundColor=clRed")) << "the local save stands";
    for (const QString& m : window.questions_.Messages)
        EXPECT_FALSE(m.contains(ftp.Password())) << m.toStdString();

    // The lock went with the server: view mode lets go without a second report.
    const qsizetype shown = window.questions_.Messages.size();
    EXPECT_FALSE(window.ToggleEditMode());
    EXPECT_EQ(window.questions_.Messages.size(), shown) << window.questions_.Messages.join(" | ").toStdString();
}

TEST(MapsServerWindow, ServerThatDiesMidCheckIsReportedOnceAndTheMapStays)
{
    test::FtpServer ftp;
    ftp.SetDownloadLimit(60000);
    QString reason;
    ASSERT_TRUE(ftp.Start(&reason)) << reason.toStdString();
    ServerWindow window(QStringLiteral("Update"), ftp.Url());
    // The server's copy is newer and large: reading it takes some seconds.
    const QByteArray big = BigDemoMap(4000);
    const QString remote = ftp.Root() + QStringLiteral("Demo.map");
    ASSERT_TRUE(WriteFile(remote, big));
    const QByteArray local = test::ReadFile(DemoMap());
    ASSERT_TRUE(SetFileModificationTime(DemoMap(), QDateTime::currentDateTime().addSecs(-3600)));
    window.Start();
    ASSERT_TRUE(test::WaitUntil([&] { return ftp.Output().contains("RETR "); }, 20000));
    test::ProcessEventsFor(500);
    ftp.Stop();

    ASSERT_TRUE(test::WaitUntil([&] { return !window.questions_.Messages.isEmpty(); }, 20000));
    test::ProcessEventsFor(1000);
    ASSERT_EQ(window.questions_.Messages.size(), 1) << window.questions_.Messages.join(" | ").toStdString();
    const QString message = window.questions_.Messages.at(0);
    EXPECT_TRUE(message.contains(QStringLiteral("Unable to check out"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Demo.map"))) << message.toStdString();
    EXPECT_FALSE(message.contains(ftp.Password()));
    EXPECT_TRUE(window.questions_.Questions.isEmpty());
    EXPECT_EQ(test::ReadFile(DemoMap()), local) << "the local map is untouched";
    EXPECT_FALSE(QFileInfo::exists(test::Home() + QStringLiteral("Maps/Backup")));
    EXPECT_EQ(CurrentMap()->Devices.Count(), 11);
}

// ---- two real program processes

namespace {

// This test program started again to run only MapsServerChild.Run.
std::unique_ptr<QProcess> StartChild(const QString& mode, const QString& folder, const QString& user,
                                     const QString& out, const QString& go = {})
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVIX_MS_CHILD"), mode);
    env.insert(QStringLiteral("CORVIX_MS_FOLDER"), folder);
    env.insert(QStringLiteral("CORVIX_MS_OUT"), out);
    env.insert(QStringLiteral("CORVIX_MS_GO"), go);
    env.insert(QStringLiteral("USER"), user);
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MapsServerChild.Run")});
    return child;
}

struct Hold {
    qint64 From, To;
};

constexpr int kRaceAttempts = 12;

} // namespace

// The child's part: a whole program (core and main window) in its own process
// and program folder.
TEST(MapsServerChild, Run)
{
    const QString mode = qEnvironmentVariable("CORVIX_MS_CHILD");
    if (mode.isEmpty())
        GTEST_SKIP() << "started only by the maps-server tests as a second program";
    const QString folder = qEnvironmentVariable("CORVIX_MS_FOLDER");
    QFile out(qEnvironmentVariable("CORVIX_MS_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (mode == QLatin1String("race")) {
        // Once both programs are up (the test creates the go file), lock, hold
        // a moment and unlock a fixed number of times. Counting attempts
        // rather than racing a clock keeps a slow start-up from starving the race.
        ServerWindow window(QStringLiteral("Upload"), folder);
        window.Start();
        QFile ready(out.fileName() + QStringLiteral(".ready"));
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
        ASSERT_TRUE(test::WaitUntil([] { return QFileInfo::exists(qEnvironmentVariable("CORVIX_MS_GO")); }, 60000));
        for (int attempt = 0; attempt < kRaceAttempts; ++attempt) {
            if (window.ToggleEditMode()) {
                const qint64 from = QDateTime::currentMSecsSinceEpoch();
                test::ProcessEventsFor(10 + QRandomGenerator::global()->bounded(30));
                const qint64 to = QDateTime::currentMSecsSinceEpoch();
                out.write(QStringLiteral("%1 %2\n").arg(from).arg(to).toUtf8());
                window.ToggleEditMode();
            } else {
                out.write("lost\n");
            }
            out.flush();
            // A pause long enough for the other program's check and claim.
            test::ProcessEventsFor(20 + QRandomGenerator::global()->bounded(150));
        }
    } else if (mode == QLatin1String("second")) {
        // Opens the demo map and reports its background once the server's copy arrived.
        ServerWindow window(QStringLiteral("Update"), folder);
        // This program's copy is from before the first one's save.
        SetFileModificationTime(DemoMap(), QDateTime::currentDateTime().addSecs(-3600));
        window.Start();
        test::WaitUntil([] { return CurrentMap() && CurrentMap()->Appearance.BackGroundColor == clRed; }, 20000);
        out.write(ColorToString(CurrentMap()->Appearance.BackGroundColor).toUtf8() + "\n");
        for (const QString& m : window.questions_.Messages)
            out.write(m.toUtf8().replace("\r\n", " ") + "\n");
        const QStringList backups = QDir(test::Home() + QStringLiteral("Maps/Backup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        out.write("backups " + backups.join(u' ').toUtf8() + "\n");
    }
}

TEST(MapsServerProcesses, TwoProgramsRacingForOneFtpLockNeverBothHoldIt)
{
    test::FtpServer ftp;
    QString reason;
    ASSERT_TRUE(ftp.Start(&reason)) << reason.toStdString();
    ASSERT_TRUE(test::CopyProgramFiles(test::Home()));
    ASSERT_TRUE(QFile::copy(DemoMap(), ftp.Root() + QStringLiteral("Demo.map")));
    const QString outA = test::Home() + QStringLiteral("a.txt"), outB = test::Home() + QStringLiteral("b.txt");
    const QString go = test::Home() + QStringLiteral("go");
    auto a = StartChild(QStringLiteral("race"), ftp.Url(), QStringLiteral("alice"), outA, go);
    auto b = StartChild(QStringLiteral("race"), ftp.SecondUrl(), QStringLiteral("bob"), outB, go);
    ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo::exists(outA + QStringLiteral(".ready")) && QFileInfo::exists(outB + QStringLiteral(".ready")); },
                                60000));
    QFile goFile(go);
    ASSERT_TRUE(goFile.open(QIODevice::WriteOnly));
    ASSERT_TRUE(a->waitForFinished(60000));
    ASSERT_TRUE(b->waitForFinished(60000));
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);

    auto read = [](const QString& path, int& lost) {
        std::vector<Hold> holds;
        for (const QByteArray& line : test::ReadFile(path).split('\n')) {
            if (line == "lost")
                ++lost;
            else if (const QList<QByteArray> f = line.split(' '); f.size() == 2)
                holds.push_back({f[0].toLongLong(), f[1].toLongLong()});
        }
        return holds;
    };
    int lost = 0;
    const std::vector<Hold> holdsA = read(outA, lost), holdsB = read(outB, lost);
    const size_t attempts = holdsA.size() + holdsB.size() + size_t(lost);
    EXPECT_EQ(attempts, 2u * kRaceAttempts);
    EXPECT_GT(lost, 0) << "the two never met";
    EXPECT_GE(holdsA.size() + holdsB.size(), 2u);
    for (const Hold& x : holdsA)
        for (const Hold& y : holdsB)
            EXPECT_TRUE(x.To < y.From || y.To < x.From)
                << "both held the lock: " << x.From << "-" << x.To << " and " << y.From << "-" << y.To;
    std::cout << "race: " << holdsA.size() << " + " << holdsB.size() << " holds, " << lost << " lost\n";
    EXPECT_FALSE(RecordOf(ftp.Root() + QStringLiteral("Demo.map")).Locked);
    EXPECT_FALSE(QFileInfo::exists(ftp.Root() + QStringLiteral(".Demo.map.lock")));
}

TEST(MapsServerProcesses, SecondProgramSeesTheFirstOnesSave)
{
    test::FtpServer ftp;
    QString reason;
    ASSERT_TRUE(ftp.Start(&reason)) << reason.toStdString();
    ServerWindow first(QStringLiteral("Upload"), ftp.Url());
    ASSERT_TRUE(QFile::copy(DemoMap(), ftp.Root() + QStringLiteral("Demo.map")));
    first.Start();
    ASSERT_TRUE(first.ToggleEditMode());
    CurrentMap()->Appearance.BackGroundColor = clRed;
    ASSERT_TRUE(first.Form().Save());
    EXPECT_FALSE(first.ToggleEditMode());

    const QString out = test::Home() + QStringLiteral("second.txt");
    auto second = StartChild(QStringLiteral("second"), ftp.SecondUrl(), QStringLiteral("bob"), out);
    ASSERT_TRUE(second->waitForFinished(60000));
    const QString report = QString::fromUtf8(test::ReadFile(out));
    EXPECT_TRUE(report.startsWith(QStringLiteral("clRed\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("successfully updated"))) << report.toStdString();
    const QRegularExpression digits(QStringLiteral("\nbackups \\d{14}\n"));
    EXPECT_TRUE(report.contains(digits)) << report.toStdString();
}

TEST(MapsServerWindow, FtpAddressWithoutPasswordAsksForTheLoginAndOwnStaleLockIsTakenAgain)
{
    test::FtpServer ftp;
    QString reason;
    ASSERT_TRUE(ftp.Start(&reason)) << reason.toStdString();
    // The address names the user only; a lock this computer and user left
    // behind (program killed while editing) is still on the server.
    const QString address = QStringLiteral("ftp://%1@127.0.0.1:%2/").arg(ftp.User()).arg(ftp.Port());
    ServerWindow window(QStringLiteral("Upload"), address);
    const QString remote = ftp.Root() + QStringLiteral("Demo.map");
    ASSERT_TRUE(WriteFile(remote, EncodeText(AddModifierInfo(DecodeText(test::ReadFile(DemoMap())), LocalLockHolder()))));
    ASSERT_TRUE(QDir().mkdir(ftp.Root() + QStringLiteral(".Demo.map.lock")));
    window.Start();

    const auto answerLogin = [&](const QString& password) {
        QTimer::singleShot(0, [password, &ftp] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), "FTPConnectForm");
            EXPECT_EQ(dialog->findChild<QLineEdit*>("edUser")->text(), ftp.User());
            if (password.isEmpty())
                return dialog->reject();
            dialog->findChild<QLineEdit*>("edPassword")->setText(password);
            dialog->accept();
        });
    };
    answerLogin({});
    EXPECT_FALSE(window.ToggleEditMode()) << "cancelled login keeps view mode";
    answerLogin(ftp.Password());
    ASSERT_TRUE(window.ToggleEditMode()) << window.questions_.Messages.join(" | ").toStdString();
    EXPECT_TRUE(RecordOf(remote).Locked);
    EXPECT_FALSE(window.ToggleEditMode());
    EXPECT_FALSE(RecordOf(remote).Locked);
    EXPECT_FALSE(QFileInfo::exists(ftp.Root() + QStringLiteral(".Demo.map.lock")));
}

TEST(MapsServerWindow, UpdateCommandReportsTheLatestVersionAndAsksBeforeReplacing)
{
    const QString server = test::Home() + QStringLiteral("shared/");
    ServerWindow window(QStringLiteral("Update"), server, /*confirm*/ true);
    const QString remote = server + QStringLiteral("Demo.map");
    ASSERT_TRUE(WriteFile(remote, test::ReadFile(DemoMap())));
    window.Start();
    QAction* update = window.Command("actUpdateTheMap");
    ASSERT_NE(update, nullptr);
    Q_EMIT window.Form().findChild<QMenu*>(QStringLiteral("menuFile"))->aboutToShow();
    ASSERT_TRUE(update->isEnabled());
    update->trigger();
    EXPECT_TRUE(AnyMessageContains(window.questions_, QStringLiteral("you already have the latest version")));

    // A newer copy: the question; No keeps the map, Yes takes the server's.
    QByteArray newer = test::ReadFile(DemoMap());
    newer.replace("BackGroundColor=clTeal", "BackGroundColor=clRed");
    ASSERT_TRUE(WriteFile(remote, newer));
    ASSERT_TRUE(SetFileModificationTime(remote, QDateTime::currentDateTime().addSecs(60)));
    window.questions_.Answer(false);
    update->trigger();
    test::ProcessEventsFor(300);
    ASSERT_EQ(window.questions_.Questions.size(), 1);
    EXPECT_TRUE(window.questions_.Questions.at(0).contains(QStringLiteral("'Demo'")));
    EXPECT_EQ(CurrentMap()->Appearance.BackGroundColor, clTeal);
    window.questions_.Answer(true);
    update->trigger();
    EXPECT_TRUE(test::WaitUntil([] { return CurrentMap()->Appearance.BackGroundColor == clRed; }));
    EXPECT_TRUE(SameFileTime(QFileInfo(DemoMap()).lastModified(), QFileInfo(remote).lastModified()));
    const QStringList backups =
        QDir(test::Home() + QStringLiteral("Maps/Backup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(test::ReadFile(test::Home() + QStringLiteral("Maps/Backup/") + backups.at(0) + QStringLiteral("/Demo.map"))
                    .contains("clTeal"));
}

TEST(MapsServerWindow, SavingUnderAnotherNameLeavesTheSharedMapUnlockedAndUnchanged)
{
    const QString server = test::Home() + QStringLiteral("shared/");
    ServerWindow window(QStringLiteral("Upload"), server);
    const QString remote = server + QStringLiteral("Demo.map");
    ASSERT_TRUE(WriteFile(remote, test::ReadFile(DemoMap())));
    window.Start();
    ASSERT_TRUE(window.ToggleEditMode());
    const QByteArray locked = test::ReadFile(remote);
    CurrentMap()->Appearance.BackGroundColor = clRed;
    ASSERT_TRUE(window.Form().SaveAsFile(test::Home() + QStringLiteral("Maps/Mine.map")));
    EXPECT_FALSE(RecordOf(remote).Locked);
    EXPECT_FALSE(test::ReadFile(remote).contains("BackGroundColor=clRed"));
    EXPECT_EQ(RemoveModifierInfo(DecodeText(test::ReadFile(remote))), RemoveModifierInfo(DecodeText(locked)));
    EXPECT_TRUE(OthersCanLock(remote));
}
