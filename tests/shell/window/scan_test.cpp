// The network scan window opened from the main window's Tools menu, probing
// ports on 127.0.0.1 that the test opens.

#include "tests/shell/window/scanwindowfixture.h"

#include "discovery/portlist.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace corvix;

namespace {

class ScanWindow : public test::ScanWindowTest {
protected:
    // Two devices of the shown map on this host (one by name), the rest
    // without address; ports "Web" (open, with a command) and "Other".
    void StartProgram(quint16 secondPort, int timeoutMs)
    {
        const std::vector<TDevice*> kept =
            StartScanning(QStringLiteral("[Port0]\nName=Web\nPort=%1\nCommand=http://%Address:%Port\n"
                                         "[Port1]\nName=Other\nPort=%2\n"
                                         "[Port2]\nName=HTTP\nScan=0\n[Port3]\nName=HTTPS\nScan=0\n"
                                         "[Port4]\nName=FTP\nScan=0\n[Port5]\nName=StarCraft\nScan=0\n"
                                         "[Config]\nScanAll=1\nConnectTimeout=%3\n")
                              .arg(open_.serverPort())
                              .arg(secondPort)
                              .arg(timeoutMs)
                              .toUtf8(),
                          2);
        ASSERT_EQ(kept.size(), 2u);
        kept[0]->Name = "First\r\nline";
        kept[1]->Address = "localhost";
        kept[1]->Name = "Second";
        for (TDevice* d : kept)
            d->UpdateDisplayName();
    }

    QString Status(TScanForm* scan) { return scan->findChild<QLabel*>("lbStatus")->text(); }
};

} // namespace

TEST_F(ScanWindow, ScanFromTheMenuListsTheOpenPortOfEachDevice)
{
    StartProgram(test::ClosedPort(), 2000);
    TScanForm* scan = Trigger("actScan");
    ASSERT_NE(scan, nullptr);
    EXPECT_TRUE(scan->isVisible());
    ASSERT_TRUE(test::WaitUntil([&] { return !scan->IsScanning(); }));
    EXPECT_EQ(Status(scan), "Scanning complete");
    EXPECT_EQ(scan->findChild<QLabel*>("lbCounts")->text(), "4 / 4 (2)");
    QTreeWidget* results = scan->Results();
    ASSERT_EQ(results->topLevelItemCount(), 2);
    QStringList rows;
    for (int i = 0; i < 2; ++i) {
        const auto* item = results->topLevelItem(i);
        rows << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
    }
    rows.sort();
    const QString port = QString::number(open_.serverPort());
    EXPECT_EQ(rows[0], "Web|First; line|http://127.0.0.1:" + port);
    // The command takes the device's address as written, not its IP.
    EXPECT_EQ(rows[1], "Web|Second|http://localhost:" + port);
    EXPECT_TRUE(scan->findChild<QPushButton*>("btRescan")->isVisibleTo(scan));
    EXPECT_FALSE(scan->findChild<QPushButton*>("btStop")->isVisibleTo(scan));
}

TEST_F(ScanWindow, StopEndsTheScanAtOnceAndLateOutcomesChangeNothing)
{
    // A listener whose accept queue is full never answers further attempts.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::listen(silent, 0);
    socklen_t len = sizeof a;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        ::connect(fillers.back(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    StartProgram(ntohs(a.sin_port), 400);

    TScanForm* scan = Trigger("actScan");
    ASSERT_NE(scan, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return scan->Results()->topLevelItemCount() == 2; }));
    EXPECT_TRUE(scan->IsScanning()); // the silent port is still pending
    scan->findChild<QPushButton*>("btStop")->click();
    EXPECT_FALSE(scan->IsScanning());
    EXPECT_EQ(Status(scan), "Scanning complete");
    const QString counts = scan->findChild<QLabel*>("lbCounts")->text();
    test::ProcessEventsFor(700); // the silent attempts' time-outs fall due meanwhile
    EXPECT_EQ(scan->findChild<QLabel*>("lbCounts")->text(), counts);
    EXPECT_EQ(scan->findChild<QProgressBar*>("pbProgress")->value(), 0);

    // Rescan starts afresh; closing the window mid-scan stops it.
    scan->findChild<QPushButton*>("btRescan")->click();
    EXPECT_TRUE(scan->IsScanning());
    EXPECT_EQ(scan->Results()->topLevelItemCount(), 0);
    QPointer<TScanForm> closed = scan;
    scan->close();
    EXPECT_FALSE(scan->isVisible());
    EXPECT_FALSE(scan->IsScanning());
    test::ProcessEventsFor(700);
    if (closed) {
        EXPECT_EQ(closed->Results()->topLevelItemCount(), 0);
    }
    for (int f : fillers)
        ::close(f);
    ::close(silent);
}

TEST_F(ScanWindow, OptionsOkKeepsTheChosenPortsInPortScanIni)
{
    StartProgram(test::ClosedPort(), 2000);
    TScanForm* scan = Trigger("actScanOptions");
    ASSERT_NE(scan, nullptr);
    EXPECT_FALSE(scan->IsScanning());
    EXPECT_EQ(scan->windowTitle(), "Scan Options");
    auto* ports = scan->findChild<QListWidget*>("edPortsList");
    ASSERT_GE(ports->count(), 2);
    ports->item(1)->setCheckState(Qt::Unchecked);
    scan->findChild<QRadioButton*>("rbActive")->setChecked(true);
    scan->findChild<QPushButton*>("btOk")->click();
    EXPECT_FALSE(scan->isVisible());
    const TPortList saved = LoadScanConfig(test::Home() + "PortScan.ini");
    ASSERT_GE(saved.Ports.size(), 2u);
    EXPECT_TRUE(saved.Ports[0].Scan);
    EXPECT_FALSE(saved.Ports[1].Scan);
    EXPECT_FALSE(saved.ScanAll);
}
