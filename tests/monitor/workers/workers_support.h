#pragma once

// Helpers of the ping worker tests: a routed test network, a map of devices
// monitored by a real TMonitor, and a bounded event loop.

#include "map/devicetypes.h"
#include "map/maps.h"
#include "monitor/monitorcycle.h"
#include "tests/support/netns.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <functional>
#include <memory>

namespace corvix::test {

// A client namespace behind a router:
//
//   client 10.77.1.1 ── 10.77.1.254 router ── 10.77.2.1 host
//
// The router answers 10.77.3.0/24 with "unreachable" and silently drops
// 10.77.4.0/24.  Nothing leaves these namespaces.
class RoutedNetwork {
public:
    static constexpr const char* kHost = "10.77.2.1";
    static constexpr const char* kUnreachable = "10.77.3.1";
    static constexpr const char* kDropped = "10.77.4.1";

    // The reason it cannot be built here, or "".
    QString Build()
    {
        QString reason;
        if (!NetNamespaces::Available(&reason))
            return reason;
        client_ = net_.Add(QStringLiteral("client"));
        const QString router = net_.Add(QStringLiteral("router"));
        const QString host = net_.Add(QStringLiteral("host"));
        const auto ip = [&](const QString& ns, const char* args) {
            return net_.Ip(ns, QString::fromLatin1(args).split(u' '));
        };
        const bool ok =
            !client_.isEmpty() && !router.isEmpty() && !host.isEmpty() &&
            net_.Link(client_, QStringLiteral("c0"), QStringLiteral("10.77.1.1/24"), router,
                      QStringLiteral("r0"), QStringLiteral("10.77.1.254/24")) &&
            net_.Link(router, QStringLiteral("r1"), QStringLiteral("10.77.2.254/24"), host,
                      QStringLiteral("h0"), QStringLiteral("10.77.2.1/24")) &&
            ip(client_, "route add default via 10.77.1.254") &&
            ip(host, "route add default via 10.77.2.254") &&
            ip(router, "route add unreachable 10.77.3.0/24") &&
            ip(router, "route add blackhole 10.77.4.0/24") &&
            net_.Sysctl(router, QStringLiteral("net/ipv4/ip_forward"), QStringLiteral("1")) &&
            net_.Sysctl(router, QStringLiteral("net/ipv4/icmp_ratelimit"), QStringLiteral("0"));
        return ok ? QString() : net_.LastError();
    }

    // Runs fn on a thread inside the client namespace; threads it starts
    // (the workers) are inside too.
    bool RunInClient(const std::function<void()>& fn) { return net_.RunIn(client_, fn); }
    // Lets the client use ICMP datagram sockets.
    bool AllowPingSockets()
    {
        return net_.Sysctl(client_, QStringLiteral("net/ipv4/ping_group_range"),
                           QStringLiteral("0 2147483647"));
    }

private:
    NetNamespaces net_;
    QString client_;
};

// Threads of this process now (/proc/self/status).
inline int ThreadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

// A map of checked devices watched by a TMonitor, with a host that counts
// the end of cycles.
class MonitoredMap {
public:
    class CountingHost : public IMonitorHost {
    public:
        int completions = 0; // one full repaint per finished cycle
        QStringList statusTexts;
        void RepaintMapView() override { ++completions; }
        void ShowStatus(const QString& text) override { statusTexts.append(text); }
    };

    MonitoredMap()
    {
        pingType.Id = 1;
        pingType.PollMode = TGroup::PollCheck;
        map = maps.Add(std::make_unique<TMap>());
        monitor.SetHost(&host);
        monitor.Settings().PingTimeOut = 1;
    }

    TDevice* AddDevice(const QString& address, TGroup* type = nullptr)
    {
        auto d = std::make_unique<TDevice>();
        d->Id = ++lastId;
        d->Address = address;
        d->DeviceType = type ? type : &pingType;
        d->GroupId = d->DeviceType->Id;
        return map->Devices.Add(std::move(d));
    }

    // Runs the event loop until the cycle has finished (bounded), then a
    // little longer so that a report that came twice would show.
    bool Settle(int boundMs)
    {
        QDeadlineTimer deadline(boundMs);
        while (monitor.PingCount() > 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(1);
        }
        QDeadlineTimer grace(300);
        while (!grace.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return monitor.PingCount() == 0;
    }

    TGroup pingType;
    TMaps maps;
    TMap* map = nullptr;
    int lastId = 0;
    CountingHost host;
    TMonitor monitor{maps, [this] { return map; }};
};

} // namespace corvix::test
