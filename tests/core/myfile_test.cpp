#include "core/inifile.h"
#include "core/myfile.h"

#include "tests/support/ftpserver.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace corvix;

TEST(MyFileLocal, ReadWriteSeekAndSize)
{
    TMyFile file;
    EXPECT_FALSE(file.Open("missing.txt", TMyFile::ModeRead));

    test::WriteHomeFile("empty.txt", "");
    ASSERT_TRUE(file.Open("empty.txt", TMyFile::ModeRead));
    QByteArray bytes = "stale";
    EXPECT_TRUE(file.ReadAll(bytes));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(file.IsFtp());
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_FALSE(file.Write(QByteArray("read only")));

    ASSERT_TRUE(file.Create("out.txt"));
    EXPECT_TRUE(file.Write(QByteArray()));
    EXPECT_TRUE(file.WriteLine("first"));
    EXPECT_TRUE(file.Write(QStringLiteral("second")));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(test::ReadFile(test::Home() + "out.txt"), QByteArray("first\r\nsecond"));

    // Open always + seek to the end appends (log files).
    ASSERT_TRUE(file.Open("log.txt", TMyFile::ModeRead | TMyFile::ModeWrite | TMyFile::ModeOpenAlways));
    EXPECT_TRUE(file.SeekEnd());
    EXPECT_TRUE(file.WriteLine("one"));
    file.Close();
    ASSERT_TRUE(file.Open("log.txt", TMyFile::ModeRead | TMyFile::ModeWrite | TMyFile::ModeOpenAlways));
    EXPECT_TRUE(file.SeekEnd());
    EXPECT_TRUE(file.WriteLine("two"));
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_TRUE(file.Seek(TMyFile::Origin::Begin, 5));
    EXPECT_TRUE(file.Truncate());
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1600000000);
    EXPECT_TRUE(file.SetTime(stamp));
    file.Close();
    EXPECT_EQ(test::ReadFile(test::Home() + "log.txt"), QByteArray("one\r\n"));
    EXPECT_EQ(QFileInfo(test::Home() + "log.txt").lastModified(), stamp);
}

TEST(MyFileLocal, AFailedReplaceKeepsTheOldFile)
{
    const QString path = test::WriteHomeFile("keep.ini", "[Old]\r\n k=1\r\n");
    {
        TMyFile file;
        ASSERT_TRUE(file.Create("keep.ini"));
        ASSERT_TRUE(file.Write(QByteArray("[New]\r\n")));
        // Until Close, the old content is what is on disk.
        EXPECT_EQ(test::ReadFile(path), QByteArray("[Old]\r\n k=1\r\n"));
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(test::ReadFile(path), QByteArray("[New]\r\n"));

    // A full disk: /dev/full refuses every write.  Writing a replacement of a
    // file in a read-only folder fails and leaves the file as it was.
    const QString ro = test::Home() + "ro/";
    QDir().mkpath(ro);
    test::WriteHomeFile("ro/map.map", "original");
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TMyIniFile ini("ro/map.map");
    ini.CreateSection("X");
    if (test::IsRoot()) {
        // Root ignores folder permissions; use a name that cannot be created instead.
        TMyIniFile bad("ro/missing-folder/map.map");
        bad.CreateSection("X");
        EXPECT_FALSE(bad.Save());
    } else {
        EXPECT_FALSE(ini.Save());
    }
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(test::ReadFile(ro + "map.map"), QByteArray("original"));

    TMyFile full;
    ASSERT_TRUE(full.Open("/dev/full", TMyFile::ModeWrite));
    EXPECT_FALSE(full.Write(QByteArray(1 << 16, 'x')) && full.Close());
}

class MyFileFtp : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString reason;
        ASSERT_TRUE(server.Start(&reason)) << reason.toStdString();
        QDir().mkpath(server.Root() + "maps");
    }
    QByteArray Served(const QString& name) { return test::ReadFile(server.Root() + name); }

    test::FtpServer server;
};

