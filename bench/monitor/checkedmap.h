#pragma once

// The map the cycle benchmarks run over: one pinged device per address, all
// of one checked type.

#include "map/devicetypes.h"
#include "map/maps.h"

#include <QStringList>

#include <memory>

namespace corvix {

struct TCheckedMap {
    TGroup Type; // outlives the devices that point to it
    TMaps Maps;
    TMap* Map = nullptr;

    explicit TCheckedMap(const QStringList& addresses)
    {
        Type.Id = 1;
        Type.PollMode = TGroup::PollCheck;
        Map = Maps.Add(std::make_unique<TMap>());
        int id = 0;
        for (const QString& address : addresses) {
            auto d = std::make_unique<TDevice>();
            d->Id = ++id;
            d->Address = address;
            d->DeviceType = &Type;
            d->GroupId = Type.Id;
            Map->Devices.Add(std::move(d));
        }
    }
};

} // namespace corvix
