// Runs arbitrary API requests against a small map: the first two bytes pick
// the command (1 to 100), the rest is the request text ("M" at its start
// stands for the map's ID).  Whatever a peer
// sends, the answer stays within the block, a failure carries its reason,
// and the map stays consistent (no device bound to a device that is gone).
// The types and the map are built anew for every input.
#include "core/inifile.h"
#include "map/devicetypes.h"
#include "map/maps.h"
#include "shell/apirequests.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace corvix;

namespace {

constexpr char FuzzMap[] = "[Device0]\n Name=Router\n Left=20\n Top=20\n Group=8\n ID=0\n Address=10.0.0.1\n"
                           " Addresses=10.0.0.2\n AddressesPos=[5;5]\n"
                           "[Device1]\n Name=Hub\n Left=120\n Top=20\n Group=15\n ID=1\n Binded=0;2\n"
                           "[Device2]\n Name=Server\n Left=220\n Top=20\n Group=1\n ID=2\n Address=10.0.0.3\n"
                           "[Line0]\n Nodes=[30;30][130;30]\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Font files and faces the system libraries load on first use and keep for
// the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:QFontDatabase\nleak:QFontEngine\nleak:hb_qt_face\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Devices measure their names.  Kept to the end (never destroyed): what
    // its font caches hold stays reachable.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    // The font caches filled once here are no leak of any input.
    const std::uint8_t apply[] = {0, 22};
    LLVMFuzzerTestOneInput(apply, sizeof apply);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    DeviceTypes().Clear();
    AddStdGroups(DeviceTypes());
    Maps().FreeAndClear();
    Maps().SetReadRemoteLinksLater(true); // a linked FTP map is never read here
    TMap* map = Maps().Add(std::make_unique<TMap>());
    TMyIniFile ini;
    ini.LoadFromText(QString::fromLatin1(FuzzMap));
    map->ReadFrom(ini, nullptr);
    SetCurrentMap(map);

    IApiHost host;
    TApiRequests api(host);
    const int command = (data[0] << 8 | data[1]) % 100 + 1;
    // Latin-1: every character is measured from the font's table, so no
    // fallback font is loaded (Qt keeps those for good, which reads as a leak).
    QString text = QString::fromLatin1(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    // Map IDs grow from map to map: "M" at the start stands for this one's.
    if (text.startsWith(u'M'))
        text.replace(0, 1, QString::number(map->MapId));
    // A series: the same text sent as three commands in a row, then "apply".
    for (int c : {command, (command + data[1]) % 100 + 1, command}) {
        const TChannelAnswer answer = api.ProcessAPIRequest(c, text);
        if (answer.Text.size() >= TApiRequests::ApiBlockSize || (answer.Result == 0 && answer.Text.isEmpty()))
            std::abort();
    }
    api.ProcessAPIRequest(23, {});
    for (const auto& device : map->Devices)
        for (const TDevice* bound : device->BoundDevices)
            if (map->Devices.IndexOf(bound) < 0)
                std::abort();
    SetCurrentMap(nullptr);
    Maps().FreeAndClear();
    return 0;
}
