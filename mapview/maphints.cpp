#include "mapview/maphints.h"

#include "map/map.h"

namespace corvix {

QString MapHintAt(const TMap* map, QPoint point)
{
    if (!map)
        return {};
    // Later devices are painted over earlier ones.
    for (int i = map->Devices.Count() - 1; i >= 0; --i) {
        const TDevice* d = map->Devices[i];
        const int extra = d->PointOnExtraAddress(point.x(), point.y());
        if (extra >= 0 && extra < d->ExtraAddresses.Count())
            return d->ExtraAddresses.Get(extra)->GetHint().ToText();
        if (d->PointInDevice(point.x(), point.y()))
            return d->GetHint();
    }
    for (const auto& line : map->Lines)
        if (line->LineInPos(point.x(), point.y()) >= 0)
            return line->GetFullHint();
    return {};
}

} // namespace corvix
