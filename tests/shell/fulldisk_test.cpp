// The real service with its program folder on a small file system that runs
// full: every save fails with a message naming the file, the old files stay
// as they were, monitoring goes on, and once there is space again the next
// save works.

#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

using namespace corvix;

namespace {

constexpr int WaitMs = 30000;

// A tmpfs of its own as the program folder, unmounted when the test ends.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::IsRoot())
            GTEST_SKIP() << "mounting a small file system as the program folder needs root";
        ASSERT_TRUE(mountPoint_.isValid());
        home_ = mountPoint_.path() + '/';
        ASSERT_EQ(QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=2m", "corvix-full", mountPoint_.path()}), 0);
        mounted_ = true;
    }
    void TearDown() override
    {
        if (service_.state() != QProcess::NotRunning) {
            service_.kill();
            service_.waitForFinished(5000);
        }
        if (mounted_)
            QProcess::execute("umount", {"-l", mountPoint_.path()});
    }

    void StartService()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVIX_HOME", home_);
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.remove("NOTIFY_SOCKET");
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        service_.setProcessEnvironment(env);
        service_.setProcessChannelMode(QProcess::MergedChannels);
        out_.clear();
        service_.start(test::BuiltProgramDir() + "/Corvix", {"/asservice"});
    }
    // Waits until the service printed `text` (in all, `count` times).
    bool Printed(const QByteArray& text, int count = 1)
    {
        return test::WaitUntil([&] {
            service_.waitForReadyRead(10);
            out_ += service_.readAll();
            return out_.count(text) >= count || service_.state() == QProcess::NotRunning;
        }, WaitMs) && out_.count(text) >= count;
    }
    int Stop()
    {
        ::kill(pid_t(service_.processId()), SIGTERM);
        if (!service_.waitForFinished(WaitMs))
            return -1;
        out_ += service_.readAll();
        return service_.exitCode();
    }
    // Fills the file system up to its last byte.
    void Fill()
    {
        QFile filler(home_ + "filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        // tmpfs gives out what is left in smaller pieces too
        while (filler.write(block.left(64)) > 0) {
        }
    }
    void Free() { ASSERT_TRUE(QFile::remove(home_ + "filler")); }

    QTemporaryDir mountPoint_, runtime_;
    QString home_;
    bool mounted_ = false;
    QProcess service_;
    QByteArray out_;
};

} // namespace

TEST_F(FullDisk, SavesFailNamingTheFileOldFilesStayMonitoringGoesOn)
{
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost, 0));
    QDir().mkpath(home_ + "Plugins/Connect");
    ASSERT_TRUE(QFile::copy(test::BuiltProgramDir() + "/Plugins/Connect/Connect.so", home_ + "Plugins/Connect/Connect.so"));
    ASSERT_TRUE(test::WriteFile(home_ + "Maps/Test.map",
                                "[Device0]\n Name=Watched\n Left=20\n Top=20\n Group=6\n ID=0\n Address=127.0.0.1\n Port=" +
                                    QByteArray::number(listening.serverPort()) + "\n"));
    ASSERT_TRUE(test::WriteFile(home_ + "Corvix.ini", "[Config]\nPingPeriod=1\nPingTimeOut=1\nMapFile=Maps\\Test.map\n"
                                                      "[Export]\nExportToGif=1\nGifFileName=Export.png\n"));
    ASSERT_TRUE(test::WriteFile(home_ + "Notification.ini",
                                "[N0]\nGroupID=6\nWhenWakesUp=0\nVerify=0\nSaveToLogFile=1\n"));

    // A first run leaves every file in place.
    StartService();
    ASSERT_TRUE(Printed("Watched (127.0.0.1) is up"));
    ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo::exists(home_ + "Export.png"); }, WaitMs));
    ASSERT_EQ(Stop(), 0) << out_.toStdString();
    ASSERT_TRUE(QFileInfo::exists(home_ + "Status.dat"));
    const QStringList kept = {"Corvix.ini", "Notification.ini", "Status.dat", "Export.png", "Maps/Test.map"};
    std::map<QString, QByteArray> before;
    for (const QString& name : kept)
        before[name] = test::ReadFile(home_ + name);

    StartService();
    ASSERT_TRUE(Printed("runs headless"));
    Fill();
    // The watched service stops: a change to log while the disk is full.
    const quint16 port0 = listening.serverPort();
    listening.close();
    ASSERT_TRUE(Printed("Watched (127.0.0.1) is down")) << out_.toStdString();
    ASSERT_TRUE(Printed("Notification.log")) << "the log's failure names the file:\n" << out_.toStdString();
    ASSERT_TRUE(Printed("Export.png")) << out_.toStdString();
    // Monitoring goes on; several failing cycles give one message, not one each.
    const int ups = int(out_.count("Watched (127.0.0.1) is up"));
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost, port0));
    ASSERT_TRUE(Printed("Watched (127.0.0.1) is up", ups + 1)) << out_.toStdString();
    test::ProcessEventsFor(2500);
    out_ += service_.readAll();
    EXPECT_EQ(out_.count("Export.png"), 1) << out_.toStdString();
    EXPECT_EQ(out_.count("Notification.log"), 1) << "the one failed batch (going down):\n" << out_.toStdString();

    // Stopping with the disk full: every save fails and says which file.
    EXPECT_EQ(Stop(), 0);
    for (const char* name : {"Status.dat", "Corvix.ini", "Notification.ini"})
        EXPECT_TRUE(out_.contains(name)) << name << " not named:\n" << out_.toStdString();
    for (const QString& name : kept)
        EXPECT_EQ(test::ReadFile(home_ + name), before[name]) << name.toStdString() << " changed";

    // Space again: the next saves work.
    Free();
    const QDateTime exported = QFileInfo(home_ + "Export.png").lastModified();
    StartService();
    ASSERT_TRUE(Printed("runs headless"));
    listening.close();
    ASSERT_TRUE(Printed("Watched (127.0.0.1) is down"));
    EXPECT_TRUE(test::WaitUntil([&] { return QFileInfo(home_ + "Export.png").lastModified() > exported; }, WaitMs));
    EXPECT_TRUE(test::WaitUntil([&] { return test::ReadFile(home_ + "Notification.log").contains("is down"); }, WaitMs));
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(out_.contains("Error:")) << out_.toStdString();
    EXPECT_NE(test::ReadFile(home_ + "Status.dat"), before["Status.dat"]) << "the new states are kept";
}
