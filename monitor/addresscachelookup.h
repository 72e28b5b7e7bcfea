#pragma once

#include <QString>

#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace corvix {

inline constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu; // INADDR_NONE

// An IPv4 address text in any classic number form ("10.0.0.1", "10.1",
// "010.0.0.1" octal, "0x0a.0.0.1"), network order.  Surrounding white space
// is ignored; anything else that is not part of the number makes it no address.
std::optional<std::uint32_t> ParseIPv4(const QString& text);
// Dotted text of an address in network order.
QString IPv4ToText(std::uint32_t address);
// The usual text of an IPv6 address ("fd00::1").
QString IPv6ToText(const in6_addr& address);

// The first IPv4 address of a host name and the name the resolver calls it;
// for a name that has only IPv6 addresses (when they were asked for), the
// first of those instead, and Address stays kNoAddress.
struct THostEntry {
    std::uint32_t Address = kNoAddress;
    std::optional<in6_addr> Address6;
    QString OfficialName;

    // The address as text: dotted IPv4, else the IPv6 form.
    QString AddressText() const;
};

// Which addresses a lookup gives.  IPv4ThenIPv6 asks for the IPv6 addresses
// of a name only when the resolver said for certain that it has no IPv4
// address; after a time-out or a failing name server it asks nothing more,
// so a silent name server costs one time-out per lookup, not two.
enum class TLookupFamilies { IPv4, IPv4ThenIPv6 };

// Blocking name lookup on the calling thread (getaddrinfo, thread-safe).
std::optional<THostEntry> LookupHost(const QString& name,
                                     TLookupFamilies families = TLookupFamilies::IPv4);
// Blocking reverse lookup of an address; empty when it has no name.
QString LookupName(std::uint32_t address);

// Wakes the time-out routines below that wait with it, whichever thread sets it.
class TCancelEvent {
public:
    void Set();
    bool IsSet() const;

    // Calls wake when the event is set (at once when it is already set);
    // the returned key removes it again.
    int Subscribe(std::function<void()> wake);
    void Unsubscribe(int key);

private:
    mutable std::mutex mutex_;
    bool set_ = false;
    int nextKey_ = 0;
    std::map<int, std::function<void()>> waiters_;
};

// The lookups below run on the lookup pool when they have a time-out (or a
// cancel event) and are abandoned, not killed, when it passes: the pool
// thread finishes on its own and its late result is dropped; a lookup still
// queued then is not started at all.  With the pool's queue full they give
// up at once.  Callable from any thread; none of them touches the address
// cache.

// The entry of a host name, IPv4 first and IPv6 after a definite no for
// IPv4; timeOut in ms, -1 for none.  remember (may be empty) is given a name
// that resolves, even when the answer comes too late for this call.
std::optional<THostEntry> LookupHostWithTimeout(const QString& name, int timeOut = -1, TCancelEvent* cancel = nullptr,
                                                std::function<void(const QString&, const THostEntry&)> remember = {});
// Fills sin.sin_addr (all ones when unresolved); timeOut in ms, -1 for none.
bool ResolveWithTimeout(const QString& name, sockaddr_in& sin, int timeOut = -1,
                        TCancelEvent* cancel = nullptr);
// The dotted address of name, or name itself when it cannot be resolved.
QString ResolveToText(const QString& name, int timeOut = -1, TCancelEvent* cancel = nullptr);
// "host" or "host:port" into sin (AF_INET, the port in network order;
// defaultPort when there is no valid port).
bool ResolveHostAndPort(const QString& text, std::uint16_t defaultPort, sockaddr_in& sin,
                        TCancelEvent* cancel = nullptr, int timeOut = -1);
// The host name of a dotted address, or empty text.
QString ReverseLookup(const QString& dottedText, int timeOut = -1);
// connect() bounded by timeOut ms (-1: a plain blocking connect).  The
// socket keeps its blocking mode.
bool ConnectWithTimeout(int socket, const sockaddr* address, socklen_t length, int timeOut = -1);

} // namespace corvix
