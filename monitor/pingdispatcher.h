#pragma once

#include "monitor/monitorcycle.h"
#include "monitor/pingworkers.h"

#include <QObject>

#include <functional>
#include <memory>

namespace corvix {

// Starts the checks of a cycle on a bounded number of threads and hands
// every verdict back to the monitor on the main thread:
// - service checks run on a pool of at most kMaxPluginThreads threads, one
//   job per request;
// - internal pings go to one echo batch per cycle (one thread, one socket),
//   or in "Raw-socket" mode (EasyPingMode) to one raw-socket worker.
// Reports are queued to the main thread (workers never wait for it); a
// report that arrives after the monitor is gone, or after the dispatcher is
// destroyed, is dropped.
//
// Shutdown: the destructor (main thread, at close) tells the workers to stop
// and joins them (bounded by PingTimeOut + 2 s).  The plug-ins must be
// unloaded (DestroyPlugins) only after the dispatcher is destroyed: until
// then a worker may be using a plug-in object.  A plug-in call that does not
// return keeps its library open by itself.
class TPingDispatcher : public QObject, public IPingDispatcher {
    Q_OBJECT
public:
    static constexpr int kMaxPluginThreads = 32;
    static constexpr int kMaxEchoThreads = 4;

    explicit TPingDispatcher(TMonitor& monitor, QObject* parent = nullptr);
    ~TPingDispatcher() override;

    // Main thread.  Takes every request of the list; the list is empty afterwards.
    void MultyPing(TPingInfos& infos) override;

    // Stops the workers and joins them (bounded, see above); later
    // reports are dropped.  The destructor calls it; calling it twice is harmless.
    void Shutdown();
    // Shutdown in steps for a caller that keeps its event loop running:
    // RequestStop tells the workers to stop without waiting, WorkersIdle
    // says when every worker thread has ended (Shutdown then joins at
    // once), StopWaitMs is the bound a close should wait for that
    // (PingTimeOut + 2 s).
    void RequestStop();
    bool WorkersIdle() const;
    int StopWaitMs() const;

    // Where the workers' status texts go ("Getting host by name (...) ...",
    // "Pinging..."): the first panel of the status bar.
    void SetStatusSink(std::function<void(const QString&)> sink);

    int PluginThreads() const { return plugins_.Threads(); }
    int EchoThreads() const { return echoes_.Threads(); }

private:
    TMonitor& monitor_;
    std::shared_ptr<TPingReporter> reporter_;
    TWorkerGroup plugins_{kMaxPluginThreads};
    TWorkerGroup echoes_{kMaxEchoThreads};
    int timeOutSeconds_;  // PingTimeOut of the last cycle: bounds the wait at close
    bool shutDown_ = false;
};

} // namespace corvix
