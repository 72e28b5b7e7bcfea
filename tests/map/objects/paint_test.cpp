#include "objectfixture.h"

#include "map/geometry.h"

#include "map/appearance.h"
#include "map/grlabel.h"
#include "map/polyline.h"
#include "tests/support/pixels.h"
#include "tests/support/testenv.h"

#include <QImage>
#include <QPainter>

using namespace corvix;
using namespace corvix::test;

namespace {

class PaintTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        WriteHomeFile(QStringLiteral("Images/On/P.png"), PngOfSize(10, 10, Qt::red));
        WriteHomeFile(QStringLiteral("Images/Off/P.png"), PngOfSize(10, 10, Qt::blue));
        auto type = std::make_unique<TGroup>();
        type->Id = 1;
        type->SetMainImageFileName(QStringLiteral("Images\\Off\\P.png"));
        type->SetPingImageFileName(QStringLiteral("Images\\On\\P.png"));
        types.Add(std::move(type));
        image.fill(Qt::white);
    }

    // A device of the picture type at (20, 20): image box 16 x 16, picture at (23, 23)..(32, 32).
    std::unique_ptr<TDevice> PictureDevice(bool alive)
    {
        auto d = std::make_unique<TDevice>();
        d->GroupId = 1;
        d->Address = QStringLiteral("h");
        d->Name = QStringLiteral("Srv");
        d->Appearance = &appearance;
        d->ResolveType(types);
        d->Status.Alive = alive;
        d->SetPosition(20, 20);
        return d;
    }

    QRgb At(int x, int y) const { return image.pixel(x, y); }

    TGroups types;
    TAppearance appearance;
    QImage image{200, 200, QImage::Format_RGB32};
};

TEST_F(PaintTest, DevicePictureByState)
{
    for (bool alive : {false, true}) {
        auto d = PictureDevice(alive);
        ASSERT_EQ(d->Width, 16);
        image.fill(Qt::white);
        QPainter painter(&image);
        d->PaintTo(painter, 0, 0);
        painter.end();
        const QRgb expected = alive ? Red : Blue;
        EXPECT_EQ(At(23, 23), expected);
        EXPECT_EQ(At(32, 32), expected);
        EXPECT_EQ(At(22, 23), White);
        EXPECT_EQ(At(33, 32), White);
        EXPECT_EQ(At(20, 20), White); // no frame when not selected
    }
}

TEST_F(PaintTest, DeviceFrameWhenSelectedOrShownAsBound)
{
    struct Case {
        bool selected, bound;
        QRgb frame;
    };
    for (const Case& c : {Case{true, false, Yellow}, Case{false, true, Red}, Case{true, true, Red}}) {
        auto d = PictureDevice(true);
        d->Name.clear(); // keep the caption off the frame
        d->UpdateDisplayName();
        d->UpdateSize();
        d->SetSelected(c.selected);
        d->View.ShownAsBound = c.bound;
        image.fill(Qt::white);
        QPainter painter(&image);
        d->PaintTo(painter, 5, 7);
        painter.end();
        // The outline runs on both edges of (Left, Top)-(Left + Width, Top + Height).
        for (const QPoint p : {QPoint(25, 27), QPoint(41, 27), QPoint(41, 43), QPoint(25, 43), QPoint(33, 27)})
            EXPECT_EQ(At(p.x(), p.y()), c.frame) << p.x() << "," << p.y();
        EXPECT_EQ(At(26, 28), White);
        EXPECT_EQ(At(42, 44), White);
    }
}

TEST_F(PaintTest, SuspendedGlyph)
{
    const QImage& glyph = SuspendedGlyph();
    ASSERT_EQ(glyph.size(), QSize(9, 9));
    struct Case {
        QPoint p;
        QRgb color;
    };
    const Case cases[] = {{{4, 4}, White}, {{8, 8}, Black}, {{0, 8}, Black}, {{8, 0}, Black}, {{0, 0}, Grey},
                          {{7, 0}, Grey},  {{0, 7}, Grey},  {{3, 2}, Black}, {{6, 6}, Black}, {{2, 5}, White},
                          {{7, 7}, White}};
    for (const Case& c : cases)
        EXPECT_EQ(glyph.pixel(c.p) & 0xFFFFFF, c.color & 0xFFFFFF) << c.p.x() << "," << c.p.y();

    auto d = PictureDevice(false);
    d->Status.Suspended = true;
    QPainter painter(&image);
    d->PaintTo(painter, 0, 0);
    painter.end();
    EXPECT_EQ(At(22 + 4, 24 + 4), White);
    EXPECT_EQ(At(22 + 8, 24 + 8), Black);
    EXPECT_EQ(At(22 + 1, 24), Grey);
    EXPECT_EQ(At(32, 23), Blue); // the picture outside the glyph
}

TEST_F(PaintTest, CaptionUsesStateColour)
{
    auto d = PictureDevice(false);
    appearance.InactiveColor = clRed;
    d->UpdateSize();
    QPainter painter(&image);
    d->PaintTo(painter, 0, 0);
    painter.end();
    int red = 0;
    for (int y = d->NameFrame.top(); y <= d->NameFrame.bottom(); ++y)
        for (int x = d->NameFrame.left(); x <= d->NameFrame.right(); ++x)
            red += At(x, y) == Red ? 1 : 0;
    EXPECT_GT(red, 0);
    EXPECT_EQ(d->NameFrame.top(), 20 + 16 + 1 - 3); // below the image box by Indent - 3
}

