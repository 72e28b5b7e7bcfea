#include "monitor/pingworkers.h"

#include "core/errorlist.h"

#include "monitor/addresscachelookup.h"
#include "monitor/icmpsocket.h"
#include "monitor/monitorcycle.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace corvix {

// ---------------------------------------------------------------- stop signal

struct TStopSignal::State {
    std::atomic<bool> stopped{false};
    UniqueFd fd{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    TCancelEvent cancel;

    void Set()
    {
        if (stopped.exchange(true))
            return;
        cancel.Set();
        const std::uint64_t one = 1;
        // Never read back: the descriptor stays readable for every poller.
        [[maybe_unused]] const auto written = ::write(fd.Get(), &one, sizeof one);
    }
};

bool TStopSignal::Stopped() const { return state_->stopped.load(); }

int TStopSignal::Fd() const { return state_->fd.Get(); }

TCancelEvent* TStopSignal::Cancel() const { return &state_->cancel; }

bool TStopSignal::Sleep(int ms) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!Stopped()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        pollfd p{Fd(), POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
    return false;
}

bool TStopSignal::StartDelay() const
{
    return Sleep(50 + static_cast<int>(QRandomGenerator::global()->bounded(100)));
}

// ---------------------------------------------------------------- worker group

struct TWorkerGroup::State {
    static constexpr auto kIdleLife = std::chrono::seconds(5);

    explicit State(int max) : maxThreads(std::max(1, max)) {}

    const int maxThreads;
    const std::shared_ptr<TStopSignal::State> stop = std::make_shared<TStopSignal::State>();
    mutable std::mutex mutex;
    std::condition_variable wake;         // a job was queued, or stop
    mutable std::condition_variable idle; // a job ended, or a thread left
    std::deque<Job> jobs;
    std::vector<std::thread::id> ended; // threads past their last touch of the state
    int threads = 0;
    int waiting = 0;
    int busy = 0;

    static void Run(std::shared_ptr<State> self)
    {
        ::pthread_setname_np(::pthread_self(), "corvix-worker");
        const TStopSignal signal(self->stop);
        std::unique_lock lock(self->mutex);
        for (;;) {
            ++self->waiting;
            const bool woken = self->wake.wait_for(lock, kIdleLife, [&] {
                return self->stop->stopped.load() || !self->jobs.empty();
            });
            --self->waiting;
            if (!woken || self->stop->stopped.load())
                break;
            Job job = std::move(self->jobs.front());
            self->jobs.pop_front();
            ++self->busy;
            lock.unlock();
            job(signal);
            job = nullptr; // what the job captured is freed outside the lock
            lock.lock();
            --self->busy;
            self->idle.notify_all();
        }
        --self->threads;
        self->ended.push_back(std::this_thread::get_id());
        self->idle.notify_all();
    }
};

TWorkerGroup::TWorkerGroup(int maxThreads) : state_(std::make_shared<State>(maxThreads)) {}

TWorkerGroup::~TWorkerGroup() { Join(std::chrono::steady_clock::now() + kJoinBound); }

void TWorkerGroup::JoinEnded()
{
    std::vector<std::thread::id> ended;
    {
        std::lock_guard lock(state_->mutex);
        ended.swap(state_->ended);
    }
    for (const std::thread::id id : ended) {
        const auto it = std::find_if(threads_.begin(), threads_.end(),
                                     [id](const std::thread& t) { return t.get_id() == id; });
        if (it == threads_.end())
            continue;
        it->join(); // returns at once: the thread is past its last step
        threads_.erase(it);
    }
}

void TWorkerGroup::Submit(Job job)
{
    JoinEnded();
    std::lock_guard lock(state_->mutex);
    if (state_->stop->stopped.load())
        return;
    state_->jobs.push_back(std::move(job));
    if (int(state_->jobs.size()) > state_->waiting && state_->threads < state_->maxThreads) {
        ++state_->threads;
        threads_.emplace_back(&State::Run, state_);
    } else {
        state_->wake.notify_one();
    }
}

bool TWorkerGroup::Join(std::chrono::steady_clock::time_point deadline)
{
    Stop();
    bool allEnded = false;
    {
        std::unique_lock lock(state_->mutex);
        allEnded = state_->idle.wait_until(lock, deadline, [&] { return state_->threads == 0; });
    }
    JoinEnded();
    if (!allEnded) {
        // Threads stuck past the bound are let go rather than hang the close.
        for (std::thread& thread : threads_)
            thread.detach();
        threads_.clear();
    }
    return allEnded;
}

void TWorkerGroup::Stop()
{
    std::deque<Job> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->stop->Set();
        dropped.swap(state_->jobs);
        state_->wake.notify_all();
    }
}

