#include "monitor/addresscachepool.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace corvix {

namespace {

// One waiting request of a host lookup; its ticket is the only strong owner.
struct THostWaiter {
    TLookupPool::HostDone done;
};

// Queued or running work.  A task with owners runs only while one of them
// lives; a host lookup's owners are its waiters.
struct TTask {
    std::function<void()> job;           // plain work
    QString name;                        // a host lookup when job is empty
    QString key;                         // name folded (and families): shared lookups
    TLookupFamilies families = TLookupFamilies::IPv4;
    TLookupPool::Remember remember;
    bool owned = false;                  // false: runs for nobody in particular
    std::vector<std::weak_ptr<void>> owners;

    bool Wanted()
    {
        if (!owned)
            return true;
        std::erase_if(owners, [](const std::weak_ptr<void>& owner) { return owner.expired(); });
        return !owners.empty();
    }
};

} // namespace

struct TLookupPool::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<TTask>> queue;
    QHash<QString, std::shared_ptr<TTask>> hosts; // lookups queued or running, by key
    int maxThreads = 1;
    int maxQueued = 1;
    int threads = 0;
    int idle = 0;
    bool stopping = false;

    // Makes room for one more task: work nobody waits for leaves the queue.
    bool Room()
    {
        if (int(queue.size()) < maxQueued)
            return true;
        std::erase_if(queue, [this](const std::shared_ptr<TTask>& task) {
            if (task->Wanted())
                return false;
            if (!task->key.isEmpty())
                hosts.remove(task->key);
            return true;
        });
        return int(queue.size()) < maxQueued;
    }

    void Push(std::shared_ptr<TTask> task, const std::shared_ptr<State>& self);
};

namespace {

constexpr auto kIdleLifetime = std::chrono::seconds(30);

void RunHostLookup(TLookupPool::State& state, const std::shared_ptr<TTask>& task)
{
    const auto entry = LookupHost(task->name, task->families);
    std::vector<std::shared_ptr<void>> waiting;
    TLookupPool::Remember remember;
    {
        std::lock_guard lock(state.mutex);
        const auto it = state.hosts.constFind(task->key);
        if (it != state.hosts.constEnd() && *it == task)
            state.hosts.erase(it);
        for (const auto& owner : task->owners)
            if (auto waiter = owner.lock())
                waiting.push_back(std::move(waiter));
        task->owners.clear();
        remember = std::move(task->remember);
    }
    for (const auto& waiter : waiting)
        static_cast<THostWaiter*>(waiter.get())->done(entry);
    if (remember && entry)
        remember(task->name, *entry);
}

void RunWorker(std::shared_ptr<TLookupPool::State> state)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        ++state->idle;
        const bool woken = state->wake.wait_for(lock, kIdleLifetime, [&] {
            return state->stopping || !state->queue.empty();
        });
        --state->idle;
        if (!woken || state->queue.empty())
            break; // idle too long, or the pool is gone
        std::shared_ptr<TTask> task = std::move(state->queue.front());
        state->queue.pop_front();
        if (!task->Wanted()) {
            if (!task->key.isEmpty())
                state->hosts.remove(task->key);
            continue; // nobody waits for it any more
        }
        lock.unlock();
        if (task->job)
            task->job();
        else
            RunHostLookup(*state, task);
        task.reset(); // release what the work holds before taking the lock
        lock.lock();
    }
    --state->threads;
}

} // namespace

void TLookupPool::State::Push(std::shared_ptr<TTask> task, const std::shared_ptr<State>& self)
{
    queue.push_back(std::move(task));
    if (idle < static_cast<int>(queue.size()) && threads < maxThreads) {
        ++threads;
        std::thread(RunWorker, self).detach();
    }
    wake.notify_one();
}

TLookupPool::TLookupPool(int maxThreads, int maxQueued) : state_(std::make_shared<State>())
{
    state_->maxThreads = std::max(1, maxThreads);
    state_->maxQueued = std::max(1, maxQueued);
}

TLookupPool::~TLookupPool()
{
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->queue.clear();
    state_->hosts.clear();
    state_->wake.notify_all();
}

TLookupPool::Ticket TLookupPool::LookupHost(const QString& name, HostDone done, Remember remember,
                                            TLookupFamilies families)
{
    auto waiter = std::make_shared<THostWaiter>(THostWaiter{std::move(done)});
    // A lookup that may end in IPv6 addresses answers a different question.
    const QString key = families == TLookupFamilies::IPv4 ? name.toCaseFolded()
                                                          : name.toCaseFolded() + u"\n6";
    std::lock_guard lock(state_->mutex);
    if (state_->stopping)
        return {};
    if (const auto it = state_->hosts.constFind(key); it != state_->hosts.constEnd()) {
        TTask& task = **it;
        task.Wanted(); // forgets the requests that were given up
        task.owners.push_back(waiter);
        if (!task.remember)
            task.remember = std::move(remember);
        return waiter;
    }
    if (!state_->Room())
        return {};
    auto task = std::make_shared<TTask>();
    task->name = name;
    task->key = key;
    task->families = families;
    task->remember = std::move(remember);
    task->owned = true;
    task->owners.push_back(waiter);
    state_->hosts.insert(key, task);
    state_->Push(std::move(task), state_);
    return waiter;
}

bool TLookupPool::Submit(std::function<void()> job, std::weak_ptr<void> owner)
{
    std::lock_guard lock(state_->mutex);
    if (state_->stopping || !state_->Room())
        return false;
    const std::weak_ptr<void> none;
    const bool owned = owner.owner_before(none) || none.owner_before(owner);
    if (owned && owner.expired())
        return true; // its owner is gone already: nothing to do
    auto task = std::make_shared<TTask>();
    task->job = std::move(job);
    task->owned = owned;
    if (owned)
        task->owners.push_back(std::move(owner));
    state_->Push(std::move(task), state_);
    return true;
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

int TLookupPool::Queued() const
{
    std::lock_guard lock(state_->mutex);
    return int(state_->queue.size());
}

TLookupPool& LookupPool()
{
    static TLookupPool pool(6);
    return pool;
}

} // namespace corvix
