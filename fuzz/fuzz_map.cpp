// Reads arbitrary bytes as a map file, then writes the map, reads that
// again and writes it once more: the two texts written must be equal.  An
// undo snapshot of the map is taken and restored on the way.  Nothing
// touches the network: linked maps are not loaded, and nothing is written.
#include "core/inifile.h"
#include "core/textcodec.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "map/undo.h"

#include <cstdint>
#include <cstdlib>

namespace {

QString WrittenText(const corvix::TMap& map)
{
    corvix::TMyIniFile ini;
    map.WriteTo(ini);
    return ini.SaveToText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool typesReady = [] {
        corvix::AddStdGroups(corvix::DeviceTypes());
        return true;
    }();
    (void)typesReady;

    corvix::TMyIniFile ini;
    ini.LoadFromText(corvix::DecodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    corvix::TMap map;
    map.ReadFrom(ini, nullptr);
    map.ModificationTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0)); // the reader may take "now"

    corvix::OnChanged(map);
    corvix::Restore(map, *map.UndoList->back());

    const QString once = WrittenText(map);
    corvix::TMyIniFile again;
    again.LoadFromText(once);
    corvix::TMap second;
    second.ReadFrom(again, nullptr);
    if (WrittenText(second) != once)
        std::abort();
    return 0;
}
