// Parses arbitrary bytes as "PortScan.ini", writes the list back and reads it
// again: the port list must come back the same.
#include "core/inifile.h"
#include "core/textcodec.h"
#include "discovery/portlist.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = corvix::DecodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    corvix::TMyIniFile ini;
    ini.LoadFromText(text);
    const corvix::TPortList list = corvix::ReadPortList(ini);
    for (const corvix::TPortInfo& port : list.Ports) {
        if (port.Port < 0 || port.Port > 65535)
            std::abort();
    }
    corvix::TMyIniFile written;
    corvix::WritePortList(written, list);
    corvix::TMyIniFile again;
    again.LoadFromText(written.SaveToText());
    const corvix::TPortList back = corvix::ReadPortList(again);
    if (back.Ports.size() != list.Ports.size() || back.ScanAll != list.ScanAll)
        std::abort();
    for (std::size_t i = 0; i < list.Ports.size(); ++i) {
        if (back.Ports[i].Port != list.Ports[i].Port || back.Ports[i].Scan != list.Ports[i].Scan)
            std::abort();
    }
    return 0;
}
