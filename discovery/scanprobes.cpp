#include "discovery/scanprobes.h"

#include "map/device.h"
#include "monitor/addresscache.h"

namespace corvix {

std::vector<TScanProbe> BuildScanProbes(const TDevices& devices, const std::vector<TPortInfo>& ports, bool scanAll)
{
    std::vector<TScanProbe> probes;
    for (const auto& device : devices) {
        if (!device->IsScannable(scanAll))
            continue;
        const QString ip = AddressCache().Get(device->Address.trimmed());
        for (std::size_t i = 0; i < ports.size(); ++i) {
            if (ports[i].Scan)
                probes.push_back({device->DisplayName, device->Address, static_cast<int>(i), ip});
        }
    }
    return probes;
}

std::vector<TScanTarget> ScanTargets(const std::vector<TScanProbe>& probes, const std::vector<TPortInfo>& ports)
{
    std::vector<TScanTarget> targets;
    targets.reserve(probes.size());
    for (const TScanProbe& probe : probes) {
        const int port = ports[static_cast<std::size_t>(probe.PortIndex)].Port;
        targets.push_back({probe.IpText, static_cast<std::uint16_t>(port)});
    }
    return targets;
}

QString ExpandScanCommand(const QString& command, const QString& ip, const QString& address, int port)
{
    QString text = command;
    text.replace(QStringLiteral("%IP"), ip);
    text.replace(QStringLiteral("%Address"), address);
    text.replace(QStringLiteral("%Port"), QString::number(port));
    return text;
}

TScanResult ScanResultFor(const TScanProbe& probe, const TPortInfo& port)
{
    TScanResult result;
    result.Service = port.Name;
    QString name = probe.DeviceName;
    name.remove(QLatin1Char('\r'));
    name.replace(QLatin1Char('\n'), QStringLiteral("; "));
    result.Computer = name;
    result.Command = ExpandScanCommand(port.Command, probe.IpText, probe.Address, port.Port);
    result.ImageIndex = port.ImageIndex;
    return result;
}

} // namespace corvix
