#include "shell/statechangelog.h"

#include "core/filenames.h"
#include "map/maps.h"

#include <QRegularExpression>

namespace corvix {
namespace {

// A status text as plain text for the journal: the hint markup removed and
// the placeholders filled ("%Status" is said by "is up/down" already).
QString PlainStatus(const QString& status, const QString& name, const QString& address)
{
    static const QRegularExpression tags(QStringLiteral("</?[biu]>"), QRegularExpression::CaseInsensitiveOption);
    QString text = status;
    text.remove(tags);
    text.replace(QStringLiteral("%Status"), QString(), Qt::CaseInsensitive);
    text.replace(QStringLiteral("%Address"), address, Qt::CaseInsensitive);
    text.replace(QStringLiteral("%IP"), address, Qt::CaseInsensitive);
    text.replace(QStringLiteral("%Name"), name, Qt::CaseInsensitive);
    return text.simplified();
}

} // namespace

QStringList TStateChangeLog::Collect(const TMaps& maps)
{
    QStringList lines;
    for (const auto& map : maps) {
        const QString mapName = ExtractName(map->FileName);
        for (const auto& device : map->Devices) {
            const bool bound = device->IsBindType();
            // Devices without a check, and checked ones still waiting for their first result.
            if (!bound && (!device->HasPingableAddress() || device->Status.Phase == 0))
                continue;
            const auto key = std::make_pair(map->MapId, device->Id);
            const auto known = known_.find(key);
            if (known != known_.end() && known->second == device->Status.Alive)
                continue;
            known_[key] = device->Status.Alive;
            QString name = device->DisplayName.isEmpty() ? device->Name : device->DisplayName;
            name = name.simplified();
            QString line = mapName + QStringLiteral(": ") + (name.isEmpty() ? QStringLiteral("#%1").arg(device->Id) : name);
            if (!device->Address.isEmpty() && !name.contains(device->Address))
                line += QStringLiteral(" (") + device->Address + u')';
            line += device->Status.Alive ? QStringLiteral(" is up") : QStringLiteral(" is down");
            const QString status = PlainStatus(device->Status.Text, name, device->Address);
            if (!device->Status.Alive && !status.isEmpty())
                line += QStringLiteral(": ") + status;
            lines << line;
        }
    }
    return lines;
}

} // namespace corvix
