// Map file figures: a map of 10,000 devices, 10,000 lines and 1,000 labels
// is written, loaded and saved; loading is compared with QSettings reading
// the same file, and the heap taken by the loaded map and by one undo
// snapshot of it is measured.  Prints figures only.
#include "bench/benchutil.h"
#include "core/inifile.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "map/undo.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>

using namespace corvix;

namespace {

constexpr int DeviceCount = 10'000;
constexpr int LineCount = 10'000;
constexpr int LabelCount = 1'000;
constexpr int Runs = 5;

void Fill(TMap& map, int devices, int lines, int labels)
{
    for (int i = 0; i < devices; ++i) {
        auto d = std::make_unique<TDevice>();
        d->Id = i;
        d->GroupId = 1 + i % 37;
        d->Name = QStringLiteral("Device %1\r\n%Address").arg(i);
        d->Address = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
        d->SetLeftTop(i % 100 * 60, i / 100 * 60);
        if (i % 10 == 0)
            d->HintText = QStringLiteral("Rack %1, unit %2").arg(i / 40).arg(i % 40);
        if (i % 25 == 0)
            d->ExtraAddresses.AddAddress(QStringLiteral("10.200.%1.%2").arg(i / 256 % 256).arg(i % 256), 12, 0);
        map.Devices.Add(std::move(d));
    }
    map.Devices.NextDeviceId = devices;
    for (int i = 0; i < lines; ++i) {
        auto l = std::make_unique<TPolyLine>();
        const int x = i % 100 * 60 + 27, y = i / 100 * 60 + 27;
        l->AddNode(x, y);
        l->AddNode(x + 30, y);
        l->AddNode(x + 30, y + 60);
        l->TypeId = 1 + i % 7;
        map.Lines.Add(std::move(l));
    }
    for (int i = 0; i < labels; ++i) {
        auto g = std::make_unique<TGrLabel>();
        g->Text = QStringLiteral("Room %1").arg(i);
        g->Left = i % 50 * 120;
        g->Top = i / 50 * 300;
        map.GrLabels.Add(std::move(g));
    }
}

std::size_t HeapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("CORVIX_HOME", home.path().toLocal8Bit());
    ResetProgramFolder();
    QCoreApplication app(argc, argv);
    AddStdGroups(DeviceTypes());

    const QString name = QStringLiteral("Maps\\Bench.map");
    {
        TMap map;
        Fill(map, DeviceCount, LineCount, LabelCount);
        map.SetFileName(name);
        TMyIniFile ini(name);
        map.WriteTo(ini);
        QDir().mkpath(home.path() + QStringLiteral("/Maps"));
        if (!ini.Save())
            return std::fprintf(stderr, "cannot write the map\n"), 1;
    }
    const QString path = home.path() + QStringLiteral("/Maps/Bench.map");
    std::printf("map: %d devices, %d lines, %d labels, %lld bytes\n", DeviceCount, LineCount, LabelCount,
                static_cast<long long>(QFileInfo(path).size()));

    const double loadMs = MedianMs(Runs, [&] {
        TMap map;
        map.Load(name, true);
    });
    const double parseMs = MedianMs(Runs, [&] {
        TMyIniFile ini(name);
        ini.Load();
    });
    const double qsettingsMs = MedianMs(Runs, [&] {
        QSettings settings(path, QSettings::IniFormat);
        int values = 0;
        for (const QString& key : settings.allKeys())
            values += settings.value(key).isValid();
        if (values == 0)
            std::fprintf(stderr, "QSettings read nothing\n");
    });
    TMap loaded;
    loaded.Load(name, true);
    const double saveMs = MedianMs(Runs, [&] {
        TMyIniFile ini(name);
        loaded.WriteTo(ini);
        ini.Save();
    });

    std::printf("load (read, parse, build objects): %8.1f ms (median of %d)\n", loadMs, Runs);
    std::printf("  of which reading and parsing:     %8.1f ms\n", parseMs);
    std::printf("save (build store, write, rename): %8.1f ms\n", saveMs);
    std::printf("QSettings IniFormat, all keys read: %8.1f ms\n", qsettingsMs);
    std::printf("our load / QSettings:               %8.2f\n", loadMs / qsettingsMs);

    // Heap of a loaded map, whole and with devices only.
    std::size_t before = HeapInUse();
    auto whole = std::make_unique<TMap>();
    whole->Load(name, true);
    const std::size_t wholeBytes = HeapInUse() - before;
    {
        TMap devicesOnly;
        Fill(devicesOnly, DeviceCount, 0, 0);
        devicesOnly.SetFileName(QStringLiteral("Maps\\Devices.map"));
        TMyIniFile ini(devicesOnly.FileName);
        devicesOnly.WriteTo(ini);
        ini.Save();
    }
    before = HeapInUse();
    auto devices = std::make_unique<TMap>();
    devices->Load(QStringLiteral("Maps\\Devices.map"), true);
    const std::size_t deviceBytes = HeapInUse() - before;
    std::printf("heap of the loaded map:             %8.1f MB\n", double(wholeBytes) / 1e6);
    std::printf("heap per device (devices-only map): %8.0f bytes\n", double(deviceBytes) / DeviceCount);

    ClearUndo(*whole); // the baseline snapshot
    before = HeapInUse();
    OnChanged(*whole);
    const std::size_t snapshotBytes = HeapInUse() - before;
    std::printf("one undo snapshot of the map:       %8.1f MB (%.0f%% of the map)\n", double(snapshotBytes) / 1e6,
                100.0 * double(snapshotBytes) / double(wholeBytes));
    const double snapshotMs = MedianMs(Runs, [&] { OnChanged(*whole); });
    std::printf("time to take one snapshot:          %8.1f ms\n", snapshotMs);
    return 0;
}
