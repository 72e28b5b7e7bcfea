#include "discovery/portlist.h"

#include "core/inifile.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

using namespace corvix;

namespace {

TPortList FromText(const QString& text)
{
    TMyIniFile ini;
    ini.LoadFromText(text);
    return ReadPortList(ini);
}

} // namespace

TEST(PortList, MissingFileGivesTheStandardPorts)
{
    const TPortList list = LoadScanConfig(test::Home() + "NoSuchPortScan.ini");
    ASSERT_EQ(list.Ports.size(), 8u);
    EXPECT_EQ(list.Ports[0].Name, "HTTP");
    EXPECT_EQ(list.Ports[0].Command, "http://%Address");
    EXPECT_FALSE(list.Ports[3].Scan); // POP3
    EXPECT_EQ(list.Ports[7].Port, 6112);
    EXPECT_FALSE(list.ScanAll);
}

TEST(PortList, ReadingStopsAtTheFirstMissingNumberAndStandardsFillByName)
{
    const TPortList list = FromText("[Port0]\nName=HTTP\nPort=8080\nScan=0\n"
                                    "[Port2]\nName=Lost\nPort=1\n"
                                    "[Config]\nScanAll=1\n");
    ASSERT_EQ(list.Ports.size(), 8u); // own HTTP + the seven other standard ports
    EXPECT_EQ(list.Ports[0].Port, 8080);
    EXPECT_FALSE(list.Ports[0].Scan);
    for (const TPortInfo& p : list.Ports)
        EXPECT_NE(p.Name, "Lost");
    EXPECT_TRUE(list.ScanAll);
}

TEST(PortList, DefaultsAndOutOfRangePorts)
{
    const TPortList list = FromText("[Port0]\n[Port1]\nPort=99999\n[Port2]\nPort=-5\n");
    EXPECT_EQ(list.Ports[0].Name, "Port0");
    EXPECT_EQ(list.Ports[0].Port, 80);
    EXPECT_TRUE(list.Ports[0].Scan);
    EXPECT_EQ(list.Ports[1].Port, 65535);
    EXPECT_EQ(list.Ports[2].Port, 0);
}

TEST(PortList, SaveWritesEveryPortInOrderAndReadsBackTheSame)
{
    TPortList list;
    list.Ports = {{true, "Web", 8080, "Images\\Ports\\HTTP.bmp", "http://%IP:%Port", -1},
                  {false, "Mail", 25, "", "", -1}};
    list.ScanAll = true;
    const QString file = test::Home() + "PortScan.ini";
    ASSERT_TRUE(SaveScanConfig(list, file));
    const QByteArray text = test::ReadFile(file);
    EXPECT_TRUE(text.contains("[Port0]"));
    EXPECT_TRUE(text.contains("[Port1]"));
    EXPECT_TRUE(text.contains("ScanAll=1"));

    const TPortList back = LoadScanConfig(file);
    ASSERT_GE(back.Ports.size(), 2u);
    EXPECT_EQ(back.Ports[0].Name, "Web");
    EXPECT_EQ(back.Ports[0].Command, "http://%IP:%Port");
    EXPECT_FALSE(back.Ports[1].Scan);
    EXPECT_TRUE(back.ScanAll);

    list.ScanAll = false;
    ASSERT_TRUE(SaveScanConfig(list, file));
    EXPECT_FALSE(test::ReadFile(file).contains("Config"));
}
