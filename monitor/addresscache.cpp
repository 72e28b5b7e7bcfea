#include "monitor/addresscache.h"

#include "core/checkpoint.h"
#include "monitor/addresscachelookup.h"
#include "monitor/addresscachepool.h"
#include "monitor/localaddress.h"

#include <QMetaObject>

#include <mutex>

namespace corvix {

// Lookup threads post their results through the mailbox; once the cache is
// destroyed the mailbox is closed and late results go nowhere.  A result
// posted just before closing is discarded by Qt with its receiver.
struct TAddressCache::TMailbox {
    std::mutex mutex;
    std::unique_ptr<QObject> receiver; // lives on the main thread

    void Open()
    {
        std::lock_guard lock(mutex);
        receiver = std::make_unique<QObject>();
    }
    bool Post(std::function<void()> call)
    {
        std::lock_guard lock(mutex);
        if (!receiver)
            return false;
        QMetaObject::invokeMethod(receiver.get(), std::move(call), Qt::QueuedConnection);
        return true;
    }
    void Close()
    {
        std::unique_ptr<QObject> gone;
        {
            std::lock_guard lock(mutex);
            gone = std::move(receiver);
        }
    }
};

TAddressCache::TAddressCache() : mailbox_(std::make_shared<TMailbox>()) {}

TAddressCache::~TAddressCache() { mailbox_->Close(); }

void TAddressCache::Init()
{
    Checkpoint("DNSU.TAC.Init");
    mailbox_->Open(); // a new receiver: results posted to the old one are dropped
    names_.clear();
    pending_.clear();
    unknown_.clear();
    ++generation_;
    closing_ = false;
    // The host name is known at once; its address may need the name server,
    // so it is looked up on the pool and start-up never waits for it.
    localHostName_ = ReadLocalHostName();
    localIP_.clear();
    localLookup_.reset();
    if (!localHostName_.isEmpty()) {
        const quint64 generation = generation_;
        localLookup_ = LookupPool().LookupHost(
            localHostName_, [mailbox = mailbox_, generation](const std::optional<THostEntry>& entry) {
                mailbox->Post([generation, ip = LocalIPAddress(entry)] {
                    TAddressCache& cache = AddressCache();
                    if (generation == cache.generation_)
                        cache.localIP_ = ip;
                });
            });
    }
    if (!localLookup_) // no name, or no room for the lookup: the interfaces tell
        localIP_ = LocalIPAddress(std::nullopt);
    initialized_ = true;
}

void TAddressCache::Destroy()
{
    Checkpoint("DNSU.TAC.Destroy");
    mailbox_->Close();
    names_.clear();
    pending_.clear();
    unknown_.clear();
    ++generation_;
    localLookup_.reset();
    hookOwner_ = nullptr;
    hook_ = nullptr;
    initialized_ = false;
}

void TAddressCache::Add(const QString& name, std::uint32_t address)
{
    if (!initialized_)
        return;
    const QString key = name.toCaseFolded();
    if (!names_.contains(key))
        names_.insert(key, IPv4ToText(address));
}

void TAddressCache::Add(const QString& name, const THostEntry& entry)
{
    if (!initialized_)
        return;
    const QString key = name.toCaseFolded();
    if (!names_.contains(key))
        names_.insert(key, entry.AddressText());
}

QString TAddressCache::Get(const QString& text) const
{
    if (const auto number = ParseIPv4(text))
        return IPv4ToText(*number);
    const auto it = names_.constFind(text.toCaseFolded());
    return it == names_.constEnd() ? text : *it;
}

void TAddressCache::ClearCache()
{
    Checkpoint("DNSU.TAC.ClearCache");
    names_.clear();
}

QString TAddressCache::DifferedGet(const QString& text)
{
    if (!initialized_)
        return {};
    if (const auto number = ParseIPv4(text))
        return IPv4ToText(*number);
    const QString key = text.toCaseFolded();
    if (pending_.contains(key))
        return {};
    if (unknown_.contains(key))
        return QStringLiteral("Unknown");
    const QString cached = Get(text);
    if (cached != text)
        return cached;

    const quint64 generation = generation_;
    auto ticket = LookupPool().LookupHost(
        text,
        [mailbox = mailbox_, generation, text](const std::optional<THostEntry>& entry) {
            mailbox->Post([generation, text, address = entry ? entry->AddressText() : QString()] {
                AddressCache().OnDeferredResult(generation, text, address);
            });
        },
        {}, TLookupFamilies::IPv4ThenIPv6);
    if (ticket) // else the lookup queue is full: a later call tries again
        pending_.insert(key, std::move(ticket));
    return {};
}

void TAddressCache::OnDeferredResult(quint64 generation, const QString& name, const QString& address)
{
    const QString key = name.toCaseFolded();
    if (closing_ || generation != generation_ || !pending_.contains(key))
        return;
    pending_.remove(key); // with its ticket
    if (!address.isEmpty()) {
        if (!names_.contains(key))
            names_.insert(key, address);
    } else {
        unknown_.insert(key);
    }
    if (hook_ && hookOwner_)
        hook_();
}

bool TAddressCache::Compare(const QString& a, const QString& b) const
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const auto canonical = [this](const QString& text) {
        const QString normal = Get(text);
        const QString lower = normal.toLower();
        if ((!localIP_.isEmpty() && normal == localIP_) || lower == u"localhost" ||
            (!localHostName_.isEmpty() && lower == localHostName_.toLower()))
            return QStringLiteral("127.0.0.1");
        return lower;
    };
    return canonical(a) == canonical(b);
}

void TAddressCache::SetCompletionHook(QObject* owner, std::function<void()> hook)
{
    hookOwner_ = owner;
    hook_ = owner ? std::move(hook) : nullptr;
}

bool TAddressCache::IsPending(const QString& name) const
{
    return pending_.contains(name.toCaseFolded());
}

bool TAddressCache::IsUnknown(const QString& name) const
{
    return unknown_.contains(name.toCaseFolded());
}

void TAddressCache::PostAdd(const QString& name, std::uint32_t address)
{
    if (CheckpointTrace().IsMainThread()) {
        Add(name, address);
        return;
    }
    mailbox_->Post([name, address] { AddressCache().Add(name, address); });
}

std::function<void(const QString&, const THostEntry&)> TAddressCache::Poster() const
{
    return [mailbox = mailbox_](const QString& name, const THostEntry& entry) {
        mailbox->Post([name, entry] { AddressCache().Add(name, entry); });
    };
}

bool TDNSThread::GetSINByAddress(const QString& text, sockaddr_in& sin)
{
    if (const auto number = ParseIPv4(text)) {
        sin.sin_addr.s_addr = *number;
        return *number != kNoAddress; // never the broadcast address
    }
    if (!ResolveWithTimeout(text, sin, -1))
        return false;
    Name = text;
    IPAddress = sin.sin_addr.s_addr;
    Add();
    return true;
}

bool TDNSThread::GetIPAddressByAddress(const QString& text, QString& ip)
{
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    if (!GetSINByAddress(text, sin))
        return false;
    ip = IPv4ToText(sin.sin_addr.s_addr);
    return true;
}

void TDNSThread::Add() { AddressCache().PostAdd(Name, IPAddress); }

TAddressCache& AddressCache()
{
    static TAddressCache cache;
    return cache;
}

} // namespace corvix
