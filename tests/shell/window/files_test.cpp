// The program's own files as the start-up and the main window meet them:
// settings, the status file, maps (local and on FTP) and their pictures.

#include "tests/shell/window/programhome.h"
#include "tests/support/ftpserver.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include "core/config.h"
#include "core/errorlist.h"
#include "core/inifile.h"
#include "core/userinterface.h"
#include "map/appearance.h"
#include "map/background.h"
#include "map/device.h"
#include "map/maps.h"
#include "map/mapsettings.h"
#include "map/password.h"
#include "shell/appcore.h"
#include "shell/window/mainform.h"
#include "shell/window/windowstart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvix;

namespace {

const QByteArray QuietConfig = "[Config]\nPingPeriod=600\nPingTimeOut=1\nMinimizeOnClose=0\n";

// A map of one device that nothing answers for.
const QByteArray OneDeviceMap = "[Device0]\n Name=Box\n Left=20\n Top=20\n Group=6\n ID=0\n Address=127.0.0.1\n Port=9\n";

class ProgramFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::CopyProgramFiles(test::Home()));
        qputenv("XDG_CONFIG_HOME", (test::Home() + QStringLiteral("xdg")).toUtf8());
        InstallWindowLanguage();
        FreshStart();
    }

    // The program-wide stores as a new process has them.
    static void FreshStart()
    {
        PasswordKey() = TPasswordKey();
        MapSettings() = TMapSettings();
        ResetConfig();
        ClearErrors();
    }

    void TearDown() override
    {
        SetUserInterface({});
        Stop();
        ClearErrors(); // the next test's window starts without an error shown
    }

    void StartCore(const QByteArray& ini = QuietConfig)
    {
        if (!ini.isNull())
            test::WriteHomeFile(QStringLiteral("Corvix.ini"), ini);
        core_ = std::make_unique<TAppCore>();
        core_->Start({});
    }

    void StartWindow(const QByteArray& ini = QuietConfig)
    {
        StartCore(ini);
        form_ = std::make_unique<TTamrixMainForm>(*core_, false);
        form_->InitMinimizedState(true);
        SetUserInterface({[this](MessageKind, const QString& text) { shown_ << text; }, {}});
    }

    void Stop()
    {
        form_.reset();
        if (core_)
            core_->Release();
        core_.reset();
    }

    static QStringList ErrorsWith(const QString& text) { return ErrorList().Entries().filter(text); }
    static void ClearErrors()
    {
        ErrorList().SetClosing(false);
        ErrorList().TakeErrors();
    }

    std::unique_ptr<TAppCore> core_;
    std::unique_ptr<TTamrixMainForm> form_;
    QStringList shown_;
};

// A site's own key pair, as an administrator would put it into Corvix.ini.
TPasswordKey SiteKey()
{
    TPasswordKey key;
    EXPECT_TRUE(HexToUInt128(QStringLiteral("ac660d0c264fea0698501c2f2a8f5591"), key.Modulus));
    EXPECT_TRUE(HexToUInt128(QStringLiteral("00000000000000000000000000010003"), key.EncodeExponent));
    EXPECT_TRUE(HexToUInt128(QStringLiteral("03e54eb18f34f6b1f28f92cb799b3cab"), key.DecodeExponent));
    EXPECT_TRUE(key.IsValid());
    return key;
}

TEST_F(ProgramFiles, SiteKeyPairProtectsPasswordsAcrossARestart)
{
    const QByteArray siteKeys = "PasswordModulus=ac660d0c264fea0698501c2f2a8f5591\n"
                                "PasswordEncodeExponent=00000000000000000000000000010003\n"
                                "PasswordDecodeExponent=03e54eb18f34f6b1f28f92cb799b3cab\n";
    const QString mapPath = test::WriteHomeFile(QStringLiteral("Maps/Site.map"), OneDeviceMap);
    StartWindow(QuietConfig + siteKeys);
    form_->Load(mapPath, false);
    ASSERT_NE(CurrentMap(), nullptr);
    ASSERT_EQ(CurrentMap()->Devices.Count(), 1);
    CurrentMap()->Devices[0]->Password = QStringLiteral("site-secret");
    ASSERT_TRUE(form_->SaveAsFile(mapPath));
    ASSERT_TRUE(core_->SaveSettings());
    Stop();

    // The pair stays in the settings, and the map holds the password in it.
    EXPECT_TRUE(test::ReadFile(test::Home() + QStringLiteral("Corvix.ini")).contains(siteKeys.left(48)));
    TMyIniFile saved(mapPath);
    ASSERT_TRUE(saved.Load());
    ASSERT_TRUE(saved.OpenSection(QStringLiteral("Device0")));
    QString plain;
    ASSERT_TRUE(DecodePassword(saved.ReadString(QStringLiteral("Password")), plain, SiteKey()));
    EXPECT_EQ(plain, QStringLiteral("site-secret"));

    // A new process reads the pair before the map.
    FreshStart();
    StartCore({});
    EXPECT_EQ(PasswordKey(), SiteKey());
    ASSERT_NE(CurrentMap(), nullptr);
    ASSERT_EQ(CurrentMap()->Devices.Count(), 1);
    EXPECT_EQ(CurrentMap()->Devices[0]->Password, QStringLiteral("site-secret"));
}

