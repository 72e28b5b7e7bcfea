// The display-free rules of the view: canvas size, tab list and icons,
// bringing a found device into view, the flash and the animation step.
#include "viewfixture.h"

#include "map/animator.h"
#include "map/undo.h"
#include "mapview/animationtick.h"
#include "mapview/findflash.h"
#include "mapview/mapextent.h"
#include "mapview/maptablist.h"

using namespace corvix;
using namespace corvix::test;

namespace {

using GeometryTest = ViewTest;

TEST_F(GeometryTest, CanvasExtentFillsTheViewAndShowsBarsOnlyWhenNeeded)
{
    const int bar = 15;
    struct Case {
        QSize content, area, expected;
    };
    const Case cases[] = {
        {{305, 205}, {600, 400}, {600, 400}},        // fits: no bars
        {{705, 205}, {600, 400}, {705, 385}},        // horizontal bar only
        {{305, 905}, {600, 400}, {585, 905}},        // vertical bar only
        {{705, 390}, {600, 400}, {705, 390}},        // the horizontal bar brings the vertical one
        {{590, 905}, {600, 400}, {590, 905}},        // and the other way round
        {{2000, 3000}, {600, 400}, {2000, 3000}},    // both
        {{600, 400}, {600, 400}, {600, 400}},        // exactly the view
        {{5, 5}, {0, 0}, {5, 5}},                    // no view yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanvasExtent(c.content, c.area, bar), c.expected)
            << c.content.width() << "x" << c.content.height();
}

TEST_F(GeometryTest, MaxPosCoversEveryKindOfObject)
{
    TMap* map = NewMap();
    EXPECT_EQ(GetMaxPos(map), QPoint(0, 0));
    EXPECT_EQ(GetMaxPos(nullptr), QPoint(0, 0));
    AddLine(*map, {QPoint(10, 10), QPoint(400, 30)});
    AddLabel(*map, QString(), QRect(50, 300, 20, 20), clAqua);
    TDevice* pc = AddDevice(*map, WorkStationType, QStringLiteral("PC"), 100, 100);
    EXPECT_EQ(GetMaxPos(map), QPoint(400, std::max(320, pc->FullBottom())));
}

TEST_F(GeometryTest, TabCaptionsAndOrder)
{
    struct Case {
        const char* file;
        const char* caption;
    };
    const Case cases[] = {
        {"Maps\\Net.Office.map", "Net"}, {"Maps\\alpha.map", "alpha"}, {"/home/u/x/Plan.map", "Plan"},
        {"ftp://h/maps/Site.map", "Site"}, {"NoExtension", "NoExtension"}, {".hidden.map", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapTabCaption(QString::fromUtf8(c.file)), QString::fromUtf8(c.caption)) << c.file;

    NewMap(QStringLiteral("Maps\\Net.Office.map"));
    NewMap(QStringLiteral("Maps\\alpha.map"));
    NewMap(QStringLiteral("Maps\\Zeta.map"))->Closed = true;
    NewMap(QStringLiteral("Maps\\Beta.map"));
    QStringList captions;
    for (const TMapTab& tab : BuildMapTabs(Maps()))
        captions.append(tab.Caption);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Net")}));
}

TEST_F(GeometryTest, TabIconFollowsModeChangesAndCurrentMap)
{
    TMap* map = NewMap();
    map->EditMode = false;
    EXPECT_EQ(MapTabImageIndex(*map, false), 0);
    EXPECT_EQ(MapTabImageIndex(*map, true), 3);
    map->EditMode = true;
    EXPECT_EQ(MapTabImageIndex(*map, false), 1);
    ClearUndo(*map);
    AddDevice(*map, WorkStationType, QStringLiteral("PC"), 0, 0);
    OnChanged(*map);
    ASSERT_TRUE(NeedSave(*map));
    EXPECT_EQ(MapTabImageIndex(*map, false), 2);
    map->EditMode = false;
    EXPECT_EQ(MapTabImageIndex(*map, true), 5) << "unsaved changes win over the mode";
}

TEST_F(GeometryTest, ScrollTargetShowsTheDeviceWithAMargin)
{
    const QSize view(400, 300);
    struct Case {
        QRect device;
        QPoint current, expected;
    };
    const Case cases[] = {
        {{100, 100, 50, 60}, {0, 0}, {0, 0}},          // fully visible: stays
        {{1000, 100, 50, 60}, {0, 0}, {660, 0}},       // right of the view
        {{100, 1000, 50, 60}, {0, 0}, {0, 770}},       // below
        {{100, 100, 50, 60}, {500, 400}, {90, 90}},    // left and above
        {{5, 5, 50, 60}, {500, 400}, {0, 0}},          // never left of the origin
        {{395, 100, 10, 10}, {0, 0}, {15, 0}},         // partly visible
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollTargetFor(c.device, c.current, view), c.expected)
            << c.device.left() << "," << c.device.top();
    EXPECT_EQ(SmoothScrollStep({0, 0}, {660, 15}, 1), QPoint(66, 2));
    EXPECT_EQ(SmoothScrollStep({0, 0}, {660, 15}, 10), QPoint(660, 15));
    EXPECT_EQ(SmoothScrollStep({500, 400}, {90, 90}, 5), QPoint(295, 245));
}

TEST_F(GeometryTest, FlashShrinksFromTheCanvasOntoTheCentre)
{
    const QSize canvas(1000, 800);
    const QPoint centre(200, 100);
    const QRect first = FlashFrameRect(1, centre, canvas);
    EXPECT_EQ(first.topLeft(), QPoint(4, 2));
    EXPECT_EQ(first.bottomRight(), QPoint(200 + 49 * 800 / 50 - 1, 100 + 49 * 700 / 50 - 1));
    const QRect last = FlashFrameRect(49, centre, canvas);
    EXPECT_TRUE(last.contains(centre));
    EXPECT_LT(last.width(), 30);
    for (int k = 2; k < FlashFrames; ++k)
        EXPECT_TRUE(FlashFrameRect(k - 1, centre, canvas).contains(FlashFrameRect(k, centre, canvas))) << k;
}

TEST_F(GeometryTest, DevicesOfOneAnimatedTypeChangeFrameTogether)
{
    TGroup* animated = nullptr;
    TGroup* still = nullptr;
    for (const auto& type : DeviceTypes()) {
        const int frames = type->GetGifPing()->FrameCount();
        if (frames > 1 && !animated)
            animated = type.get();
        if (frames == 1 && !still)
            still = type.get();
    }
    ASSERT_TRUE(animated && still) << "the standard pictures hold animated and still ones";
    TMap* map = NewMap();
    TDevice* a = AddDevice(*map, animated->Id, QStringLiteral("A"), 0, 0);
    TDevice* b = AddDevice(*map, animated->Id, QStringLiteral("B"), 200, 0);
    AddDevice(*map, still->Id, QStringLiteral("S"), 100, 0);
    AddDevice(*map, animated->Id, QStringLiteral("Far"), 5000, 5000);
    AddDevice(*map, animated->Id, QStringLiteral("Down"), 300, 0, false); // off pictures do not animate
    const QRect visible(0, 0, 800, 600);
    const int before = animated->GetGifPing()->CurrentIndex();

    const std::vector<QRect> changed = AdvanceAnimation(*map, 1000, visible);
    EXPECT_EQ(changed, (std::vector<QRect>{DevicePictureRect(*a), DevicePictureRect(*b)}));
    EXPECT_EQ(animated->GetGifPing()->CurrentIndex(), (before + 1) % animated->GetGifPing()->FrameCount())
        << "a picture shared by several devices advances once per tick";
    EXPECT_TRUE(AdvanceAnimation(*map, 0, visible).empty()) << "no time passed, no frame changed";
}

} // namespace
