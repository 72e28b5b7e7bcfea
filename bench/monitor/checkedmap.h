#pragma once

// The map the cycle benchmarks run over: one pinged device per address, all
// of one checked type.

#include "map/devicetypes.h"
#include "map/maps.h"
#include "monitor/monitorcycle.h"
#include "monitor/pingdispatcher.h"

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

// The monitor and its ping dispatcher over a checked map, reporting to host,
// in batch mode with the given time-out (and number of echo retries, when
// one is given).
struct TCheckedMonitor {
    TMonitor Monitor;
    TPingDispatcher Dispatcher;

    TCheckedMonitor(TCheckedMap& checked, IMonitorHost& host, int timeOut, int retries = -1)
        : Monitor(checked.Maps, [map = checked.Map] { return map; }),
          Dispatcher(Configured(Monitor, host, timeOut, retries)) // the dispatcher reads the time-out
    {
        Monitor.SetDispatcher(&Dispatcher);
    }

private:
    static TMonitor& Configured(TMonitor& monitor, IMonitorHost& host, int timeOut, int retries)
    {
        monitor.SetHost(&host);
        monitor.Settings().PingTimeOut = timeOut;
        if (retries >= 0)
            monitor.Settings().EchoRetries = retries;
        monitor.Settings().EasyPingMode = false;
        return monitor;
    }
};

} // namespace corvix