TEST_F(ProgramFiles, FtpSaveSaysWhyItFailedAndHidesThePassword)
{
    test::FtpServer server;
    QString reason;
    ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
    StartWindow();
    // A map saved there (on a worker) is offered again without its password.
    ASSERT_TRUE(form_->SaveAsFile(server.Url(QStringLiteral("Saved.map"))));
    ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo::exists(server.Root() + QStringLiteral("Saved.map")); }, 30000));
    auto* reopen = form_->findChild<QMenu*>(QStringLiteral("menuReopen"));
    ASSERT_NE(reopen, nullptr);
    QList<QAction*> recent;
    ASSERT_TRUE(test::WaitUntil([&] {
        Q_EMIT reopen->aboutToShow();
        recent = reopen->actions();
        return !recent.isEmpty() && recent[0]->text().contains(QStringLiteral("Saved.map"));
    }, 30000));
    for (const QAction* item : recent)
        EXPECT_FALSE(item->text().contains(server.Password())) << item->text().toStdString();

    // The connection works, but the upload cannot take the name of a folder.
    ASSERT_TRUE(QDir().mkpath(server.Root() + QStringLiteral("Taken.map/inside")));
    EXPECT_TRUE(form_->SaveAsFile(server.Url(QStringLiteral("Taken.map")))) << "under way";
    ASSERT_TRUE(test::WaitUntil([&] { return shown_.size() == 1; }, 30000));
    // A folder that is not there fails before the upload.
    EXPECT_TRUE(form_->SaveAsFile(server.Url(QStringLiteral("no/such/folder/Lost.map"))));
    ASSERT_TRUE(test::WaitUntil([&] { return shown_.size() == 2; }, 30000));
    test::ProcessEventsFor(200);
    ASSERT_EQ(shown_.size(), 2) << shown_.join(u'\n').toStdString();
    EXPECT_TRUE(shown_[0].contains(QStringLiteral("Unable to write to FTP server"))) << shown_[0].toStdString();
    EXPECT_TRUE(shown_[1].contains(QStringLiteral("Unable to change directory"))) << shown_[1].toStdString();
    for (const QString& text : shown_)
        EXPECT_FALSE(text.contains(server.Password())) << text.toStdString();
}

TEST_F(ProgramFiles, ReloadGivesMissingAppearanceKeysTheDefault)
{
    const QString mapPath = test::WriteHomeFile(
        QStringLiteral("Maps/Look.map"),
        "[Appearance]\n BackGroundColor=255\n Indent=7\n TileBackGroundImage=0\n" + OneDeviceMap);
    StartWindow();
    form_->Load(mapPath, false);
    ASSERT_NE(CurrentMap(), nullptr);
    ASSERT_EQ(CurrentMap()->Appearance.BackGroundColor, 255);
    ASSERT_EQ(CurrentMap()->Appearance.Indent, 7);

    // Changed on disk without the look, then opened again.
    test::WriteHomeFile(QStringLiteral("Maps/Look.map"), OneDeviceMap);
    form_->Load(mapPath, true);
    ASSERT_NE(CurrentMap(), nullptr);
    const TAppearance& look = CurrentMap()->Appearance;
    EXPECT_EQ(look.BackGroundColor, DefaultAppearance().BackGroundColor);
    EXPECT_EQ(look.Indent, DefaultAppearance().Indent);
    EXPECT_EQ(look.TileBackGroundImage, DefaultAppearance().TileBackGroundImage);
}

TEST_F(ProgramFiles, OversizedBackgroundPictureIsReportedOnceAndNotShown)
{
    QImage huge(TBackgroundLimits::MaxSide + 1, 1, QImage::Format_RGB32);
    huge.fill(Qt::yellow);
    ASSERT_TRUE(huge.save(test::Home() + QStringLiteral("Huge.png")));
    const QString mapPath = test::WriteHomeFile(QStringLiteral("Maps/Huge.map"),
                                                "[Appearance]\n BackGroundFileName=Huge.png\n" + OneDeviceMap);
    const QString otherPath = test::WriteHomeFile(QStringLiteral("Maps/Plain.map"), OneDeviceMap);
    StartWindow();
    form_->Load(mapPath, false);
    form_->Load(otherPath, false);
    form_->Load(mapPath, false);
    form_->RefreshMapView();
    const QStringList reported = ErrorsWith(QStringLiteral("Huge.png"));
    ASSERT_EQ(reported.size(), 1) << ErrorList().Entries().join(u'\n').toStdString();
    EXPECT_TRUE(reported[0].contains(QStringLiteral("too large"))) << reported[0].toStdString();
}

