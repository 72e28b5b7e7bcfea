// The real service next to a mail server that takes the connection and
// never says a word: monitoring goes on on schedule, nothing floods the
// error list, and the service still stops at once.

#include "tests/shell/serviceprocess.h"
#include "tests/support/ftpserver.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace corvix;

namespace {

// Change number `change` of a run that starts with the watched device up:
// odd changes close its port, even ones listen on it again.  Succeeds when
// the service reports the change within a few cycles.
::testing::AssertionResult FlipAndSeeReported(test::Service& service, QTcpServer& watched, quint16 port, int change)
{
    const bool down = change % 2;
    if (down) {
        watched.close();
    } else if (!watched.listen(QHostAddress::LocalHost, port)) {
        return ::testing::AssertionFailure() << "cannot listen on port " << port << " again";
    }
    const QByteArray text = down ? "Watched (127.0.0.1) is down" : "Watched (127.0.0.1) is up";
    const int times = down ? (change + 1) / 2 : change / 2 + 1;
    const bool seen = test::WaitUntil([&] {
        service.Printed("");
        return service.Output().count(text) >= times;
    }, 8000);
    if (seen)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "change " << change << " not reported in time:\n"
                                         << service.Output().toStdString();
}

} // namespace

TEST(DeadServers, SilentMailServerHoldsNeitherMonitoringNorTheStop)
{
    QTemporaryDir homeDir, runtime;
    ASSERT_TRUE(homeDir.isValid() && runtime.isValid());
    const QString home = homeDir.path() + '/';
    // Accepts every connection and keeps it open without a greeting.
    QTcpServer silent;
    std::vector<std::unique_ptr<QTcpSocket>> held;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            held.emplace_back(socket);
    });
    QTcpServer watched;
    ASSERT_TRUE(watched.listen(QHostAddress::LocalHost, 0));
    const quint16 port = watched.serverPort();

    QDir().mkpath(home + "Plugins/Connect");
    ASSERT_TRUE(QFile::copy(test::BuiltProgramDir() + "/Plugins/Connect/Connect.so", home + "Plugins/Connect/Connect.so"));
    test::WriteFile(home + "Maps/Test.map", "[Device0]\n Name=Watched\n Left=20\n Top=20\n Group=6\n ID=0\n"
                                            " Address=127.0.0.1\n Port=" + QByteArray::number(port) + "\n");
    test::WriteFile(home + "Corvix.ini", "[Config]\nPingPeriod=1\nPingTimeOut=1\nMapFile=Maps\\Test.map\n");
    test::WriteFile(home + "Notification.ini", "[EMail]\nSMPTAddress=127.0.0.1:" + QByteArray::number(silent.serverPort()) +
                                                   "\n[N0]\nGroupID=6\nWhenWakesUp=1\nVerify=0\nSendEmail=1\n"
                                                   "SendTo=ops@example.com\n");

    test::Service service(home, runtime.path());
    ASSERT_TRUE(service.Printed("Watched (127.0.0.1) is up")) << service.Output().toStdString();
    // Each change is reported within a few cycles although every mail
    // before it still waits for a greeting.
    for (int change = 1; change <= 4; ++change)
        ASSERT_TRUE(FlipAndSeeReported(service, watched, port, change));
    EXPECT_TRUE(test::WaitUntil([&] { return held.size() >= 1; }, 5000)) << "the mail server was asked";

    // The stop does not wait for the mail sessions.
    QElapsedTimer stop;
    stop.start();
    const int code = service.Terminate();
    const QByteArray errors = service.Errors();
    EXPECT_EQ(code, 0) << errors.toStdString();
    EXPECT_LT(stop.elapsed(), 10000);
    EXPECT_LE(errors.count("Error:"), qsizetype(held.size())) << "at most one entry per mail:\n" << errors.toStdString();
}

// The notification log's web page lives on an FTP server that is killed
// while the page is being uploaded: one error-list entry naming the page
// (password hidden) while the server stays away, the log itself complete,
// and every change still reported in time.
TEST(DeadServers, WebPageServerKilledMidUploadIsReportedOnce)
{
    QTemporaryDir homeDir, runtime;
    ASSERT_TRUE(homeDir.isValid() && runtime.isValid());
    const QString home = homeDir.path() + '/';
    test::FtpServer ftp;
    ftp.SetUploadLimit(200); // the page takes seconds to arrive
    QString reason;
    ASSERT_TRUE(ftp.Start(&reason)) << reason.toStdString();
    QTcpServer watched;
    ASSERT_TRUE(watched.listen(QHostAddress::LocalHost, 0));
    const quint16 port = watched.serverPort();

    QDir().mkpath(home + "Plugins/Connect");
    QDir().mkpath(home + "Templates");
    ASSERT_TRUE(QFile::copy(test::BuiltProgramDir() + "/Plugins/Connect/Connect.so", home + "Plugins/Connect/Connect.so"));
    ASSERT_TRUE(QFile::copy(test::BuiltProgramDir() + "/Templates/Events.htm", home + "Templates/Events.htm"));
    test::WriteFile(home + "Maps/Test.map", "[Device0]\n Name=Watched\n Left=20\n Top=20\n Group=6\n ID=0\n"
                                            " Address=127.0.0.1\n Port=" + QByteArray::number(port) + "\n");
    test::WriteFile(home + "Corvix.ini", "[Config]\nPingPeriod=1\nPingTimeOut=1\nMapFile=Maps\\Test.map\n");
    test::WriteFile(home + "Notification.ini", "[Config]\nShowOnWebPage=1\nHTMLFile=" + ftp.Url("Events.htm").toUtf8() +
                                                   "\n[N0]\nGroupID=6\nWhenWakesUp=1\nVerify=0\nSaveToLogFile=1\n");

    test::Service service(home, runtime.path());
    ASSERT_TRUE(service.Printed("Watched (127.0.0.1) is up")) << service.Output().toStdString();
    // Changes go on being logged and reported on schedule; the first
    // wake-up writes the page, and the server dies half way.  Each later
    // wake-up tries the page again, and fails again.
    for (int change = 1; change <= 6; ++change) {
        ASSERT_TRUE(FlipAndSeeReported(service, watched, port, change));
        if (change == 2) {
            ASSERT_TRUE(test::WaitUntil([&] { return ftp.Output().contains("STOR "); }, 20000))
                << ftp.Output().toStdString() << service.Errors().toStdString();
            test::ProcessEventsFor(500);
            ftp.Stop();
        }
    }
    test::ProcessEventsFor(1500);
    EXPECT_EQ(service.Terminate(), 0);
    const QByteArray errors = service.Errors();
    EXPECT_EQ(errors.count("Events.htm"), 1) << errors.toStdString();
    EXPECT_FALSE(errors.contains(ftp.Password().toUtf8())) << errors.toStdString();
    EXPECT_FALSE(errors.contains("no time to write events")) << errors.toStdString();
    // The wake-ups after the kill are in the log, each a whole line.
    const QByteArray log = test::ReadFile(home + "Notification.log");
    EXPECT_GE(log.count("\r\n"), 2) << log.toStdString();
    EXPECT_TRUE(log.endsWith("\r\n"));
    for (const QByteArray& line : log.split('\n'))
        EXPECT_TRUE(line.isEmpty() || (line.startsWith("+ ") && line.endsWith('\r'))) << line.toStdString();
}
