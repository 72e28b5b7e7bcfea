// The map view as a widget on the offscreen platform: what it shows of a
// real map, repaints of single devices, canvas size and scroll bars, map
// switching with tabs, finding a device, the error indicator.
#include "viewfixture.h"

#include "map/animator.h"
#include "map/undo.h"
#include "mapview/errorindicator.h"
#include "mapview/mappanel.h"
#include "mapview/maptabs.h"
#include "mapview/mapview.h"
#include "tests/support/pixels.h"

#include <QMouseEvent>
#include <QScrollBar>

using namespace corvix;
using namespace corvix::test;

namespace {

class MapViewTest : public ViewTest {
protected:
    void Show(QWidget& widget, QSize size)
    {
        widget.resize(size);
        widget.show();
        ProcessEventsFor(20);
    }
    static QImage Grab(TMapView& view, const QRect& mapRect)
    {
        return view.Canvas()->grab(mapRect).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QRect PaintRect(const TGrObject& object)
    {
        return QRect(object.FullLeft(), object.FullTop(), object.FullWidth(), object.FullHeight());
    }
};

TEST_F(MapViewTest, ShowsTheDemoMap)
{
    TMap* map = NewMap();
    ASSERT_TRUE(map->Load(SourceDir() + QStringLiteral("/assets/maps/Demo.map"), true));
    ASSERT_GE(map->Devices.Count(), 5);
    // The window's device-change refresh measures the loaded devices.
    for (const auto& device : map->Devices)
        device->Refresh();
    map->Devices.Get(0)->Status.Alive = true;
    TMapPanel panel;
    Show(panel, QSize(900, 700));
    panel.SelectMap(map, false);
    TMapView& view = *panel.View();
    view.SetAnimated(false);
    ProcessEventsFor(20);
    const QRect visible = view.VisibleMapRect();
    const QImage image = Grab(view, visible);
    if (const QByteArray snapshot = qgetenv("CORVIX_VIEW_SNAPSHOT"); !snapshot.isEmpty())
        panel.grab().save(QString::fromLocal8Bit(snapshot));

    int shown = 0;
    for (const auto& device : map->Devices) {
        const TMyAnimator* picture = device->CurrentPicture();
        ASSERT_TRUE(picture) << device->Name.toStdString();
        if (!visible.contains(DevicePictureRect(*device)))
            continue;
        EXPECT_TRUE(ShowsPicture(image, *device, picture->CurrentFrame(), visible.topLeft()))
            << device->DisplayName.toStdString();
        ++shown;
    }
    EXPECT_GE(shown, 5);
    // A spot that no object reaches shows the map's background colour.
    QPoint empty(visible.right() - 3, visible.bottom() - 3);
    EXPECT_EQ(image.pixel(empty - visible.topLeft()) | 0xFF000000u, Teal);
    EXPECT_EQ(panel.Tabs()->count(), 1);
    EXPECT_EQ(panel.Tabs()->tabText(0), QStringLiteral("Demo"));
}

TEST_F(MapViewTest, DeviceGoingDownRepaintsOnlyItsArea)
{
    TMap* map = NewMap();
    TDevice* router = AddDevice(*map, RouterType, QStringLiteral("Router"), 40, 40);
    AddDevice(*map, WorkStationType, QStringLiteral("PC 1"), 300, 40);
    AddDevice(*map, WorkStationType, QStringLiteral("PC 2"), 40, 250);
    AddLine(*map, {QPoint(0, 200), QPoint(500, 200)});
    SetCurrentMap(map);
    TMapView view;
    view.SetAnimated(false);
    Show(view, QSize(600, 400));
    view.RepaintDeviceWindow();
    ProcessEventsFor(50);

    TPaintCounters& counters = view.Painter().Counters;
    counters.Reset();
    router->Status.Alive = false;
    view.LockCanvas();
    view.RedrawDevice(*map, *router);
    ProcessEventsFor(10);
    EXPECT_EQ(counters.Devices, 0) << "nothing is painted while the canvas is locked";
    view.UnlockCanvas();
    ASSERT_TRUE(WaitUntil([&] { return counters.Devices > 0; }));
    EXPECT_EQ(counters.Devices, 1);
    EXPECT_EQ(counters.Lines, 0);

    const QImage image = Grab(view, QRect(0, 0, 200, 200));
    EXPECT_TRUE(ShowsPicture(image, *router, router->DeviceType->GetGifMain()->CurrentFrame()));

    // Redraws of a map that is not shown are ignored.
    TMap* other = NewMap(QStringLiteral("Maps\\Other.map"));
    TDevice* elsewhere = AddDevice(*other, RouterType, QStringLiteral("R"), 40, 40);
    counters.Reset();
    view.RedrawDevice(*other, *elsewhere);
    ProcessEventsFor(30);
    EXPECT_EQ(counters.Devices, 0);
}

TEST_F(MapViewTest, AnimationRepaintsOnlyTheChangingPictures)
{
    TGroup* animated = nullptr;
    for (const auto& type : DeviceTypes())
        if (!animated && type->GetGifPing()->FrameCount() > 1)
            animated = type.get();
    ASSERT_TRUE(animated);
    TMap* map = NewMap();
    AddDevice(*map, animated->Id, QStringLiteral("Blinking"), 20, 20);
    AddLabel(*map, QStringLiteral("Far from it"), QRect(20, 250, 200, 40), clAqua);
    SetCurrentMap(map);
    TMapView view;
    Show(view, QSize(600, 400));
    view.RepaintDeviceWindow();
    ProcessEventsFor(30);
    TPaintCounters& counters = view.Painter().Counters;
    counters.Reset();
    ASSERT_TRUE(WaitUntil([&] { return counters.Devices >= 2; })) << "frames advance on the tick";
    EXPECT_EQ(counters.Labels, 0) << "only the picture is repainted, not the view";

    view.SetAnimated(false);
    ProcessEventsFor(20);
    counters.Reset();
    ProcessEventsFor(300);
    EXPECT_EQ(counters.Devices, 0) << "no frames while animation is off";
    view.SetAnimationBlocked(true);
    view.SetAnimated(true);
    EXPECT_FALSE(view.AnimationEnabled()) << "blocked while the trace route is shown";
}

TEST_F(MapViewTest, CanvasSizeFollowsTheObjects)
{
    TMap* map = NewMap();
    TGrLabel* label = AddLabel(*map, QString(), QRect(100, 100, 200, 100), clAqua); // ends at (300, 200)
    SetCurrentMap(map);
    TMapView view;
    Show(view, QSize(600, 400));
    view.UpdateMaxPos();
    ProcessEventsFor(20);
    EXPECT_EQ(view.Canvas()->size(), QSize(600, 400));
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());