TEST_F(PaintTest, ExtraAddressCircles)
{
    auto d = PictureDevice(true);
    d->ExtraAddresses.AddAddress(QStringLiteral("a"), 30, 0)->Alive = true;
    d->ExtraAddresses.AddAddress(QStringLiteral("b"), 30, 20);
    QPainter painter(&image);
    d->DrawExtraAddresses(painter, 0, 0);
    painter.end();
    // Box (Left + X - 1, Top + Y - 1)-(Left + X + 6, Top + Y + 6), right and bottom exclusive.
    EXPECT_EQ(At(52, 22), Lime);
    EXPECT_EQ(At(52, 42), Maroon);
    EXPECT_EQ(At(52, 19), Black);
    EXPECT_EQ(At(52, 25), Black);
    EXPECT_EQ(At(52, 18), White);
    EXPECT_EQ(At(52, 26), White);
    EXPECT_EQ(At(48, 22), White);
    EXPECT_EQ(At(56, 22), White);
    EXPECT_EQ(d->PointOnExtraAddress(53, 23), 0);
}

TEST_F(PaintTest, LinesAndNodeHandles)
{
    TPolyLine thin;
    thin.Color = clRed;
    thin.Thickness = 1;
    thin.AddNode(10, 100);
    thin.AddNode(100, 100);
    TPolyLine thick;
    thick.Color = clBlue;
    thick.Thickness = 3;
    thick.Style = 0;
    thick.AddNode(10, 150);
    thick.AddNode(100, 150);
    QPainter painter(&image);
    thin.PaintTo(painter, 0, 0);
    thick.PaintTo(painter, 0, 0);
    thin.SetSelected(true);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    thin.PaintRectsTo(painter, 0, 0);
    thick.PaintRectsTo(painter, 0, 0); // not selected: no handles
    painter.end();
    EXPECT_EQ(At(50, 100), Red);
    EXPECT_EQ(At(50, 99), White);
    EXPECT_EQ(At(50, 101), White);
    for (int y : {149, 150, 151})
        EXPECT_EQ(At(50, y), Blue) << y;
    EXPECT_EQ(At(50, 152), White);
    // Handle square (X - 3, Y - 3)..(X + 3, Y + 3).
    EXPECT_EQ(At(7, 97), Black);
    EXPECT_EQ(At(13, 103), Black);
    EXPECT_EQ(At(10, 100), White);
    EXPECT_EQ(At(14, 100), Red);
    EXPECT_EQ(At(6, 97), White);
    EXPECT_EQ(At(10, 147), White); // no handle on the unselected line
    EXPECT_EQ(thick.ProcessFindSelected(10, 150), -1);
}

TEST_F(PaintTest, LabelFillFrameShadowAndHandles)
{
    TGrLabel label;
    label.AutoSize = false;
    label.Left = 100;
    label.Top = 50;
    label.Width = 60;
    label.Height = 30;
    label.Shadow = 3;
    QPainter painter(&image);
    label.PaintTo(painter, 0, 0);
    painter.end();
    // Rectangle (100, 50)-(160, 80), right and bottom exclusive.
    EXPECT_EQ(At(100, 50), Black);
    EXPECT_EQ(At(159, 79), Black);
    EXPECT_EQ(At(130, 65), Aqua);
    EXPECT_EQ(At(162, 52), White);
    EXPECT_EQ(At(162, 53), Black); // shadow
    EXPECT_EQ(At(162, 82), Black);
    EXPECT_EQ(At(163, 83), White);
    EXPECT_EQ(At(99, 50), White);

    for (bool autoSize : {false, true}) {
        image.fill(Qt::white);
        label.AutoSize = autoSize;
        label.SetSelected(true);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        label.PaintRectsTo(p, 0, 0);
        p.end();
        const QPoint c = label.CornerPoint(3);
        EXPECT_EQ(At(c.x(), c.y()), autoSize ? Aqua : Yellow);
        EXPECT_EQ(At(c.x() + 3, c.y() + 3), Black);
        EXPECT_EQ(At(c.x() + 4, c.y()), White);
    }
}

TEST_F(PaintTest, HugeObjectsPaintWithoutHanging)
{
    QString lines;
    for (int i = 0; i < 100000; ++i)
        lines += QStringLiteral("line ") + QString::number(i) + QStringLiteral("\r\n");
    auto d = PictureDevice(true);
    d->Name = lines;
    d->UpdateDisplayName();
    d->SetPosition(MaxCoord, -MaxCoord);
    TGrLabel label;
    label.Text = lines;
    label.Left = -50;
    label.Top = -50;
    label.Shadow = MaxCoord;
    QPainter painter(&image);
    label.PaintTo(painter, 0, 0);
    d->PaintTo(painter, -MaxCoord, MaxCoord); // the device at the image origin
    painter.end();
    EXPECT_EQ(At(3, 3), Red);
    EXPECT_GT(label.Height, 100000);
}

} // namespace