bool TWorkerGroup::WaitIdle(std::chrono::steady_clock::time_point deadline) const
{
    std::unique_lock lock(state_->mutex);
    return state_->idle.wait_until(lock, deadline,
                                   [&] { return state_->busy == 0 && state_->jobs.empty(); });
}

int TWorkerGroup::MaxThreads() const { return state_->maxThreads; }

int TWorkerGroup::Threads() const
{
    std::lock_guard lock(state_->mutex);
    return state_->threads;
}

int TWorkerGroup::Busy() const
{
    std::lock_guard lock(state_->mutex);
    return state_->busy;
}

// ---------------------------------------------------------------- reporter

// Workers post through the mailbox to a receiver on the main thread; the
// monitor is looked up through its guard only there.  Closing removes the
// receiver: Qt discards the events already posted to it, and later posts
// find none.
struct TPingReporter::Mailbox {
    std::mutex mutex;
    std::unique_ptr<QObject> receiver;
    QPointer<TMonitor> monitor;                      // read on the main thread only
    std::function<void(const QString&)> statusSink;  // main thread only

    void Post(std::function<void()> call)
    {
        std::lock_guard lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(receiver.get(), std::move(call), Qt::QueuedConnection);
    }
};

TPingReporter::TPingReporter(TMonitor& monitor) : mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->receiver = std::make_unique<QObject>();
    mailbox_->monitor = &monitor;
}

TPingReporter::~TPingReporter() { Close(); }

void TPingReporter::Close()
{
    std::unique_ptr<QObject> gone;
    std::lock_guard lock(mailbox_->mutex);
    gone = std::move(mailbox_->receiver);
}

void TPingReporter::SetStatusSink(std::function<void(const QString&)> sink)
{
    mailbox_->statusSink = std::move(sink);
}

namespace {

// Qt copies the functor it queues: the request travels in a shared holder.
using SharedInfo = std::shared_ptr<std::unique_ptr<TPingInfo>>;

} // namespace

void TPingReporter::DecPingCount(std::unique_ptr<TPingInfo> info, bool alive,
                                 const QString& text) const
{
    SharedInfo holder = std::make_shared<std::unique_ptr<TPingInfo>>(std::move(info));
    mailbox_->Post([box = mailbox_, holder, alive, text] {
        if (TMonitor* monitor = box->monitor.data())
            monitor->DecPingCount(false, std::move(*holder), text, alive);
    });
}

void TPingReporter::AddError(std::unique_ptr<TPingInfo> info, const QString& text) const
{
    SharedInfo holder = std::make_shared<std::unique_ptr<TPingInfo>>(std::move(info));
    mailbox_->Post([box = mailbox_, holder, text] {
        if (TMonitor* monitor = box->monitor.data())
            monitor->DecPingCount(true, std::move(*holder), text, false);
    });
}

void TPingReporter::PostError(const QString& text) const
{
    mailbox_->Post([box = mailbox_, text] {
        if (box->monitor.data())
            corvix::AddError(text);
    });
}

void TPingReporter::Report(std::vector<TVerdict>& verdicts) const
{
    if (verdicts.empty())
        return;
    auto holder = std::make_shared<std::vector<TVerdict>>(std::move(verdicts));
    verdicts.clear();
    mailbox_->Post([box = mailbox_, holder] {
        for (TVerdict& v : *holder) {
            // Looked up for every report: a report may close the monitor.
            if (TMonitor* monitor = box->monitor.data())
                monitor->DecPingCount(v.IsError, std::move(v.Info), v.Text, v.Alive);
        }
    });
}

void TPingReporter::ShowStatus(const QString& text) const
{
    mailbox_->Post([box = mailbox_, text] {
        if (box->statusSink)
            box->statusSink(text);
    });
}

} // namespace corvix
