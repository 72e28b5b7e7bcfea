#pragma once

// Helpers shared by the echo tests: where a transport can be used, and the
// namespace that lends it when this process alone cannot.

#include "monitor/icmp.h"
#include "tests/support/netns.h"

#include <QString>

#include <functional>
#include <memory>

namespace corvix::test {

inline const char* TransportName(TIcmpTransport transport)
{
    switch (transport) {
    case TIcmpTransport::Auto: return "Auto";
    case TIcmpTransport::Datagram: return "Datagram";
    case TIcmpTransport::Raw: return "Raw";
    }
    return "?";
}

inline bool CanOpen(TIcmpTransport transport)
{
    try {
        TICMP icmp(transport);
        return true;
    } catch (const TICMPException&) {
        return false;
    }
}

inline const QString kAllGroups = QStringLiteral("0 2147483647");
inline const QString kPingRange = QStringLiteral("net/ipv4/ping_group_range");

// Runs fn where the transport can be opened: in this process when it can,
// else (as root) on a thread inside a fresh namespace whose ping_group_range
// admits every group.  Returns why it could not run fn, or "".
inline QString RunWithTransport(TIcmpTransport transport, const std::function<void()>& fn)
{
    if (CanOpen(transport)) {
        fn();
        return {};
    }
    QString reason;
    if (!NetNamespaces::Available(&reason))
        return QStringLiteral("%1 transport not permitted here and %2")
            .arg(QString::fromLatin1(TransportName(transport)), reason);
    NetNamespaces namespaces;
    const QString ns = namespaces.Add(QStringLiteral("loop"));
    if (ns.isEmpty() || !namespaces.Sysctl(ns, kPingRange, kAllGroups) ||
        !namespaces.RunIn(ns, fn))
        return namespaces.LastError();
    return {};
}

} // namespace corvix::test