    label->Width = 600; // ends at (700, 200)
    view.UpdateMaxPos();
    ProcessEventsFor(20);
    EXPECT_EQ(view.Canvas()->width(), 705);
    EXPECT_EQ(view.Canvas()->height(), view.viewport()->height());
    EXPECT_TRUE(view.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());

    // While dragging the canvas does not shrink under the mouse.
    view.SetDragging(true);
    label->Width = 100;
    view.UpdateMaxPos();
    EXPECT_EQ(view.Canvas()->width(), 705);
    view.SetDragging(false);
    view.UpdateMaxPos();
    EXPECT_EQ(view.Canvas()->width(), 600);
}

TEST_F(MapViewTest, PaintsOnlyTheVisibleObjectsOfAHugeMap)
{
    TMap* map = NewMap();
    for (int y = 0; y < 6000; y += 120)
        for (int x = 0; x < 6000; x += 120)
            AddDevice(*map, WorkStationType, QStringLiteral("PC"), x, y);
    SetCurrentMap(map);
    TMapView view;
    view.SetAnimated(false);
    Show(view, QSize(800, 600));
    view.RepaintDeviceWindow();
    view.SetScrollPosition(QPoint(2400, 3000));
    ProcessEventsFor(20);
    const QRect visible = view.VisibleMapRect();
    ASSERT_EQ(visible.topLeft(), QPoint(2400, 3000));
    int expected = 0;
    for (const auto& d : map->Devices)
        expected += DevicePaintRect(*d).intersects(visible);
    view.Painter().Counters.Reset();
    Grab(view, visible);
    EXPECT_EQ(view.Painter().Counters.Devices, expected);
    EXPECT_LT(expected, 60);
    EXPECT_EQ(map->Devices.Count(), 2500);
}

TEST_F(MapViewTest, SwitchingMapsKeepsEachScrollPosition)
{
    TMap* a = NewMap(QStringLiteral("Maps\\A.map"));
    TMap* b = NewMap(QStringLiteral("Maps\\B.map"));
    AddLabel(*a, QString(), QRect(0, 0, 3000, 3000), clAqua);
    AddLabel(*b, QString(), QRect(0, 0, 3000, 3000), clYellow);
    // Positions are kept for maps with a file (the recent maps list only those).
    ASSERT_TRUE(a->Save());
    ASSERT_TRUE(b->Save());
    TMapPanel panel;
    Show(panel, QSize(600, 400));
    panel.SelectMap(a, false);
    panel.View()->SetScrollPosition(QPoint(300, 200));
    panel.SelectMap(b, false);
    EXPECT_EQ(CurrentMap(), b);
    EXPECT_EQ(panel.View()->ScrollPosition(), QPoint(0, 0));
    panel.View()->SetScrollPosition(QPoint(50, 70));
    panel.SelectMap(a, false);
    EXPECT_EQ(panel.View()->ScrollPosition(), QPoint(300, 200));
    panel.SelectMap(b, false);
    EXPECT_EQ(panel.View()->ScrollPosition(), QPoint(50, 70));
}

TEST_F(MapViewTest, TabsFollowTheMaps)
{
    TMap* net = NewMap(QStringLiteral("Maps\\Net.Office.map"));
    TMap* alpha = NewMap(QStringLiteral("Maps\\alpha.map"));
    TMap* hidden = NewMap(QStringLiteral("Maps\\Hidden.map"));
    hidden->Closed = true;
    TMapPanel panel;
    std::vector<std::tuple<TMap*, bool, bool>> selected;
    QObject::connect(&panel, &TMapPanel::MapSelected, [&](TMap* map, bool changed, bool, bool wasClosed) {
        selected.emplace_back(map, changed, wasClosed);
    });
    int closeRequests = 0;
    QObject::connect(&panel, &TMapPanel::CloseCurrentMapRequested, [&] { ++closeRequests; });
    Show(panel, QSize(600, 400));
    panel.SelectMap(net, false);
    TMapTabs& tabs = *panel.Tabs();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("alpha"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Net"));
    EXPECT_EQ(tabs.currentIndex(), 1);

    // Choosing a tab shows its map.
    tabs.setCurrentIndex(0);
    EXPECT_EQ(CurrentMap(), alpha);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected.back(), std::make_tuple(alpha, true, false));

    // Closing another unchanged map only takes its tab away.
    tabs.CloseMapTab(1);
    EXPECT_TRUE(net->Closed);
    ASSERT_EQ(tabs.count(), 1);
    EXPECT_EQ(closeRequests, 0);
    // Closing the shown map goes through the window's close command.
    tabs.CloseMapTab(0);
    EXPECT_EQ(closeRequests, 1);
    EXPECT_FALSE(alpha->Closed);

    // A closed map gets its tab back when shown again.
    panel.SelectMap(hidden, false);
    EXPECT_EQ(selected.back(), std::make_tuple(hidden, true, true));
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(tabs.currentIndex()), QStringLiteral("Hidden"));

