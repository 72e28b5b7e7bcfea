#pragma once

#include "monitor/addresscachelookup.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace corvix {

// A small, bounded set of threads for blocking name lookups, with a bounded
// queue.  The threads are detached and share the queue with the pool, so a
// lookup that never returns holds only its own thread and never the caller;
// idle threads end after a while.
//
// Work is done only for someone who still waits: a request lives as long as
// the ticket it returned, and queued work whose tickets are all gone is
// dropped before it starts.  Lookups of one host name share one lookup, so a
// name server that never answers costs one queued lookup per name, however
// often the name is asked for.
class TLookupPool {
public:
    using Ticket = std::shared_ptr<void>;
    using HostDone = std::function<void(const std::optional<THostEntry>&)>;

    explicit TLookupPool(int maxThreads, int maxQueued = 512);
    ~TLookupPool(); // idle threads end at once, busy ones after their job
    TLookupPool(const TLookupPool&) = delete;
    TLookupPool& operator=(const TLookupPool&) = delete;

    // Looks the host name up (LookupHost with families) and calls done with
    // the result on the pool thread, unless the ticket is gone by then.  A
    // lookup of the same name (in any letter case) and families that is
    // queued or running is joined.  A name that resolves is handed to the
    // remember calls of its requests (the first one of each kind given) even
    // if nobody waits any more.  No ticket (and no call): the queue is full.
    using Remember = std::function<void(const QString& name, const THostEntry& entry)>;
    [[nodiscard]] Ticket LookupHost(const QString& name, HostDone done, Remember remember = {},
                                    TLookupFamilies families = TLookupFamilies::IPv4);

    // Runs job on a pool thread; when owner was given, only while it lives.
    // False (job not taken) when the queue is full.
    bool Submit(std::function<void()> job, std::weak_ptr<void> owner = {});

    int MaxThreads() const;
    int Threads() const; // threads running now
    int Busy() const;    // threads inside a job now
    int Queued() const;  // work not started yet

    struct State; // shared by the pool and its threads

private:
    std::shared_ptr<State> state_;
};

// The program-wide pool of lookup threads (6 threads).
TLookupPool& LookupPool();

} // namespace corvix
