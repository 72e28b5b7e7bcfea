#include "objectfixture.h"

#include "map/addresses.h"

using namespace corvix;
using namespace corvix::test;

namespace {

TEST(AddressesTest, ListValues)
{
    struct Case {
        QString text;
        QStringList entries;
    };
    const Case cases[] = {
        {QStringLiteral("10.0.0.1; 10.0.0.2;;10.0.0.1"), {"10.0.0.1", "10.0.0.2"}},
        {QStringLiteral("a b;c"), {"ab", "c"}},
        {QStringLiteral("Host;HOST;;  ;x"), {"Host", "x"}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        TAddresses list;
        list.SetAddressesFromStr(c.text);
        QStringList got;
        for (const auto& a : list)
            got.append(a->Address);
        EXPECT_EQ(got, c.entries) << c.text.toStdString();
    }
}

TEST(AddressesTest, PositionPairs)
{
    struct Case {
        QString text;
        int count;
        std::vector<QPoint> points;
    };
    const Case cases[] = {
        {QStringLiteral("[5;-3][x;7]"), 2, {{5, -3}, {0, 7}}},
        {QStringLiteral("[1;2][3;4][5;6]"), 2, {{1, 2}, {3, 4}}}, // stops when every entry has one
        {QStringLiteral("[1;2]"), 3, {{1, 2}, {0, 0}, {0, 0}}},
        {QStringLiteral("[1-1;2][99999999999999999999;3]"), 2, {{0, 2}, {0, 3}}},
        {QStringLiteral("garbage ] ; [ 8 ; 9 ]"), 1, {{8, 9}}},
    };
    for (const Case& c : cases) {
        TAddresses list;
        for (int i = 0; i < c.count; ++i)
            list.AddAddress(QString::number(i));
        list.SetPositionsFromStr(c.text);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(QPoint(list[i]->X, list[i]->Y), c.points[static_cast<size_t>(i)]) << c.text.toStdString();
    }
    TAddresses list;
    list.AddAddress(QStringLiteral("a"), -4, 12);
    list.AddAddress(QStringLiteral("b"));
    EXPECT_EQ(list.GetAddressesAsStr(), QStringLiteral("a; b"));
    EXPECT_EQ(list.GetPositionsAsStr(), QStringLiteral("[-4;12][0;0]"));
}

TEST(AddressesTest, HintOfAMark)
{
    TAddress a;
    a.Address = QStringLiteral("10.0.0.5");
    THintData hint = a.GetHint();
    EXPECT_EQ(hint.Text, a.Address);
    EXPECT_TRUE(hint.Status.isEmpty());
    EXPECT_TRUE(hint.Error);
    a.StatusText = QStringLiteral("ok");
    a.Alive = true;
    hint = a.GetHint();
    EXPECT_EQ(hint.Status, QStringLiteral("<b>Status</b>: ok"));
    EXPECT_FALSE(hint.Error);
}

} // namespace
