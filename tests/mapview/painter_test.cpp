// The layers of the map picture, pixel by pixel, and culling: only objects
// that meet the painted area are handed to their paint functions.
#include "viewfixture.h"

#include "map/animator.h"
#include "tests/support/pixels.h"

#include <QPainter>

using namespace corvix;
using namespace corvix::test;

namespace {

QRgb Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

class PainterTest : public ViewTest {
protected:
    QImage Paint(QSize size, int dx = 0, int dy = 0, TMapPaintOptions options = {})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        painter.DrawOnBitmap(image, *map, dx, dy, options);
        return image;
    }

    void SetUp() override
    {
        ViewTest::SetUp();
        map = NewMap();
    }

    TMap* map = nullptr;
    TMapPainter painter;
};

TEST_F(PainterTest, LayersAppearInOrder)
{
    TGrLabel* label = AddLabel(*map, QString(), QRect(100, 20, 60, 40), clLime);
    AddLine(*map, {QPoint(20, 150), QPoint(200, 150)}, clBlue, 3);
    TDevice* router = AddDevice(*map, RouterType, QStringLiteral("Router"), 10, 10);
    TDevice* down = AddDevice(*map, WorkStationType, QStringLiteral("PC"), 60, 110, false);
    const QImage image = Paint(QSize(300, 250));

    EXPECT_EQ(Rgb(image, 290, 240), Teal) << "background colour";
    EXPECT_EQ(Rgb(image, 150, 55), Lime) << "label fill";
    EXPECT_EQ(Rgb(image, 30, 150), Blue) << "line";
    EXPECT_EQ(Rgb(image, 30, 151), Blue) << "3-pixel line";
    EXPECT_EQ(Rgb(image, 30, 153), Teal);
    EXPECT_TRUE(ShowsPicture(image, *router, router->DeviceType->GetGifPing()->CurrentFrame()));
    EXPECT_TRUE(ShowsPicture(image, *down, down->DeviceType->GetGifMain()->CurrentFrame()))
        << "a device that is down shows its off picture";
    (void)label;
}

TEST_F(PainterTest, DevicesThatAreDownLieOverAliveOnes)
{
    // Listed first but down: painted after the alive device at the same place.
    TDevice* down = AddDevice(*map, WorkStationType, QString(), 20, 20, false);
    AddDevice(*map, RouterType, QString(), 20, 20, true);
    const QImage image = Paint(QSize(120, 120));
    EXPECT_TRUE(ShowsPicture(image, *down, down->DeviceType->GetGifMain()->CurrentFrame()));
}

TEST_F(PainterTest, BackgroundPictureTiledOrOnce)
{
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.setPixel(0, 0, qRgb(0, 0, 255)); // marks the tile origin
    painter.SetBackgroundImage(picture);
    struct Case {
        bool tile;
        int mode;
        QPoint offset; // map point of the image's top-left corner
        QPoint at;     // image pixel
        QRgb expected;
    };
    const Case cases[] = {
        {false, 0, {0, 0}, {50, 50}, Red},     {false, 0, {0, 0}, {150, 50}, Teal},
        {false, 0, {0, 0}, {50, 150}, Teal},   {true, 0, {0, 0}, {150, 250}, Red},
        {true, 0, {0, 0}, {200, 200}, Blue},   {true, 0, {130, 70}, {70, 30}, Blue},
        {true, 1, {0, 0}, {50, 50}, Teal},     {true, 2, {0, 0}, {50, 50}, White},
        {false, 0, {130, 70}, {10, 10}, Teal},
    };
    for (const Case& c : cases) {
        map->Appearance.TileBackGroundImage = c.tile;
        TMapPaintOptions options;
        options.BackgroundMode = c.mode;
        const QImage image = Paint(QSize(300, 300), -c.offset.x(), -c.offset.y(), options);
        EXPECT_EQ(Rgb(image, c.at.x(), c.at.y()), c.expected)
            << "tile " << c.tile << " mode " << c.mode << " offset " << c.offset.x() << "," << c.offset.y()
            << " at " << c.at.x() << "," << c.at.y();
    }
}

