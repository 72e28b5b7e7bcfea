#pragma once

#include "monitor/pinginfo.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace corvix {

class TCancelEvent;
class TMonitor;

// What a job of a worker group sees of the group's stop request: a flag and
// a descriptor that becomes readable once the group is stopped, so that a
// job waiting in poll() wakes at once.
class TStopSignal {
public:
    struct State;
    explicit TStopSignal(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool Stopped() const;
    int Fd() const;
    // Set together with the stop: hands the stop to the bounded name lookups.
    TCancelEvent* Cancel() const;
    // Sleeps ms milliseconds unless the group stops first; false when stopped.
    bool Sleep(int ms) const;
    // The start delay of the plug-in and raw-socket workers: 50 to 149 ms,
    // so that many workers do not start all at once.
    bool StartDelay() const;

private:
    std::shared_ptr<State> state_;
};

// A bounded set of worker threads with a job queue.  Threads are started on
// demand up to maxThreads and end after a few idle seconds.  Every job
// watches the stop signal and ends soon after it, so Join can end every
// thread before the program-wide stores they use go away.  A thread that
// still runs when Join's bound passes is let go (it shares only the queue
// with the group); its late result goes nowhere because the reporter is
// closed by then.
class TWorkerGroup {
public:
    using Job = std::function<void(const TStopSignal&)>;

    explicit TWorkerGroup(int maxThreads);
    ~TWorkerGroup(); // stops and joins, bounded by kJoinBound
    TWorkerGroup(const TWorkerGroup&) = delete;
    TWorkerGroup& operator=(const TWorkerGroup&) = delete;

    // Queues a job; dropped (destroyed unrun) once the group is stopping.
    void Submit(Job job);
    // Drops the queued jobs and signals the running ones to stop.
    void Stop();
    // Waits until no job runs, at most until deadline; true when idle.
    bool WaitIdle(std::chrono::steady_clock::time_point deadline) const;
    // Stops, waits for every thread to end (at most until deadline) and joins
    // them; true when none is left running.
    bool Join(std::chrono::steady_clock::time_point deadline);
    static constexpr auto kJoinBound = std::chrono::seconds(5);

    int MaxThreads() const;
    int Threads() const; // threads alive now
    int Busy() const;    // threads inside a job now

    struct State;

private:
    void JoinEnded();

    std::shared_ptr<State> state_;
    std::vector<std::thread> threads_; // main thread: the threads started and not joined yet
};

// The way of the workers' reports back to the main thread.  Every call posts
// a queued event (the worker never waits), so the reports of one worker
// arrive in the order it made them.  Once closed, or once the monitor is
// gone, reports are dropped and their requests freed.
class TPingReporter {
public:
    // Main thread.
    explicit TPingReporter(TMonitor& monitor);
    ~TPingReporter();
    TPingReporter(const TPingReporter&) = delete;
    TPingReporter& operator=(const TPingReporter&) = delete;

    // Main thread: later reports are dropped.
    void Close();
    // Main thread: where ShowStatus texts go (the status bar's first panel).
    void SetStatusSink(std::function<void(const QString&)> sink);

    // Any thread.  The verdict of one request.
    void DecPingCount(std::unique_ptr<TPingInfo> info, bool alive, const QString& text) const;
    // Any thread.  A failed check: the text goes to the error list and the
    // device keeps its state.  info may be null (an error of a whole batch).
    void AddError(std::unique_ptr<TPingInfo> info, const QString& text) const;
    // Any thread.  A text for the error list that ends no request.
    void PostError(const QString& text) const;
    // Any thread.
    void ShowStatus(const QString& text) const;

    // Reports handed on together in one queued event, applied in order.
    struct TVerdict {
        std::unique_ptr<TPingInfo> Info;
        bool IsError = false;
        bool Alive = false;
        QString Text;
    };
    // Any thread.  Empties verdicts.
    void Report(std::vector<TVerdict>& verdicts) const;

    struct Mailbox;

private:
    std::shared_ptr<Mailbox> mailbox_;
};

} // namespace corvix
