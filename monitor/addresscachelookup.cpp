#include "monitor/addresscachelookup.h"

#include "monitor/addresscachepool.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace corvix {

std::optional<std::uint32_t> ParseIPv4(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (c.unicode() > 0x7F || c.isSpace())
            return std::nullopt;
    }
    in_addr address{};
    if (::inet_aton(trimmed.toLatin1().constData(), &address) == 0)
        return std::nullopt;
    return address.s_addr;
}

QString IPv4ToText(std::uint32_t address)
{
    in_addr a{};
    a.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return QString::fromLatin1(text);
}

QString IPv6ToText(const in6_addr& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &address, text, sizeof text);
    return QString::fromLatin1(text);
}

QString THostEntry::AddressText() const
{
    return Address6 && Address == kNoAddress ? IPv6ToText(*Address6) : IPv4ToText(Address);
}

namespace {

using AddrInfoList = std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)>;

// getaddrinfo for one address family; the error code when it fails.
int GetAddresses(const QByteArray& host, int family, AddrInfoList& list)
{
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM; // one entry per address
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(host.constData(), nullptr, &hints, &found);
    list.reset(error == 0 ? found : nullptr);
    return error == 0 && !found ? EAI_NONAME : error;
}

// Whether the resolver's answer means that the name has no address of the
// family asked for, as opposed to an answer that did not come.
bool DefinitelyNoAddress(int error)
{
    return error == EAI_NONAME || error == EAI_NODATA || error == EAI_ADDRFAMILY;
}

} // namespace

std::optional<THostEntry> LookupHost(const QString& name, TLookupFamilies families)
{
    const QByteArray host = name.toUtf8();
    if (host.isEmpty() || host.contains('\0'))
        return std::nullopt;
    AddrInfoList list(nullptr, &::freeaddrinfo);
    const int error = GetAddresses(host, AF_INET, list);
    THostEntry entry;
    if (error == 0) {
        entry.Address = reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr.s_addr;
    } else {
        if (families != TLookupFamilies::IPv4ThenIPv6 || !DefinitelyNoAddress(error) ||
            GetAddresses(host, AF_INET6, list) != 0)
            return std::nullopt;
        for (const addrinfo* item = list.get(); item && !entry.Address6; item = item->ai_next) {
            const in6_addr& address = reinterpret_cast<const sockaddr_in6*>(item->ai_addr)->sin6_addr;
            if (item->ai_family == AF_INET6 && !IN6_IS_ADDR_V4MAPPED(&address))
                entry.Address6 = address;
        }
        if (!entry.Address6)
            return std::nullopt;
    }
    entry.OfficialName = list->ai_canonname ? QString::fromUtf8(list->ai_canonname) : name;
    return entry;
}

QString LookupName(std::uint32_t address)
{
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = address;
    char host[NI_MAXHOST] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&sin), sizeof sin, host, sizeof host,
                      nullptr, 0, NI_NAMEREQD) != 0)
        return {};
    return QString::fromUtf8(host);
}

void TCancelEvent::Set()
{
    std::lock_guard lock(mutex_);
    set_ = true;
    for (auto& [key, wake] : waiters_)
        wake();
}

bool TCancelEvent::IsSet() const
{
    std::lock_guard lock(mutex_);
    return set_;
}

int TCancelEvent::Subscribe(std::function<void()> wake)
{
    std::lock_guard lock(mutex_);
    if (set_)
        wake();
    const int key = nextKey_++;
    waiters_.emplace(key, std::move(wake));
    return key;
}

void TCancelEvent::Unsubscribe(int key)
{
    std::lock_guard lock(mutex_);
    waiters_.erase(key);
}

namespace {

// What a waiting caller shares with the pool thread doing its lookup.  Both
// hold it; whoever finishes last frees it.
template <typename Result>
struct TLookupData {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool cancelled = false;
    Result result{};

    void Finish(Result value)
    {
        std::lock_guard lock(mutex);
        result = std::move(value);
        finished = true;
        done.notify_all();
    }
};

// Waits for the pool's work at most timeOut ms (-1: no limit) or until
// cancel is set.  Returns the result when it came in time.  The caller lets
// go of the work afterwards: work still queued then is dropped.
template <typename Result>
std::optional<Result> WaitBounded(TLookupData<Result>& data, int timeOut, TCancelEvent* cancel)
{
    int key = -1;
    if (cancel) {
        key = cancel->Subscribe([&data] {
            std::lock_guard lock(data.mutex);
            data.cancelled = true;
            data.done.notify_all();
        });
    }
    std::optional<Result> result;
    {
        std::unique_lock lock(data.mutex);
        const auto ready = [&] { return data.finished || data.cancelled; };
        if (timeOut < 0)
            data.done.wait(lock, ready);
        else
            data.done.wait_for(lock, std::chrono::milliseconds(timeOut), ready);
        if (data.finished)
            result = std::move(data.result);
    }
    if (cancel)
        cancel->Unsubscribe(key);
    return result;
}

} // namespace

