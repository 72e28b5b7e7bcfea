#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace corvix {

// What a detached worker thread shares with the object on the main thread
// that started it.  The worker posts its results through Post; once the
// owner detaches (a stop, a new start, its destruction) nothing more reaches
// it: calls not yet queued are dropped at once, calls already queued are
// dropped when they come up, and Qt drops the queue of an owner that is
// gone.  So the owner never waits for its worker, and a worker that ends
// late never writes into a freed or reused owner.
template <class Owner>
class TDetachedRun : public std::enable_shared_from_this<TDetachedRun<Owner>> {
public:
    explicit TDetachedRun(Owner* owner) : owner_(owner) {}

    // Starts work(run) on a thread of its own that holds its share of the run.
    static std::shared_ptr<TDetachedRun> Launch(Owner* owner,
                                                std::function<void(TDetachedRun&)> work)
    {
        auto run = std::make_shared<TDetachedRun>(owner);
        std::thread([run, work = std::move(work)] { work(*run); }).detach();
        return run;
    }

    // The worker looks at this between steps and ends when set.
    bool Stopped() const { return stop_.load(); }

    // Runs call(owner) on the owner's thread unless the run is detached by then.
    void Post(std::function<void(Owner&)> call)
    {
        std::lock_guard guard(lock_);
        if (!owner_ || stop_.load())
            return;
        Owner* owner = owner_;
        QMetaObject::invokeMethod(
            owner,
            [self = this->shared_from_this(), owner, call = std::move(call)] {
                if (!self->Stopped())
                    call(*owner);
            },
            Qt::QueuedConnection);
    }

    // On the owner's thread: the worker stops at its next look and nothing
    // further is delivered.
    void Detach()
    {
        stop_.store(true);
        std::lock_guard guard(lock_);
        owner_ = nullptr;
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    Owner* owner_ = nullptr;
};

} // namespace corvix
