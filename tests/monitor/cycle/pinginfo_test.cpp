#include "monitor/pinginfo.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>

using namespace corvix;

namespace {

// Plug-ins are only compared by identity, never called.
TPlugin* FakePlugin(int n) { return reinterpret_cast<TPlugin*>(std::uintptr_t(0x1000 * n)); }

std::unique_ptr<TPingInfo> Request(const char* address, int mapId, int deviceId, TPlugin* plugin = nullptr,
                                   int port = 139, const char* user = "")
{
    auto info = std::make_unique<TPingInfo>();
    info->Address = QString::fromUtf8(address);
    info->Plugin = plugin;
    info->Port = port;
    info->UserName = QString::fromUtf8(user);
    info->FeedBacks.push_back({mapId, deviceId, -1});
    return info;
}

std::vector<std::unique_ptr<TPingInfo>> Requests()
{
    std::vector<std::unique_ptr<TPingInfo>> v;
    v.push_back(Request("10.0.0.1", 1, 1));
    v.push_back(Request("host1", 1, 2));
    v.push_back(Request("Host1", 1, 3));
    v.push_back(Request("10.0.0.1", 2, 7));                   // same target on another map
    v.push_back(Request("10.0.0.1", 1, 4, FakePlugin(1)));    // same address by a plug-in
    v.push_back(Request("10.0.0.1", 1, 5, FakePlugin(1), 80));
    v.push_back(Request("10.0.0.1", 1, 6, FakePlugin(1), 139, "bob"));
    v.push_back(Request("10.0.0.1", 3, 9, FakePlugin(1)));    // merges with device 4
    v.push_back(Request("10.0.0.1", 1, 8));                   // merges with devices 1 and 7
    return v;
}

QStringList Describe(const TPingInfos& infos)
{
    QStringList out;
    for (int i = 0; i < infos.Count(); ++i) {
        const TPingInfo* p = infos.Get(i);
        QString line = (p->Plugin ? QStringLiteral("plugin ") : QString()) + p->Address + u':' +
                       QString::number(p->Port) + u':' + p->UserName + u' ';
        for (const TFeedBack& f : p->FeedBacks)
            line += QStringLiteral("[%1/%2]").arg(f.MapId).arg(f.DeviceId);
        out << line;
    }
    return out;
}

} // namespace

TEST(PingInfos, OrderAndMergingOneByOneOrAllAtOnce)
{
    TPingInfos oneByOne;
    for (auto& r : Requests())
        oneByOne.Add(std::move(r));
    const QStringList expected{
        "10.0.0.1:139: [1/1][2/7][1/8]",
        "Host1:139: [1/3]", // case-sensitive: a request of its own
        "host1:139: [1/2]",
        "plugin 10.0.0.1:80: [1/5]",
        "plugin 10.0.0.1:139: [1/4][3/9]",
        "plugin 10.0.0.1:139:bob [1/6]",
    };
    EXPECT_EQ(Describe(oneByOne), expected);

    TPingInfos atOnce;
    atOnce.AddAll(Requests());
    EXPECT_EQ(Describe(atOnce), expected);

    // Into a list that already holds requests.
    TPingInfos mixed;
    mixed.Add(Request("10.0.0.1", 5, 5));
    mixed.AddAll(Requests());
    EXPECT_EQ(mixed.Get(0)->FeedBacks.size(), 4u);
    EXPECT_EQ(mixed.Count(), 6);

    int index = -1;
    TPingInfo probe;
    probe.Address = "Host1";
    EXPECT_TRUE(atOnce.Find(probe, index));
    EXPECT_EQ(index, 1);
    probe.Address = "Host0";
    EXPECT_FALSE(atOnce.Find(probe, index));
    EXPECT_EQ(index, 1);
}
