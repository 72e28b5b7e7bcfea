// The real service next to a mail server that takes the connection and
// never says a word: monitoring goes on on schedule, nothing floods the
// error list, and the service still stops at once.

#include "tests/shell/serviceprocess.h"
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
    const auto seenTimes = [&](const QByteArray& text, int times) {
        return test::WaitUntil([&] {
            service.Printed("");
            return service.Output().count(text) >= times;
        }, 8000);
    };
    for (int change = 1; change <= 4; ++change) {
        const bool down = change % 2;
        if (down) {
            watched.close();
        } else {
            ASSERT_TRUE(watched.listen(QHostAddress::LocalHost, port));
        }
        const QByteArray text = down ? "Watched (127.0.0.1) is down" : "Watched (127.0.0.1) is up";
        ASSERT_TRUE(seenTimes(text, down ? (change + 1) / 2 : change / 2 + 1))
            << "change " << change << " not reported in time:\n" << service.Output().toStdString();
    }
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