    // A map with unsaved changes is shown first, then closed by the command.
    ClearUndo(*alpha);
    OnChanged(*alpha);
    tabs.UpdateMapsImages();
    const int alphaTab = tabs.IndexOfMap(alpha);
    EXPECT_EQ(tabs.tabIcon(alphaTab).cacheKey(), TMapTabs::TabsImages()[2].cacheKey());
    EXPECT_EQ(tabs.tabIcon(tabs.currentIndex()).cacheKey(), TMapTabs::TabsImages()[4].cacheKey());
    tabs.CloseMapTab(alphaTab);
    EXPECT_EQ(CurrentMap(), alpha);
    EXPECT_EQ(closeRequests, 2);
}

TEST_F(MapViewTest, FindScrollsToTheDeviceAndFlashes)
{
    TMap* map = NewMap();
    TDevice* near = AddDevice(*map, WorkStationType, QStringLiteral("Near"), 50, 50);
    TDevice* far = AddDevice(*map, WorkStationType, QStringLiteral("Far"), 2000, 1500);
    TMapPanel panel;
    Show(panel, QSize(500, 400));
    panel.SelectMap(map, false);
    TMapView& view = *panel.View();
    int fronts = 0;
    QObject::connect(&view, &TMapView::BringToFrontRequested, [&] { ++fronts; });

    view.SuperSelectDevice(near, true);
    EXPECT_EQ(view.ScrollPosition(), QPoint(0, 0)) << "a visible device does not scroll";
    EXPECT_TRUE(near->Selected);
    EXPECT_EQ(fronts, 1);
    ASSERT_TRUE(WaitUntil([&] { return view.FlashFrame() > 0; }));
    ASSERT_TRUE(WaitUntil([&] { return !view.FindInProgress(); }));

    view.SuperSelectDevice(far, false);
    EXPECT_TRUE(view.FindInProgress());
    ASSERT_TRUE(WaitUntil([&] { return !view.FindInProgress(); }));
    const QRect full(far->FullLeft(), far->FullTop(), far->FullWidth(), far->FullHeight());
    // At the map's edge the canvas ends 5 pixels after the device.
    EXPECT_TRUE(view.VisibleMapRect().contains(full.adjusted(-5, -5, 5, 5)));
    EXPECT_FALSE(far->Selected);
    EXPECT_TRUE(near->Selected);
    EXPECT_EQ(fronts, 2);
    EXPECT_EQ(view.FlashFrame(), 0);
}

