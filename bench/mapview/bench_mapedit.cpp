// Map editing figures: hover hit testing on a map of 5,000 devices and
// 10,000 line segments (time per mouse move against a 16 ms frame), one
// drag step with 500 selected devices, and undo of a change on a map of
// 10,000 devices.  Prints figures only.
//
//   QT_QPA_PLATFORM=offscreen bench_mapedit [runs]
#include "bench/benchutil.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "map/maps.h"
#include "map/undo.h"
#include "mapview/edit/mapeditor.h"
#include "platform/programfolder.h"

#include <QGuiApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <vector>

using namespace corvix;

namespace {

constexpr int WorkStation = 2, Router = 8;
constexpr double FrameMs = 16.0;

class BenchHost : public IMapEditorHost {
public:
    explicit BenchHost(TMap& map) : map_(map) {}
    TMap* EditedMap() override { return &map_; }

private:
    TMap& map_;
};

TDevice* AddDevice(TMap& map, int type, int x, int y, int n)
{
    auto device = std::make_unique<TDevice>();
    device->Id = map.Devices.NewId();
    device->GroupId = type;
    device->Name = QStringLiteral("Host %1").arg(n);
    device->Address = QStringLiteral("10.0.%1.%2").arg(n / 250).arg(n % 250 + 1);
    device->SetLeftTop(x, y);
    TDevice* added = map.Devices.Add(std::move(device));
    added->Refresh();
    added->UpdateSize();
    return added;
}

// Devices on a grid of `columns`; every device but those of the last column
// starts a three-node line (two segments) towards its right neighbour.
void FillMap(TMap& map, int devices, int columns, int lineCount)
{
    for (int n = 0; n < devices; ++n)
        AddDevice(map, n % 2 ? WorkStation : Router, (n % columns) * 80 + 10, (n / columns) * 70 + 10, n);
    for (int n = 0; n < lineCount; ++n) {
        const TDevice* a = map.Devices.Get(n % devices);
        auto line = std::make_unique<TPolyLine>();
        const int x = a->Left + a->Width / 2, y = a->Top + a->Height / 2;
        line->AddNode(x, y);
        line->AddNode(x + 40, y + 30);
        line->AddNode(x + 80, y);
        map.Lines.Add(std::move(line));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CORVIX_HOME", QByteArrayLiteral(CORVIX_PROGRAM_DIR));
    ResetProgramFolder();
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    AddStdGroups(DeviceTypes());

    // Hover: 5,000 devices, 5,000 lines of two segments each.
    {
        TMap map;
        FillMap(map, 5000, 100, 5000);
        BenchHost host(map);
        TMapEditor editor(host);
        QRandomGenerator random(7);
        const QRect area(0, 0, 100 * 80, 50 * 70);
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const QPoint p(random.bounded(area.width()), random.bounded(area.height()));
            times.push_back(TimeMs([&] { editor.MouseMove(p, Qt::NoModifier); }));
        }
        const double worst = *std::max_element(times.begin(), times.end());
        const double median = Median(times);
        std::printf("hover hit test, %d devices and %d line segments, %d moves\n", map.Devices.Count(),
                    map.Lines.Count() * 2, runs);
        std::printf("  median per move:  %8.3f ms (%.1f%% of a %.0f ms frame)\n", median, 100 * median / FrameMs,
                    FrameMs);
        std::printf("  worst move:       %8.3f ms\n", worst);
    }

    // One drag step with 500 selected devices (the lines stay attached).
    {
        TMap map;
        FillMap(map, 5000, 100, 5000);
        for (int n = 0; n < 500; ++n)
            map.Devices.Get(n)->SetSelected(true);
        BenchHost host(map);
        TMapEditor editor(host);
        const TDevice* grip = map.Devices.Get(0);
        QPoint p(grip->Left + grip->Width / 2, grip->Top + grip->Height / 2);
        editor.MousePress(p, Qt::LeftButton, Qt::NoModifier);
        p += QPoint(10, 0);
        const double firstMs = TimeMs([&] { editor.MouseMove(p, Qt::NoModifier); });
        const double stepMs = MedianMs(200, [&] {
            p += QPoint(1, 1);
            editor.MouseMove(p, Qt::NoModifier);
        });
        const double releaseMs = TimeMs([&] { editor.MouseRelease(p, Qt::LeftButton, Qt::NoModifier); });
        std::printf("drag of 500 selected devices on that map\n");
        std::printf("  first step (marks the attached line nodes): %8.3f ms\n", firstMs);
        std::printf("  later step, median:                         %8.3f ms\n", stepMs);
        std::printf("  release (hit test + undo snapshot):         %8.3f ms\n", releaseMs);
    }

    // Undo of a change on a map of 10,000 devices.
    {
        TMap map;
        FillMap(map, 10000, 100, 0);
        ClearUndo(map);
        for (const auto& d : map.Devices)
            d->SetSelected(true);
        BenchHost host(map);
        TMapEditor editor(host);
        const double changeMs = TimeMs([&] { editor.KeyPress(Qt::Key_Right, Qt::ControlModifier); });
        const double undoMs = TimeMs([&] { Undo(map); });
        const double redoMs = TimeMs([&] { Redo(map); });
        std::printf("map of %d devices: move all by Ctrl+Right, undo, redo\n", map.Devices.Count());
        std::printf("  change with its undo snapshot: %8.3f ms\n", changeMs);
        std::printf("  undo:                          %8.3f ms\n", undoMs);
        std::printf("  redo:                          %8.3f ms\n", redoMs);
    }
    return 0;
}
