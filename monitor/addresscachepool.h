#pragma once

#include <functional>
#include <memory>

namespace corvix {

// A small, bounded set of threads for blocking name lookups.  Jobs queue when
// every thread is busy.  The threads are detached and share the queue with
// the pool, so a lookup that never returns holds only its own thread and
// never the caller; idle threads end after a while.
class TLookupPool {
public:
    explicit TLookupPool(int maxThreads);
    ~TLookupPool(); // idle threads end at once, busy ones after their job
    TLookupPool(const TLookupPool&) = delete;
    TLookupPool& operator=(const TLookupPool&) = delete;

    void Submit(std::function<void()> job);

    int MaxThreads() const;
    int Threads() const; // threads running now
    int Busy() const;    // threads inside a job now

    struct State; // shared by the pool and its threads

private:
    std::shared_ptr<State> state_;
};

// The program-wide pool of lookup threads (6 threads).
TLookupPool& LookupPool();

} // namespace corvix
