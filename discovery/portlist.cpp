#include "discovery/portlist.h"

#include "core/inifile.h"

#include <algorithm>

namespace corvix {

namespace {

// A port number outside 1..65535 cannot be probed; such an entry keeps its
// place in the list (the user sees and corrects it) but clamps into range.
int ClampPort(int port)
{
    return std::clamp(port, 0, 65535);
}

} // namespace

const std::vector<TPortInfo>& StandardPorts()
{
    static const std::vector<TPortInfo> ports = {
        {true, QStringLiteral("HTTP"), 80, QStringLiteral("Images\\Ports\\HTTP.bmp"), QStringLiteral("http://%Address"), -1},
        {true, QStringLiteral("HTTPS"), 443, QStringLiteral("Images\\Ports\\HTTP.bmp"), QStringLiteral("https://%Address"), -1},
        {true, QStringLiteral("FTP"), 21, QStringLiteral("Images\\Ports\\FTP.bmp"), QStringLiteral("ftp://%Address"), -1},
        {false, QStringLiteral("POP3"), 110, QStringLiteral("Images\\Ports\\POP3.bmp"), {}, -1},
        {false, QStringLiteral("POP3(SSL)"), 995, QStringLiteral("Images\\Ports\\POP3.bmp"), {}, -1},
        {false, QStringLiteral("SMTP"), 25, QStringLiteral("Images\\Ports\\POP3.bmp"), {}, -1},
        {false, QStringLiteral("NNTP"), 119, QStringLiteral("Images\\Ports\\POP3.bmp"), {}, -1},
        {true, QStringLiteral("StarCraft"), 6112, QStringLiteral("Images\\Ports\\StarCraft.bmp"), {}, -1},
    };
    return ports;
}

TPortList ReadPortList(TMyIniFile& ini)
{
    TPortList list;
    // Sections are numbered consecutively; a list can never hold more
    // sections than the file does, which bounds the loop on any input.
    const auto sectionCount = ini.Sections().size();
    for (std::size_t i = 0; i <= sectionCount; ++i) {
        const QString name = QStringLiteral("Port") + QString::number(i);
        if (!ini.OpenSection(name))
            break;
        TPortInfo port;
        port.Scan = ini.ReadBool(QStringLiteral("Scan"), true);
        port.Name = ini.ReadString(QStringLiteral("Name"), name);
        port.Port = ClampPort(ini.ReadInteger(QStringLiteral("Port"), 80));
        port.Image = ini.ReadString(QStringLiteral("Image"));
        port.Command = ini.ReadString(QStringLiteral("Command"));
        list.Ports.push_back(std::move(port));
    }
    if (ini.OpenSection(QStringLiteral("Config"))) {
        list.ScanAll = ini.ReadBool(QStringLiteral("ScanAll"), false);
        list.MaxConnections = std::clamp(ini.ReadInteger(QStringLiteral("MaxConnections"), 256), 1, 4096);
        list.ConnectTimeoutMs = std::clamp(ini.ReadInteger(QStringLiteral("ConnectTimeout"), 2000), 50, 60000);
    }
    for (const TPortInfo& standard : StandardPorts()) {
        const bool listed = std::any_of(list.Ports.begin(), list.Ports.end(), [&](const TPortInfo& p) {
            return p.Name == standard.Name;
        });
        if (!listed)
            list.Ports.push_back(standard);
    }
    return list;
}

void WritePortList(TMyIniFile& ini, const TPortList& list)
{
    for (std::size_t i = 0; i < list.Ports.size(); ++i) {
        const TPortInfo& port = list.Ports[i];
        ini.CreateSection(QStringLiteral("Port") + QString::number(i));
        ini.WriteBool(QStringLiteral("Scan"), port.Scan);
        ini.WriteString(QStringLiteral("Name"), port.Name);
        ini.WriteInteger(QStringLiteral("Port"), port.Port);
        ini.WriteString(QStringLiteral("Image"), port.Image);
        ini.WriteString(QStringLiteral("Command"), port.Command);
    }
    const TPortList defaults;
    if (list.ScanAll || list.MaxConnections != defaults.MaxConnections
        || list.ConnectTimeoutMs != defaults.ConnectTimeoutMs) {
        ini.CreateSection(QStringLiteral("Config"));
        if (list.ScanAll)
            ini.WriteBool(QStringLiteral("ScanAll"), true);
        ini.WriteIntegerDef(QStringLiteral("MaxConnections"), list.MaxConnections, defaults.MaxConnections);
        ini.WriteIntegerDef(QStringLiteral("ConnectTimeout"), list.ConnectTimeoutMs, defaults.ConnectTimeoutMs);
    }
}

TPortList LoadScanConfig(const QString& fileName)
{
    TMyIniFile ini(fileName);
    ini.Load(); // a missing file leaves the store empty: the standard ports
    return ReadPortList(ini);
}

bool SaveScanConfig(const TPortList& list, const QString& fileName)
{
    TMyIniFile ini(fileName);
    WritePortList(ini, list);
    return ini.Save(true);
}

} // namespace corvix