TEST_F(MapViewTest, ErrorIndicatorSitsInTheVisibleCorner)
{
    TMap* map = NewMap();
    AddLabel(*map, QString(), QRect(0, 0, 3000, 3000), clAqua);
    SetCurrentMap(map);
    TMapView view;
    Show(view, QSize(500, 400));
    view.RepaintDeviceWindow();
    TErrorIndicator& indicator = *view.ErrorIndicator();
    EXPECT_EQ(indicator.objectName(), QStringLiteral("gifError"));
    ErrorList().SetIndicator(&indicator);
    EXPECT_FALSE(indicator.isVisible());
    AddError(QStringLiteral("Map file cannot be read"));
    EXPECT_TRUE(indicator.isVisible());
    const int phase = indicator.Phase();
    EXPECT_TRUE(WaitUntil([&] { return indicator.Phase() != phase; })) << "it is animated";

    view.SetScrollPosition(QPoint(700, 900));
    ProcessEventsFor(10);
    EXPECT_EQ(indicator.mapTo(&view, QPoint(0, 0)), QPoint(2, 2));

    int clicks = 0;
    QObject::connect(&view, &TMapView::ErrorIndicatorClicked, [&] { ++clicks; });
    const QPointF inside(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, inside, indicator.mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, indicator.mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&indicator, &press);
    QCoreApplication::sendEvent(&indicator, &release);
    EXPECT_EQ(clicks, 1);
    ErrorList().TakeErrors();
    EXPECT_FALSE(indicator.isVisible());
}

TEST_F(MapViewTest, ComponentNames)
{
    TMapPanel panel;
    for (const char* name : {"TabControlMaps", "btCloseMap", "ScrollBox1", "PaintBox1", "gifError"})
        EXPECT_TRUE(panel.findChild<QWidget*>(QString::fromLatin1(name))) << name;
}

} // namespace
