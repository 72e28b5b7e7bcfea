#pragma once

#include "monitor/addresscachelookup.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace corvix {

// The process-wide cache of host names resolved to addresses (IPv4, or IPv6
// for a name that has no IPv4 address), the
// local host's name and address, and the deferred lookups that windows use
// because they must never block.  Main thread only; workers hand their
// fresh results in through PostAdd.
class TAddressCache {
public:
    TAddressCache();
    ~TAddressCache();
    TAddressCache(const TAddressCache&) = delete;
    TAddressCache& operator=(const TAddressCache&) = delete;

    // Creates the lists and reads the local host name; its address follows
    // when its lookup ends (never blocks).
    void Init();
    // Forgets everything; deferred lookups still running are dropped.
    void Destroy();
    bool Initialized() const { return initialized_; }

    // Stores a pair unless the name (in any letter case) is cached already.
    void Add(const QString& name, std::uint32_t address);
    void Add(const QString& name, const THostEntry& entry);
    // A numeric address in its dotted form; a cached name as its address
    // (dotted, or an IPv6 text); anything else unchanged.
    QString Get(const QString& text) const;
    // "&Clear Cache": empties the cached names (pending and unknown stay).
    void ClearCache();
    // Never blocks: the address when known, "" while it is looked up
    // (or before Init), "Unknown" once the lookup failed.
    QString DifferedGet(const QString& text);
    // Whether two address texts denote the same host; the local host under
    // any of its spellings is 127.0.0.1.
    bool Compare(const QString& a, const QString& b) const;

    // Called on the main thread after every deferred lookup ends, as long as
    // owner lives.  One hook at a time.
    void SetCompletionHook(QObject* owner, std::function<void()> hook);
    // Deferred results arriving while the program closes are dropped.
    void SetClosing(bool closing) { closing_ = closing; }

    const QString& LocalHostName() const { return localHostName_; }
    const QString& LocalIP() const { return localIP_; }

    int Count() const { return static_cast<int>(names_.size()); }
    bool IsPending(const QString& name) const;
    bool IsUnknown(const QString& name) const;

    // Any thread: stores a worker's fresh pair with Add on the main thread
    // (queued, the worker does not wait).  Dropped when the cache is gone.
    void PostAdd(const QString& name, std::uint32_t address);
    // The same as a call that any thread may keep and make later, even after
    // the cache is gone (then it does nothing).
    std::function<void(const QString&, const THostEntry&)> Poster() const;

    struct TMailbox; // the way from lookup threads back to the main thread

private:
    void OnDeferredResult(quint64 generation, const QString& name, const QString& address);

    bool initialized_ = false;
    bool closing_ = false;
    quint64 generation_ = 0;
    QHash<QString, QString> names_; // case-folded name -> address text
    QHash<QString, std::shared_ptr<void>> pending_; // case-folded name -> its lookup's ticket
    QSet<QString> unknown_;
    QString localHostName_;
    QString localIP_; // empty until the host name's lookup ends
    std::shared_ptr<void> localLookup_;
    QPointer<QObject> hookOwner_;
    std::function<void()> hook_;
    const std::shared_ptr<TMailbox> mailbox_;
};

// The program-wide cache.
TAddressCache& AddressCache();

// Name resolution for worker threads (the ping workers derive from it): they
// resolve directly and hand each fresh pair to the cache on the main thread.
class TDNSThread {
public:
    virtual ~TDNSThread() = default;

    // sin.sin_addr := the address of text (numeric, or looked up blocking).
    bool GetSINByAddress(const QString& text, sockaddr_in& sin);
    // The dotted address of text.
    bool GetIPAddressByAddress(const QString& text, QString& ip);

protected:
    // Hands Name and IPAddress to the cache (main thread).
    void Add();

    QString Name;
    std::uint32_t IPAddress = 0xFFFFFFFFu;
};

} // namespace corvix
