#include "monitor/addresscachepool.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace corvix {

struct TLookupPool::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    int maxThreads = 1;
    int threads = 0;
    int idle = 0;
    bool stopping = false;
};

namespace {

constexpr auto kIdleLifetime = std::chrono::seconds(30);

void RunWorker(std::shared_ptr<TLookupPool::State> state)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        ++state->idle;
        const bool woken = state->wake.wait_for(lock, kIdleLifetime, [&] {
            return state->stopping || !state->jobs.empty();
        });
        --state->idle;
        if (!woken || state->jobs.empty())
            break; // idle too long, or the pool is gone
        auto job = std::move(state->jobs.front());
        state->jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr; // release what the job holds before taking the lock
        lock.lock();
    }
    --state->threads;
}

} // namespace

TLookupPool::TLookupPool(int maxThreads) : state_(std::make_shared<State>())
{
    state_->maxThreads = std::max(1, maxThreads);
}

TLookupPool::~TLookupPool()
{
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->jobs.clear();
    state_->wake.notify_all();
}

void TLookupPool::Submit(std::function<void()> job)
{
    std::lock_guard lock(state_->mutex);
    state_->jobs.push_back(std::move(job));
    if (state_->idle < static_cast<int>(state_->jobs.size()) &&
        state_->threads < state_->maxThreads) {
        ++state_->threads;
        std::thread(RunWorker, state_).detach();
    }
    state_->wake.notify_one();
}

int TLookupPool::MaxThreads() const { return state_->maxThreads; }

int TLookupPool::Threads() const
{
    std::lock_guard lock(state_->mutex);
    return state_->threads;
}

int TLookupPool::Busy() const
{
    std::lock_guard lock(state_->mutex);
    return state_->threads - state_->idle;
}

TLookupPool& LookupPool()
{
    static TLookupPool pool(6);
    return pool;
}

} // namespace corvix
