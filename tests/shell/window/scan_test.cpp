// The network scan window opened from the main window's Tools menu, probing
// ports on 127.0.0.1 that the test opens.

#include "tests/shell/window/scanwindowfixture.h"
#include "tests/shell/window/programhome.h"
#include "tests/support/delaylink.h"
#include "tests/support/netns.h"
#include "tests/support/testclock.h"
#include "tests/support/testenv.h"

#include "discovery/portlist.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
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

namespace {

// A listening socket on address:port in the calling thread's namespace.
int ListenOn(const char* address, std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &a.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// A subnet of the test's own: 10.83.0.1 has port 22 open, 10.83.0.2 refuses
// every port, 10.83.0.200 has port 22 open behind a link that delays every
// packet by 200 ms each way, and eight hosts never answer.  The program runs
// inside the subnet's client namespace and scans it from the Tools menu.
TEST(ScanWindowNetwork, PortBehindASlowLinkIsFoundWhileSilentHostsEndEarly)
{
    QString reason;
    if (!test::NetNamespaces::Available(&reason))
        GTEST_SKIP() << "the scanned subnet needs network namespaces: " << reason.toStdString();
    if (!test::NetNamespaces::NftAvailable())
        GTEST_SKIP() << "nft (Debian package nftables) makes the silent hosts of the subnet";
    if (!QFile::exists("/dev/net/tun"))
        GTEST_SKIP() << "the slow link is a pair of TUN devices: /dev/net/tun is missing";
    test::NetNamespaces net;
    const QString client = net.Add("scan"), hosts = net.Add("hosts"), slow = net.Add("slow");
    ASSERT_FALSE(client.isEmpty() || hosts.isEmpty() || slow.isEmpty()) << net.LastError().toStdString();
    ASSERT_TRUE(net.Link(client, "eth0", "10.83.1.1/24", hosts, "eth0", "10.83.1.2/32") &&
                net.Ip(client, {"route", "add", "10.83.0.0/24", "dev", "eth0"}) &&
                net.Ip(hosts, {"route", "add", "local", "10.83.0.0/24", "dev", "lo"}) &&
                net.Ip(hosts, {"route", "add", "10.83.1.0/24", "dev", "eth0"}) &&
                net.Nft(hosts, "table ip silent {\n chain in { type filter hook input priority 0;"
                               " ip daddr 10.83.0.10-10.83.0.255 meta l4proto tcp drop; }\n}\n"))
        << net.LastError().toStdString();
    test::DelayedLink link;
    ASSERT_TRUE(link.Start(client, "slow0", slow, "slow0", 200)) << link.Error().toStdString();
    ASSERT_TRUE(net.Ip(client, {"route", "add", "10.83.0.200/32", "dev", "slow0"}) &&
                net.Ip(slow, {"address", "add", "10.83.0.200/32", "dev", "slow0"}) &&
                net.Ip(slow, {"route", "add", "10.83.1.0/24", "dev", "slow0"}))
        << net.LastError().toStdString();
    int fast = -1, behindSlowLink = -1;
    ASSERT_TRUE(net.RunIn(hosts, [&] { fast = ListenOn("10.83.0.1", 22); }));
    ASSERT_TRUE(net.RunIn(slow, [&] { behindSlowLink = ListenOn("10.83.0.200", 22); }));
    ASSERT_GE(fast, 0);
    ASSERT_GE(behindSlowLink, 0);

    ASSERT_TRUE(test::CopyProgramFiles(test::Home()));
    QByteArray map;
    QList<QByteArray> addresses = {"10.83.0.1", "10.83.0.2", "10.83.0.200"};
    for (int h = 10; h < 18; ++h)
        addresses << "10.83.0." + QByteArray::number(h);
    for (int i = 0; i < addresses.size(); ++i)
        map += "[Device" + QByteArray::number(i) + "]\n Name=D" + QByteArray::number(i) + "\n Left=" +
               QByteArray::number(20 + i * 60) + "\n Top=20\n Group=2\n ID=" + QByteArray::number(i + 1) +
               "\n Address=" + addresses[i] + "\n";
    test::WriteHomeFile("Maps/Subnet.map", map);
    test::WriteHomeFile("Corvix.ini", "[Config]\nPingPeriod=600\nMinimizeOnClose=0\nMapFile=Maps\\Subnet.map\n");
    // One attempt per host in flight at once; a silent host's three ports
    // waiting the whole time-out would take three rounds of 4 s.
    constexpr int kTimeOutMs = 4000;
    test::WriteHomeFile("PortScan.ini", "[Port0]\nName=SSH\nPort=22\nCommand=ssh://%Address\n"
                                        "[Port1]\nName=HTTP\nPort=80\n[Port2]\nName=HTTPS\nPort=443\n"
                                        "[Port3]\nName=FTP\nScan=0\n[Port4]\nName=StarCraft\nScan=0\n"
                                        "[Config]\nScanAll=1\nMaxConnections=11\nConnectTimeout=" +
                                            QByteArray::number(kTimeOutMs) + "\n");

    test::EnteredNamespace inside(client);
    ASSERT_TRUE(inside.Entered());
    test::TestClock clock;
    TAppCore core(clock);
    core.Start({});
    {
        TTamrixMainForm form(core, false);
        auto* act = form.findChild<QAction*>("actScan");
        ASSERT_NE(act, nullptr);
        QElapsedTimer took;
        took.start();
        act->trigger();
        auto* scan = form.findChild<TScanForm*>("ScanForm");
        ASSERT_NE(scan, nullptr);
        ASSERT_TRUE(test::WaitUntil([&] { return !scan->IsScanning(); }, 4 * kTimeOutMs));
        const qint64 elapsed = took.elapsed();
        EXPECT_EQ(scan->findChild<QLabel*>("lbCounts")->text(), "33 / 33 (2)");
        QStringList rows;
        for (int i = 0; i < scan->Results()->topLevelItemCount(); ++i) {
            const auto* item = scan->Results()->topLevelItem(i);
            rows << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
        }
        rows.sort();
        EXPECT_EQ(rows, QStringList({"SSH|D0|ssh://10.83.0.1", "SSH|D2|ssh://10.83.0.200"}));
        // Every host's first attempt waits the whole time-out; the silent
        // hosts' other ports then wait as long as the answers called for.
        EXPECT_GE(elapsed, kTimeOutMs);
        EXPECT_LT(elapsed, 2 * kTimeOutMs);
    }
    core.Release();
    ::close(fast);
    ::close(behindSlowLink);
}
