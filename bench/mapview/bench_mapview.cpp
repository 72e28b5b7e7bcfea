// Map view repaint figures: one 1280 x 800 viewport of a map of 5,000
// devices spread over 25 such screens, against the same viewport of a map
// that holds only the devices painted there (the ratio shows whether the
// cost follows the viewport or the map), and one device repainted after a
// state change against a full viewport repaint.  Prints figures only.
//
//   QT_QPA_PLATFORM=offscreen bench_mapview [runs]
#include "bench/benchutil.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "map/maps.h"
#include "mapview/mappainter.h"
#include "mapview/mapview.h"
#include "platform/programfolder.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace corvix;

namespace {

constexpr int ScreenW = 1280, ScreenH = 800;
constexpr int Columns = 100, Rows = 50; // 5 x 5 screens of 20 x 10 devices
constexpr int StepX = ScreenW / 20, StepY = ScreenH / 10;
constexpr int WorkStation = 2, Router = 8, Switch = 34;

void AddDevice(TMap& map, int type, int x, int y, int n, bool alive)
{
    auto device = std::make_unique<TDevice>();
    device->Id = map.Devices.NewId();
    device->GroupId = type;
    device->Name = QStringLiteral("Host %1\n%Address").arg(n);
    device->Address = QStringLiteral("10.0.%1.%2").arg(n / 250).arg(n % 250 + 1);
    device->Appearance = &map.Appearance;
    device->SetLeftTop(x, y);
    device->Refresh();
    device->Status.Alive = alive;
    map.Devices.Add(std::move(device));
}

void FillGrid(TMap& map, const QRect* only)
{
    const int types[] = {WorkStation, Router, Switch};
    int n = 0;
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column, ++n) {
            const int x = column * StepX + 4, y = row * StepY + 4;
            // The small map keeps exactly the devices the viewport paints.
            if (only) {
                TMap scratch;
                AddDevice(scratch, types[n % 3], x, y, n, n % 7 != 0);
                if (!DevicePaintRect(*scratch.Devices.Get(0)).intersects(*only))
                    continue;
            }
            AddDevice(map, types[n % 3], x, y, n, n % 7 != 0);
        }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CORVIX_HOME", QByteArrayLiteral(CORVIX_PROGRAM_DIR));
    ResetProgramFolder();
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    AddStdGroups(DeviceTypes());

    const QRect viewport(2 * ScreenW, 2 * ScreenH, ScreenW, ScreenH);
    TMap big;
    FillGrid(big, nullptr);
    TMap small;
    FillGrid(small, &viewport);

    TMapPainter painter;
    QImage image(viewport.size(), QImage::Format_RGB32);
    auto once = [&](TMap& map) {
        return TimeMs([&] { painter.DrawOnBitmap(image, map, -viewport.left(), -viewport.top()); });
    };
    painter.Counters.Reset();
    painter.DrawOnBitmap(image, big, -viewport.left(), -viewport.top());
    const int paintedBig = painter.Counters.Devices;
    // Alternating runs, so that a busy machine disturbs both sides alike.
    std::vector<double> bigTimes, smallTimes;
    for (int i = 0; i < runs; ++i) {
        bigTimes.push_back(once(big));
        smallTimes.push_back(once(small));
    }
    const double bigMs = Median(bigTimes);
    const double smallMs = Median(smallTimes);
    std::printf("map of %d devices over 25 screens, viewport %dx%d painting %d devices\n",
                big.Devices.Count(), ScreenW, ScreenH, paintedBig);
    std::printf("  viewport of the big map:            %8.3f ms\n", bigMs);
    std::printf("  same viewport, map of %4d devices:  %8.3f ms\n", small.Devices.Count(), smallMs);
    std::printf("  ratio big / small:                   %8.2f\n", bigMs / smallMs);

    // Through the widget: the full viewport against one device after a state change.
    SetCurrentMap(&big);
    TMapView view;
    view.SetAnimated(false);
    view.resize(ScreenW, ScreenH);
    view.show();
    QApplication::processEvents();
    view.RepaintDeviceWindow();
    view.SetScrollPosition(viewport.topLeft());
    QApplication::processEvents();
    QWidget* canvas = view.Canvas();
    const QRect visible = view.VisibleMapRect();
    const double fullMs = MedianMs(runs, [&] { canvas->repaint(visible); });
    TDevice* device = nullptr;
    for (const auto& d : big.Devices)
        if (visible.contains(DevicePaintRect(*d))) {
            device = d.get();
            break;
        }
    const double oneMs = MedianMs(runs, [&] {
        device->Status.Alive = !device->Status.Alive;
        view.LockCanvas();
        view.RedrawDevice(big, *device);
        view.UnlockCanvas();
        canvas->repaint(DevicePaintRect(*device));
    });
    std::printf("widget repaint of the viewport:         %8.3f ms\n", fullMs);
    std::printf("widget repaint of one changed device:   %8.3f ms (%.1f%% of the viewport)\n", oneMs,
                100.0 * oneMs / fullMs);
    SetCurrentMap(nullptr);
    return 0;
}
