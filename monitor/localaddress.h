#pragma once

#include "monitor/addresscachelookup.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace corvix {

// The computer's host name and the dotted text of its address.
struct TLocalHost {
    QString Name;
    QString IP; // empty when no address is known
};

// The host name (gethostname) and the first address it resolves to.  Debian
// maps the host name to the loopback alias 127.0.1.1 in /etc/hosts: a
// loopback answer is replaced by the first address of an interface that is
// up, when there is one.
TLocalHost GetLocalHostNameAndIPAddress();
// The two steps of it: the host name (never blocks), and the address text
// chosen from the host name's lookup (entry: its result).
QString ReadLocalHostName();
QString LocalIPAddress(const std::optional<THostEntry>& entry);

// The first IPv4 address of an interface that is up and not a loopback.
std::optional<std::uint32_t> FirstInterfaceAddress();

} // namespace corvix
