#include "monitor/localaddress.h"

#include "monitor/addresscachelookup.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <memory>

namespace corvix {

namespace {

bool IsLoopback(std::uint32_t address) { return (ntohl(address) >> 24) == 127; }

} // namespace

std::optional<std::uint32_t> FirstInterfaceAddress()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(list, &::freeifaddrs);
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        if (!IsLoopback(address))
            return address;
    }
    return std::nullopt;
}

QString ReadLocalHostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromUtf8(name);
}

QString LocalIPAddress(const std::optional<THostEntry>& entry)
{
    if (entry && !IsLoopback(entry->Address))
        return IPv4ToText(entry->Address);
    if (const auto address = FirstInterfaceAddress())
        return IPv4ToText(*address);
    return entry ? IPv4ToText(entry->Address) : QString();
}

TLocalHost GetLocalHostNameAndIPAddress()
{
    TLocalHost local;
    local.Name = ReadLocalHostName();
    if (!local.Name.isEmpty())
        local.IP = LocalIPAddress(LookupHost(local.Name));
    return local;
}

} // namespace corvix
