#include "objectfixture.h"

#include "map/geometry.h"

#include "map/linetype.h"
#include "map/polyline.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

using namespace corvix;
using namespace corvix::test;

namespace {

class LineTest : public ObjectTest {};

std::unique_ptr<TPolyLine> MakeLine(std::initializer_list<QPoint> points)
{
    auto line = std::make_unique<TPolyLine>();
    for (const QPoint& p : points)
        line->AddNode(p.x(), p.y());
    return line;
}

TEST_F(LineTest, SegmentTest)
{
    struct Case {
        QPointF p;
        bool hit;
    };
    const Case cases[] = {
        {{50, 2}, true},  {{50, -2}, true},  {{50, 4}, false}, {{102, 0}, true}, {{103, 0}, false},
        {{-2, 0}, true},  {{-3, 0}, false},  {{0, 0}, true},   {{100, 0}, true}, {{50, -4}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VectorInPos({0, 0}, {100, 0}, c.p), c.hit) << c.p.x() << "," << c.p.y();
    EXPECT_FALSE(VectorInPos({5, 5}, {5, 5}, {5, 5}));
    EXPECT_FALSE(VectorInPos({5, 5}, {5, 5}, {6, 5}));

    auto line = MakeLine({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_EQ(line->LineInPos(100, 50), 1);
    EXPECT_EQ(line->LineInPos(100, 0), 0); // first segment wins
    EXPECT_EQ(line->LineInPos(50, 50), -1);
}

TEST_F(LineTest, NodeEditing)
{
    auto line = MakeLine({{0, 0}, {10, 0}, {20, 0}});
    line->SetSelected(true);
    // Tab cycles the active node 0, 1, 2, 0.
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        line->SetActiveNode(line->ActiveNode + 1);
        seen.push_back(line->ActiveNode);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_TRUE(line->Nodes[0].Selected);
    EXPECT_FALSE(line->Nodes[1].Selected);

    line->SetActiveNode(1);
    line->InsertNode(0, -10, 0); // before the active node: it follows its node
    EXPECT_EQ(line->ActiveNode, 2);
    EXPECT_EQ(line->ProcessFindSelected(13, 3), 2);
    EXPECT_EQ(line->ProcessFindSelected(0, 0), -1); // not selected alone

    EXPECT_TRUE(line->DeleteNode(0));
    EXPECT_EQ(line->ActiveNode, -1);
    EXPECT_TRUE(line->Nodes[0].Selected); // whole selected line again

    auto two = MakeLine({{0, 0}, {10, 10}});
    EXPECT_FALSE(two->DeleteNode(1)); // the caller removes the line
    EXPECT_EQ(two->Nodes.size(), 1u);
}

TEST_F(LineTest, InsertNodeAtHit)
{
    auto line = MakeLine({{0, 0}, {100, 50}});
    EXPECT_EQ(line->InsertNodeAtHit(-1, {}, -1), 1);
    EXPECT_EQ(line->Nodes[1].X, 50);
    EXPECT_EQ(line->Nodes[1].Y, 25);
    EXPECT_EQ(line->InsertNodeAtHit(0, QPoint(20, 11), -1), 1);
    EXPECT_EQ(line->Nodes[1].X, 20);
    EXPECT_EQ(line->InsertNodeAtHit(-1, {}, 99), 3); // found node past the end: last segment
    EXPECT_EQ(line->Nodes.size(), 5u);
}

TEST_F(LineTest, SelectionAndGeometry)
{
    auto line = MakeLine({{10, 40}, {30, 20}});
    line->SetSelected(true);
    EXPECT_FALSE(line->CanAlign());
    EXPECT_EQ(line->GetLeft(), 10);
    EXPECT_EQ(line->GetTop(), 20);
    EXPECT_EQ(line->GetWidth(), 20);
    EXPECT_EQ(line->GetHeight(), 20);
    line->OnSelect(0, 0, 29, 100, false); // one node outside
    EXPECT_FALSE(line->Selected);
    EXPECT_FALSE(line->Nodes[1].Selected);
    line->OnSelect(0, 0, 30, 40, true);
    EXPECT_TRUE(line->Selected);
}

TEST_F(LineTest, HintStatusLines)
{
    TLineTypes types;
    auto type = std::make_unique<TLineType>();
    type->Name = QStringLiteral("Fibre");
    type->Id = 4;
    types.Add(std::move(type));

    auto line = MakeLine({{0, 0}, {1, 1}});
    line->TypeId = 9; // no such type
    EXPECT_TRUE(line->GetFullHint(types).isEmpty());
    line->TypeId = 4;
    line->Length = 12;
    THintData hint = line->GetFullHintData(types);
    EXPECT_EQ(hint.Text, QStringLiteral("<b>Type:</b> Fibre\r\n<b>Length:</b> 12 m. "));
    EXPECT_TRUE(hint.Status.isEmpty());
    line->HintText = QStringLiteral("uplink");
    hint = line->GetFullHintData(types);
    EXPECT_EQ(hint.Text, QStringLiteral("uplink"));
    EXPECT_TRUE(hint.Status.startsWith(QStringLiteral("<b>Type:</b> Fibre")));
}

TEST_F(LineTest, CabiningDateReading)
{
    const QDate today(2024, 6, 15);
    struct Case {
        QString text;
        QDate expected;
    };
    const Case cases[] = {
        {QStringLiteral("2021-03-09"), QDate(2021, 3, 9)}, {QStringLiteral("2021-13-09"), today},
        {QStringLiteral("2021-3-9"), today},               {QStringLiteral("xxxx-02-03"), QDate(2024, 2, 3)},
        {QStringLiteral("2021-02-30"), today},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseCabiningDate(c.text, today), c.expected) << c.text.toStdString();
}

TEST_F(LineTest, SaveLoadRoundTripAndKeyOrder)
{
    auto line = MakeLine({{-5, 10}, {300, -40}, {7, 7}});
    line->Color = clRed;
    line->Style = 3;
    line->Thickness = 4;
    line->Length = 120;
    line->CabiningDate = QStringLiteral("2020-01-31");
    line->TypeId = 2;
    line->HintText = QStringLiteral("a\r\nb");
    auto ini = SectionStore();
    line->Save(*ini);
    EXPECT_EQ(KeyNames(*ini), (QStringList{"Color", "Style", "Thickness", "Length", "CabiningDate", "TypeID",
                                           "Nodes", "[Hint]"}));
    EXPECT_EQ(ini->ReadString(QStringLiteral("Nodes")), QStringLiteral("[-5;10][300;-40][7;7]"));
    TPolyLine back;
    back.Load(*ini);
    EXPECT_EQ(back.Color, clRed);
    EXPECT_EQ(back.Style, 3);
    EXPECT_EQ(back.Thickness, 4);
    EXPECT_EQ(back.Length, 120);
    EXPECT_EQ(back.CabiningDate, line->CabiningDate);
    EXPECT_EQ(back.TypeId, 2);
    EXPECT_EQ(back.HintText, line->HintText);
    ASSERT_EQ(back.Nodes.size(), 3u);
    EXPECT_EQ(back.Nodes[0].X, -5);
    EXPECT_EQ(back.Nodes[1].Y, -40);

    auto plain = MakeLine({{0, 0}, {1, 1}});
    plain->Style = 0;
    plain->Thickness = 1;
    plain->TypeId = 0;
    auto minimal = SectionStore();
    plain->Save(*minimal);
    EXPECT_EQ(KeyNames(*minimal), (QStringList{"Color", "Nodes"}));
}

TEST_F(LineTest, LoadCopesWithDamagedValues)
{
    NewLineDefaults().LineColor = clBlue;
    auto ini = SectionStore(QStringLiteral(" Color=notacolour\r\n Style=9\r\n Thickness=-3\r\n"
                                           " CabiningDate=2001-99-01\r\n Nodes=[1;2][99999999;x][-3000000;4]\r\n"));
    TPolyLine line;
    line.Load(*ini);
    EXPECT_EQ(line.Color, clBlue);
    ASSERT_EQ(ErrorList().Entries().size(), 1);
    EXPECT_TRUE(ErrorList().Entries().front().contains(QStringLiteral("\"Color\"")));
    EXPECT_EQ(line.Style, 0);
    EXPECT_EQ(line.Thickness, 1);
    EXPECT_EQ(line.CabiningDate, CabiningDateToStr(QDate::currentDate()));
    ASSERT_EQ(line.Nodes.size(), 3u);
    EXPECT_EQ(line.Nodes[1].X, MaxCoord);
    EXPECT_EQ(line.Nodes[1].Y, 0);
    EXPECT_EQ(line.Nodes[2].X, -MaxCoord);
    NewLineDefaults() = TNewLineDefaults{};
}

TEST_F(LineTest, HundredThousandNodesLoadAndPaint)
{
    QString nodes;
    for (int i = 0; i < 100000; ++i)
        nodes += u'[' + QString::number(i % 2 ? 5000000 : -5000000) + u';' + QString::number(i) + u']';
    auto ini = SectionStore(QStringLiteral(" Nodes=") + nodes + QStringLiteral("\r\n"));
    TPolyLine line;
    line.Load(*ini);
    ASSERT_EQ(line.Nodes.size(), 100000u);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    line.PaintTo(painter, 0, 0);
    line.SetSelected(true);
    painter.setBrush(Qt::black);
    line.PaintRectsTo(painter, 0, 0);
    EXPECT_GE(line.LineInPos(0, 50), 0);
}

} // namespace
