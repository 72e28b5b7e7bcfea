#include "objectfixture.h"

#include "map/linetype.h"
#include "map/map.h"
#include "map/mapstatistics.h"

using namespace corvix;
using namespace corvix::test;

namespace {

class MapStatisticsTest : public ObjectTest {
protected:
    std::unique_ptr<TGroups> types = MakeTypes();
    TLineTypes lineTypes;
    TMap map;
    const TStatisticsCaptions captions{QStringLiteral("Total"), QStringLiteral("IP addresses"),
                                       QStringLiteral("Undefined")};

    void SetUp() override
    {
        ObjectTest::SetUp();
        auto fibre = std::make_unique<TLineType>();
        fibre->Id = 1;
        fibre->Name = QStringLiteral("Fibre");
        lineTypes.Add(std::move(fibre));
    }
    TDevice* Device(int type, const QString& address, bool alive)
    {
        TDevice* d = map.Devices.Add(MakeDevice(*types, type, map.Devices.NewId(), {}, address));
        d->Status.Alive = alive;
        return d;
    }
    TPolyLine* Line(int typeId, int length)
    {
        auto line = std::make_unique<TPolyLine>();
        line->AddNode(0, 0);
        line->AddNode(10, 10);
        line->TypeId = typeId;
        line->Length = length;
        return map.Lines.Add(std::move(line));
    }
    TMapStatistics Count(bool onlySelected = false)
    {
        // Addresses compare case-insensitively after normalising.
        return CountMap(map, onlySelected, *types, lineTypes, [](const QString& a) { return a.trimmed(); },
                        captions);
    }
};

// Three devices with addresses a, a and b; the two with a are on.
TEST_F(MapStatisticsTest, DistinctAddressesShowOnlyForBoundTypes)
{
    for (int type : {1, 2}) { // checked by ping; bound to other devices
        map.FreeItems();
        Device(type, QStringLiteral("a"), true);
        Device(type, QStringLiteral(" A"), true);
        Device(type, QStringLiteral("b"), false);
        const TMapStatistics stats = Count();
        ASSERT_EQ(stats.Devices.size(), 3u); // the type, Total, IP addresses
        const TDeviceCountRow& row = stats.Devices[0];
        const QStringList cells{row.OnCell, row.OffCell, row.TotalCell};
        if (type == 1)
            EXPECT_EQ(cells, QStringList({"2", "1", "3"}));
        else
            EXPECT_EQ(cells, QStringList({"2 (1)", "1 (1)", "3 (2)"}));
        EXPECT_EQ(stats.Devices[1].Caption, QStringLiteral("Total"));
        EXPECT_EQ(stats.Devices[1].TotalCell, QStringLiteral("3"));
        // Only checked devices have addresses to count: a and b, a on.
        const TDeviceCountRow& ip = stats.Devices[2];
        EXPECT_EQ(QStringList({ip.OnCell, ip.TotalCell}),
                  type == 1 ? QStringList({"1", "2"}) : QStringList({"0", "0"}));
    }
}

TEST_F(MapStatisticsTest, LineRowsAndWhatTheySelect)
{
    EXPECT_TRUE(Count().Lines.empty()); // no lines: not even "Total"

    TPolyLine* fibre = Line(1, 100);
    TPolyLine* untyped = Line(0, 5);
    TPolyLine* deletedType = Line(7, 20);
    TMapStatistics stats = Count();
    ASSERT_EQ(stats.Lines.size(), 3u);
    EXPECT_EQ(stats.Lines[0].Caption, QStringLiteral("Fibre"));
    EXPECT_EQ(stats.Lines[1].Caption, QStringLiteral("Undefined"));
    EXPECT_EQ(stats.Lines[1].Count, 2);
    EXPECT_EQ(stats.Lines[1].Length, 25);
    EXPECT_EQ(stats.Lines[2].Count, 3);
    EXPECT_EQ(stats.Lines[2].Length, 125);

    auto selected = [&] {
        return std::vector<bool>{fibre->Selected, untyped->Selected, deletedType->Selected};
    };
    SelectLineRow(map, stats, stats.Lines[1], lineTypes);
    EXPECT_EQ(selected(), std::vector<bool>({false, true, true}));
    SelectLineRow(map, stats, stats.Lines[0], lineTypes);
    EXPECT_EQ(selected(), std::vector<bool>({true, false, false}));
    SelectLineRow(map, stats, stats.Lines[2], lineTypes); // "Total": every counted line
    EXPECT_EQ(selected(), std::vector<bool>({true, true, true}));
}

TEST_F(MapStatisticsTest, OnlySelectedCountsAndSelectsAmongTheSelection)
{
    TDevice* a = Device(1, QStringLiteral("a"), true);
    TDevice* b = Device(1, QStringLiteral("b"), true);
    Device(3, QString(), true);
    TPolyLine* chosen = Line(1, 10);
    Line(1, 10);
    a->SetSelected(true);
    chosen->SetSelected(true);
    const TMapStatistics stats = Count(true);
    EXPECT_EQ(stats.Devices[0].TotalCell, QStringLiteral("1"));
    EXPECT_EQ(stats.Lines.back().Count, 1);
    SelectDeviceRow(map, stats, stats.Devices[1]); // "Total"
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(b->Selected);
    EXPECT_FALSE(chosen->Selected); // the map's selection was replaced
}

} // namespace