std::optional<THostEntry> LookupHostWithTimeout(const QString& name, int timeOut, TCancelEvent* cancel,
                                                std::function<void(const QString&, const THostEntry&)> remember)
{
    if (timeOut < 0 && !cancel) {
        auto entry = LookupHost(name, TLookupFamilies::IPv4ThenIPv6);
        if (entry && remember)
            remember(name, *entry);
        return entry;
    }
    auto data = std::make_shared<TLookupData<std::optional<THostEntry>>>();
    // Asked as the echo batch asks, so that both share one lookup of a name.
    const auto ticket = LookupPool().LookupHost(
        name, [data](const std::optional<THostEntry>& entry) { data->Finish(entry); }, std::move(remember),
        TLookupFamilies::IPv4ThenIPv6);
    if (!ticket) // too many lookups are waiting already: unresolved
        return std::nullopt;
    if (auto result = WaitBounded(*data, timeOut, cancel))
        return *result;
    return std::nullopt;
}

bool ResolveWithTimeout(const QString& name, sockaddr_in& sin, int timeOut, TCancelEvent* cancel)
{
    if (const auto number = ParseIPv4(name)) {
        sin.sin_addr.s_addr = *number;
        return *number != kNoAddress;
    }
    sin.sin_addr.s_addr = kNoAddress;
    if (timeOut < 0 && !cancel) {
        if (const auto entry = LookupHost(name))
            sin.sin_addr.s_addr = entry->Address;
    } else if (const auto entry = LookupHostWithTimeout(name, timeOut, cancel)) {
        sin.sin_addr.s_addr = entry->Address; // an IPv6-only answer leaves the name unresolved here
    }
    return sin.sin_addr.s_addr != kNoAddress;
}

QString ResolveToText(const QString& name, int timeOut, TCancelEvent* cancel)
{
    sockaddr_in sin{};
    return ResolveWithTimeout(name, sin, timeOut, cancel) ? IPv4ToText(sin.sin_addr.s_addr)
                                                          : name;
}

bool ResolveHostAndPort(const QString& text, std::uint16_t defaultPort, sockaddr_in& sin,
                        TCancelEvent* cancel, int timeOut)
{
    const qsizetype colon = text.indexOf(u':');
    const QString host = (colon < 0 ? text : text.left(colon)).trimmed();
    std::uint16_t port = defaultPort;
    if (colon >= 0) {
        bool ok = false;
        const uint number = text.mid(colon + 1).trimmed().toUInt(&ok);
        if (ok && number <= 0xFFFF)
            port = static_cast<std::uint16_t>(number);
    }
    sin.sin_family = AF_INET;
    sin.sin_port = htons(port);
    return ResolveWithTimeout(host, sin, timeOut, cancel);
}

QString ReverseLookup(const QString& dottedText, int timeOut)
{
    const auto address = ParseIPv4(dottedText);
    if (!address)
        return {};
    if (timeOut < 0)
        return LookupName(*address);
    auto data = std::make_shared<TLookupData<QString>>();
    const std::weak_ptr<TLookupData<QString>> waiting = data;
    const bool queued = LookupPool().Submit(
        [waiting, a = *address] {
            const QString name = waiting.expired() ? QString() : LookupName(a);
            if (const auto pending = waiting.lock())
                pending->Finish(name);
        },
        data);
    if (!queued)
        return {};
    return WaitBounded(*data, timeOut, nullptr).value_or(QString());
}

// A non-blocking connect watched by poll() needs no helper thread, and a
// connection attempt that times out ends when the caller closes the socket.
bool ConnectWithTimeout(int socket, const sockaddr* address, socklen_t length, int timeOut)
{
    if (timeOut < 0)
        return ::connect(socket, address, length) == 0;
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    bool connected = ::connect(socket, address, length) == 0;
    if (!connected && errno == EINPROGRESS) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeOut);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - Clock::now())
                                  .count();
            pollfd p{socket, POLLOUT, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready > 0) {
                int error = 0;
                socklen_t size = sizeof error;
                connected = ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
                            error == 0;
            }
            break;
        }
    }
    ::fcntl(socket, F_SETFL, flags);
    return connected;
}

} // namespace corvix
