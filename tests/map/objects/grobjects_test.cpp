#include "objectfixture.h"

#include "core/hintdata.h"
#include "map/grobjects.h"

using namespace corvix;
using namespace corvix::test;

namespace {

class GrObjectsTest : public ObjectTest {
protected:
    std::unique_ptr<TGroups> types = MakeTypes();
    TDevices devices;
    TLines lines;
    TGrLabels labels;
    TGrObjects objects{devices, lines, labels};

    void Fill()
    {
        objects.Add(MakeDevice(*types, 1, 0));
        objects.Add(MakeDevice(*types, 1, 1));
        auto line = std::make_unique<TPolyLine>();
        line->AddNode(0, 0);
        line->AddNode(10, 10);
        objects.Add(std::move(line));
        for (int i = 0; i < 3; ++i)
            objects.Add(std::make_unique<TGrLabel>());
    }
};

TEST_F(GrObjectsTest, EmptyMap)
{
    EXPECT_EQ(objects.Count(), 0);
    EXPECT_FALSE(objects.SelectionExist());
    objects.ClearSelected();
    objects.SelectObject(nullptr);
}

TEST_F(GrObjectsTest, CombinedOrder)
{
    Fill();
    ASSERT_EQ(objects.Count(), 6);
    EXPECT_EQ(objects.Get(0), devices[0]);
    EXPECT_EQ(objects.Get(2), lines[0]);
    EXPECT_EQ(objects.Get(3), labels[0]);
    EXPECT_EQ(objects.Get(5), labels[2]);
}

TEST_F(GrObjectsTest, SelectObject)
{
    Fill();
    objects.Get(0)->SetSelected(true);
    objects.SelectObject(lines[0]);
    for (int i = 0; i < objects.Count(); ++i)
        EXPECT_EQ(objects.Get(i)->Selected, i == 2);
    EXPECT_TRUE(lines[0]->Nodes[1].Selected); // through the line's own slot

    TGrLabel foreign;
    objects.SelectObject(&foreign);
    EXPECT_FALSE(objects.SelectionExist());
    objects.FreeItems();
    EXPECT_EQ(objects.Count(), 0);
}

TEST_F(GrObjectsTest, ExtractDeviceDetachesNodesAndBindings)
{
    Fill();
    TDevice* gone = devices[1];
    devices[0]->BoundDevices = {gone};
    lines[0]->Nodes[0].AttachedDevice = gone;
    auto removed = objects.ExtractDevice(gone);
    EXPECT_EQ(removed.get(), gone);
    EXPECT_EQ(devices.Count(), 1);
    EXPECT_TRUE(devices[0]->BoundDevices.empty());
    EXPECT_EQ(lines[0]->Nodes[0].AttachedDevice, nullptr);
}

TEST_F(GrObjectsTest, AlignmentAndRubberBand)
{
    Fill();
    TDevice* d = devices[0];
    d->SetPosition(100, 100);
    // A node attached to the device moves with it when the lines are given.
    TNode& attached = lines[0]->Nodes[0];
    attached.AttachedDevice = d;
    attached.X = 110;
    attached.Y = 105;
    d->AlignRight(300, &lines);
    EXPECT_EQ(d->Left, 280);
    EXPECT_EQ(attached.X, 290);
    d->AlignCenterVert(50, &lines);
    EXPECT_EQ(d->Top, 40);
    EXPECT_EQ(attached.Y, 45);
    d->AlignLeft(0, nullptr); // "LinkLines" off: the line stays
    EXPECT_EQ(attached.X, 290);
    EXPECT_EQ(lines[0]->Nodes[1].X, 10);
    d->AlignRight(300, nullptr);
    TGrLabel* l = labels[0];
    l->Width = 31;
    l->AlignCenterHor(100, &lines);
    EXPECT_EQ(l->Left, 85);
    EXPECT_FALSE(l->CanAlign());
    l->SetSelected(true);
    EXPECT_TRUE(l->CanAlign());

    d->OnSelect(0, 0, 300, 60, false);
    EXPECT_TRUE(d->Selected);
    d->OnSelect(0, 0, 299, 60, true); // outside: toggle leaves it
    EXPECT_TRUE(d->Selected);
    d->OnSelect(0, 0, 300, 60, true);
    EXPECT_FALSE(d->Selected);
}

TEST_F(GrObjectsTest, HintStringRoundTrip)
{
    THintData hint;
    hint.ImageFileName = QStringLiteral("Images\\a.png");
    hint.Status = QStringLiteral("<b>Status</b>: down|now");
    hint.Error = true;
    hint.Text = QStringLiteral("line 1\r\n~notatag: x\r\nline 3");
    const QString text = hint.ToText();
    EXPECT_TRUE(IsRichHint(text));
    THintData back;
    back.FromText(text);
    EXPECT_EQ(back.ImageFileName, hint.ImageFileName);
    EXPECT_EQ(back.Status, QStringLiteral("<b>Status</b>: down now"));
    EXPECT_TRUE(back.Error);
    EXPECT_EQ(back.Text, hint.Text);
    EXPECT_TRUE(THintData{}.ToText().isEmpty());
}

} // namespace