TEST_F(PainterTest, PaintsTheBackgroundFileOfTheAppearance)
{
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    const QString path = Home() + QStringLiteral("Back.png");
    ASSERT_TRUE(picture.save(path));
    map->Appearance.BackGroundFileName = QStringLiteral("Back.png");
    map->Appearance.TileBackGroundImage = false;
    painter.UpdateBackGroundImage(map);
    const QImage image = Paint(QSize(100, 100));
    EXPECT_EQ(Rgb(image, 20, 20), Yellow);
    EXPECT_EQ(Rgb(image, 60, 20), Teal);

    map->Appearance.BackGroundFileName = QStringLiteral("Missing.png");
    painter.UpdateBackGroundImage(map);
    EXPECT_TRUE(painter.BackgroundImage().isNull());
}

TEST_F(PainterTest, SelectionHandlesAndRubberBand)
{
    TPolyLine* line = AddLine(*map, {QPoint(20, 20), QPoint(120, 20)}, clBlue);
    line->SetSelected(true);
    painter.RubberBand = {true, QPoint(150, 150), QPoint(100, 100)};
    const QImage image = Paint(QSize(200, 200));
    // 7 x 7 squares around the nodes: red outline, yellow inside.
    EXPECT_EQ(Rgb(image, 17, 17), Red);
    EXPECT_EQ(Rgb(image, 23, 23), Red);
    EXPECT_EQ(Rgb(image, 19, 19), Yellow);
    EXPECT_EQ(Rgb(image, 24, 24), Teal);
    // The band runs from (100, 100) to (149, 149), dotted white.
    EXPECT_EQ(Rgb(image, 100, 100), White);
    EXPECT_EQ(Rgb(image, 150, 150), Teal);
    EXPECT_EQ(Rgb(image, 125, 125), Teal);
}

TEST_F(PainterTest, ExtraAddressCircles)
{
    TDevice* router = AddDevice(*map, RouterType, QString(), 20, 20);
    auto extra = std::make_unique<TAddress>();
    extra->Address = QStringLiteral("127.0.0.2");
    extra->X = 10;
    extra->Y = 10;
    extra->Alive = true;
    router->ExtraAddresses.Add(std::move(extra));
    ASSERT_TRUE(router->HasExtraAddresses());
    TMapPaintOptions options;
    EXPECT_EQ(Rgb(Paint(QSize(100, 100), 0, 0, options), 32, 32), Lime);
    options.ShowExtraAddresses = false;
    EXPECT_NE(Rgb(Paint(QSize(100, 100), 0, 0, options), 32, 32), Lime);
}

// A map of devices in a grid of 100-pixel cells over 8000 x 8000 pixels:
// painting an 800 x 600 area touches only the devices that can reach it.
TEST_F(PainterTest, PaintsOnlyWhatMeetsTheArea)
{
    int lines = 0;
    for (int y = 0; y < 8000; y += 100) {
        for (int x = 0; x < 8000; x += 100)
            AddDevice(*map, WorkStationType, QStringLiteral("PC"), x, y);
        AddLine(*map, {QPoint(0, y + 90), QPoint(7990, y + 90)});
        AddLabel(*map, QString(), QRect(5, y + 80, 20, 8), clAqua);
        ++lines;
    }
    const QRect area(3000, 2000, 800, 600);
    int expectedDevices = 0;
    for (const auto& d : map->Devices)
        expectedDevices += DevicePaintRect(*d).intersects(area);
    painter.Counters.Reset();
    Paint(area.size(), -area.left(), -area.top());
    EXPECT_EQ(painter.Counters.Devices, expectedDevices);
    EXPECT_LE(painter.Counters.Devices, 9 * 7 + 20);
    EXPECT_EQ(painter.Counters.Lines, 6); // rows at y + 90 for y = 1900..2500
    EXPECT_EQ(painter.Counters.Labels, 0); // all at the left edge
    EXPECT_GT(map->Devices.Count(), 6000);
    (void)lines;
}

TEST_F(PainterTest, CaptionAloneIsEnoughToPaintADevice)
{
    TDevice* pc = AddDevice(*map, WorkStationType, QStringLiteral("A long caption under the picture"), 200, 100);
    ASSERT_GT(pc->NameFrame.width(), pc->Width);
    // An area left of the picture that holds only the caption's start.
    const QRect area(pc->NameFrame.left(), pc->NameFrame.top(), pc->Left - pc->NameFrame.left(), 20);
    painter.Counters.Reset();
    Paint(area.size(), -area.left(), -area.top());
    EXPECT_EQ(painter.Counters.Devices, 1);
    painter.Counters.Reset();
    Paint(QSize(50, 50), -(pc->NameFrame.right() + 2), -pc->Top);
    EXPECT_EQ(painter.Counters.Devices, 0);
}

} // namespace