TEST_F(MyFileFtp, WritesConcatenateAndSeekStartReplaces)
{
    TMyFile file;
    QString url = server.Url("maps/a.txt");
    url.replace(0, 6, "FTP://"); // the prefix in any letter case
    ASSERT_TRUE(file.Open(url, TMyFile::ModeReplace))
        << file.ErrorText().toStdString();
    EXPECT_TRUE(file.IsFtp());
    EXPECT_TRUE(file.Write(QByteArray("one,")));
    EXPECT_TRUE(file.Write(QByteArray("two")));
    EXPECT_EQ(Served("maps/a.txt"), QByteArray("one,two"));
    EXPECT_TRUE(file.SeekStart());
    EXPECT_TRUE(file.Write(QByteArray("three")));
    EXPECT_EQ(Served("maps/a.txt"), QByteArray("three"));
    EXPECT_TRUE(file.SeekEnd());
    EXPECT_TRUE(file.WriteLine("!"));
    QByteArray back;
    EXPECT_TRUE(file.ReadAll(back));
    EXPECT_EQ(back, QByteArray("three!\r\n"));
    file.Close();
    // No temporary upload is left behind.
    EXPECT_EQ(QDir(server.Root() + "maps").entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});

    // Local-only operations are refused for FTP.
    ASSERT_TRUE(file.Open(server.Url("maps/a.txt"), TMyFile::ModeRead));
    EXPECT_FALSE(file.Seek(TMyFile::Origin::Begin, 0));
    EXPECT_EQ(file.GetSize(), -1);
    EXPECT_FALSE(file.Truncate());
}

TEST_F(MyFileFtp, IniStoreLivesOnTheServer)
{
    TMyIniFile ini(server.Url("maps/Office.map"));
    ini.CreateSection("Map");
    ini.WriteString("Name", "Office");
    ASSERT_TRUE(ini.Save()) << ini.ErrorText().toStdString();
    EXPECT_EQ(Served("maps/Office.map"), QByteArray("[Map]\r\n Name=Office\r\n"));
    TMyIniFile back(server.Url("maps/Office.map"));
    ASSERT_TRUE(back.Load());
    back.OpenSection("map");
    EXPECT_EQ(back.ReadString("name"), "Office");

    // PutStream replaces the whole file.
    PutStream(server.Url("maps/Office.map"), "x");
    EXPECT_EQ(Served("maps/Office.map"), QByteArray("x"));
}

TEST_F(MyFileFtp, FailuresGiveClearRedactedErrors)
{
    const QString password = server.Password();
    struct Case {
        const char* what;
        QString name;
        bool opens;
        const char* prefix;
    } cases[] = {
        {"wrong password", QStringLiteral("ftp://corvix:wrong-pw@127.0.0.1:%1/maps/a.txt").arg(server.Port()),
         false, "Unable to connect to FTP server: "},
        {"missing folder", server.Url("nowhere/a.txt"), false,
         "Unable to change directory on FTP server: "},
        {"missing file", server.Url("maps/none.txt"), true, "Unable to read from FTP server: "},
        {"nobody listens", QStringLiteral("ftp://corvix:%1@127.0.0.1:1/a.txt").arg(password), false,
         "Unable to connect to FTP server: "},
        {"bad address", QStringLiteral("ftp://"), false, "Unable to connect to FTP server: "},
    };
    for (const auto& c : cases) {
        TMyFile file;
        ASSERT_EQ(file.Open(c.name, TMyFile::ModeRead), c.opens) << c.what;
        if (c.opens) {
            QByteArray bytes;
            EXPECT_FALSE(file.ReadAll(bytes)) << c.what;
        }
        EXPECT_TRUE(file.ErrorText().startsWith(QLatin1String(c.prefix))) << c.what << ": " << file.ErrorText().toStdString();
        EXPECT_FALSE(file.ErrorText().contains(password)) << c.what;
        EXPECT_FALSE(file.ErrorText().contains("wrong-pw")) << c.what;
    }

    // The anonymous user may read but not write.
    TMyFile anon;
    ASSERT_TRUE(anon.Open(QStringLiteral("ftp://127.0.0.1:%1/maps/b.txt").arg(server.Port()), TMyFile::ModeReplace));
    EXPECT_FALSE(anon.Write(QByteArray("x")));
    EXPECT_TRUE(anon.ErrorText().startsWith("Unable to write to FTP server: ")) << anon.ErrorText().toStdString();
    EXPECT_THROW(PutStream(QStringLiteral("ftp://127.0.0.1:%1/maps/b.txt").arg(server.Port()), "x"), std::runtime_error);
}

TEST_F(MyFileFtp, AServerThatStopsAnsweringTimesOut)
{
    TMyFile file;
    file.SetTimeouts(2, 2);
    ASSERT_TRUE(file.Open(server.Url("maps/c.txt"), TMyFile::ModeReplace));
    server.Pause();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(file.Write(QByteArray(1 << 20, 'x')));
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_TRUE(file.ErrorText().startsWith("Unable to write to FTP server: "));
    server.Resume();

    // A server that went away entirely.
    TMyFile second;
    second.SetTimeouts(2, 2);
    ASSERT_TRUE(second.Open(server.Url("maps/c.txt"), TMyFile::ModeRead));
    server.Stop();
    QByteArray bytes;
    EXPECT_FALSE(second.ReadAll(bytes));
    EXPECT_FALSE(second.ErrorText().isEmpty());
}
