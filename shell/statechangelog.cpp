#include "shell/statechangelog.h"

#include "core/filenames.h"
#include "map/maps.h"

namespace corvix {

QStringList TStateChangeLog::Collect(const TMaps& maps)
{
    QStringList lines;
    for (const auto& map : maps) {
        const QString mapName = ExtractName(map->FileName);
        for (const auto& device : map->Devices) {
            const bool bound = device->IsBindType();
            // Devices without a check, and checked ones still waiting for their first result.
            if (!bound && (!device->HasPingableAddress() || device->Phase == 0))
                continue;
            const auto key = std::make_pair(map->MapId, device->Id);
            const auto known = known_.find(key);
            if (known != known_.end() && known->second == device->Alive)
                continue;
            known_[key] = device->Alive;
            QString name = device->DisplayName.isEmpty() ? device->Name : device->DisplayName;
            name = name.simplified();
            QString line = mapName + QStringLiteral(": ") + (name.isEmpty() ? QStringLiteral("#%1").arg(device->Id) : name);
            if (!device->Address.isEmpty() && !name.contains(device->Address))
                line += QStringLiteral(" (") + device->Address + u')';
            line += device->Alive ? QStringLiteral(" is up") : QStringLiteral(" is down");
            const QString status = device->StatusText.simplified();
            if (!device->Alive && !status.isEmpty())
                line += QStringLiteral(": ") + status;
            lines << line;
        }
    }
    return lines;
}

} // namespace corvix