// Fails the test instead of hanging it: when the program has not finished
// within the time, the pipe gets a writer, which frees a reader blocked in
// open().
class PipeWatchdog {
public:
    explicit PipeWatchdog(const QString& pipe)
        : pipe_(QFile::encodeName(pipe)), thread_([this] { Watch(); })
    {
    }
    ~PipeWatchdog() { Finish(); }
    // True when the program got stuck on the pipe.
    bool Finish()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return stuck_;
    }

private:
    void Watch()
    {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; }))
            return;
        stuck_ = true;
        while (!done_) {
            const int fd = ::open(pipe_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
        }
    }

    QByteArray pipe_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> stuck_ = false;
    std::thread thread_;
};

QString MakePipe(const QString& relativeName)
{
    const QString path = test::Home() + relativeName;
    QFile::remove(path);
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    return path;
}

TEST_F(ProgramFiles, NamedPipesOnTheLoadPathAreRefused)
{
    const struct {
        const char* pipe;      // made a named pipe
        const char* ini;       // Corvix.ini, unless it is the pipe
    } cases[] = {
        {"Corvix.ini", nullptr},
        {"Status.dat", "[Config]\nPingPeriod=600\n"},
        {"Maps/Pipe.map", "[Config]\nPingPeriod=600\nMapFile=Maps\\Pipe.map\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pipe);
        QFile::remove(test::Home() + QStringLiteral("Corvix.ini"));
        QFile::remove(test::Home() + QStringLiteral("Status.dat"));
        if (c.ini)
            test::WriteHomeFile(QStringLiteral("Corvix.ini"), c.ini);
        const QString pipe = MakePipe(QString::fromLatin1(c.pipe));
        FreshStart();
        {
            PipeWatchdog watchdog(pipe);
            StartCore({});
            EXPECT_FALSE(watchdog.Finish()) << "the start waited on the pipe";
        }
        const QStringList refused = ErrorsWith(QStringLiteral("Unable to read file"));
        ASSERT_EQ(refused.size(), 1) << ErrorList().Entries().join(u'\n').toStdString();
        EXPECT_TRUE(refused[0].contains(pipe)) << refused[0].toStdString();
        EXPECT_TRUE(refused[0].contains(QStringLiteral("not a regular file"))) << refused[0].toStdString();
        Stop();
        QFile::remove(pipe);
    }

    // A map handed over by another start ("Corvix --send open").
    QFile::remove(test::Home() + QStringLiteral("Corvix.ini"));
    QFile::remove(test::Home() + QStringLiteral("Status.dat"));
    StartWindow();
    const QString pipe = MakePipe(QStringLiteral("Maps/Opened.map"));
    ClearErrors();
    PipeWatchdog watchdog(pipe);
    form_->HandleChannel({OpenFileMessage, 0, pipe});
    EXPECT_FALSE(watchdog.Finish()) << "the window waited on the pipe";
    EXPECT_EQ(ErrorsWith(QStringLiteral("not a regular file")).size(), 1)
        << ErrorList().Entries().join(u'\n').toStdString();
}

TEST_F(ProgramFiles, SettingsNotReadCompletelyAreReportedAndKept)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
        int pingPeriod; // what the settings hold afterwards
    } cases[] = {
        {"NUL", QByteArray("[Config]\nPingPeriod=600\n") + '\0' + QByteArray("\nHotKey=Ctrl+Alt+Q\n[Print]\nCopies=3\n"),
         "NUL", 600},
        {"junk", QByteArray("\x01\x02\x03 binary junk, no section"), "no settings", TConfig().PingPeriod},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString ini = test::Home() + QStringLiteral("Corvix.ini");
        const QString kept = ini + QStringLiteral(".unreadable");
        QFile::remove(kept);
        FreshStart();
        StartCore(c.bytes);
        const QStringList reported = ErrorsWith(QStringLiteral("Unable to read file"));
        ASSERT_EQ(reported.size(), 1) << ErrorList().Entries().join(u'\n').toStdString();
        EXPECT_TRUE(reported[0].contains(QString::fromLatin1(c.reason))) << reported[0].toStdString();
        EXPECT_TRUE(reported[0].contains(QStringLiteral("Corvix.ini.unreadable"))) << reported[0].toStdString();
        EXPECT_EQ(Config().PingPeriod, c.pingPeriod) << "what could be read is used";

        ASSERT_TRUE(core_->SaveSettings());
        EXPECT_EQ(test::ReadFile(kept), c.bytes) << "the old file is kept beside the new one";
        EXPECT_TRUE(test::ReadFile(ini).contains(QByteArray("PingPeriod=").append(QByteArray::number(c.pingPeriod))));
        // Saving again writes the settings only.
        ASSERT_TRUE(core_->SaveSettings());
        EXPECT_EQ(test::ReadFile(kept), c.bytes);
        EXPECT_EQ(ErrorsWith(QStringLiteral("Corvix.ini")).size(), 1);
        Stop();
    }
}

} // namespace
