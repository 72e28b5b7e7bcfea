#pragma once

#include "monitor/pluginframe.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/types.h>

namespace corvix {

// The plug-in host process of one plug-in library: a separate process of
// ours (the program "CorvixPluginHost" beside the executable) that loads the
// library and runs its checks, so that a plug-in that crashes, overwrites
// its buffers or hangs takes only that process down.  Calls and replies
// travel over a socket pair as frames (pluginframe.h).
//
// The host starts with the first call.  When it dies, every call still open
// ends as failed with "plug-in failed" and the cause, and the next call
// starts it again, after a back-off that doubles with each failure in a row
// (so a plug-in that crashes at once does not make the program fork in a
// loop).  A call that overruns its wait stops the host: the thread that hung
// cannot be taken back any other way.  Any thread may call.
class TPluginHost {
public:
    // hostProgram: the host executable; library: the plug-in's native path;
    // fileName: its stored name, for messages.
    TPluginHost(QString hostProgram, QString library, QString pluginFolder, QString fileName);
    ~TPluginHost(); // stops the host process
    TPluginHost(const TPluginHost&) = delete;
    TPluginHost& operator=(const TPluginHost&) = delete;

    struct TOutcome {
        bool Alive = false;
        QString Status;
        QString Error;   // the plug-in's own error text
        bool TimedOut = false;
        bool Failed = false; // the host died or could not start: Status says why
        QString Report;      // for the error list, set on one call per failure
    };

    // Runs one check, waiting at most waitMs and no longer than until stopFd
    // (when not -1) becomes readable.
    TOutcome Call(TPluginCall call, int waitMs, int stopFd);

    // The host program beside the running executable, or as named by the
    // environment variable CORVIX_PLUGIN_HOST; empty when there is none.
    static QString FindHostProgram();

    static constexpr int kFirstBackOffMs = 100;
    static constexpr int kMaxBackOffMs = 5000;

private:
    struct TPending;
    struct TProcess;

    std::shared_ptr<TProcess> Running(QString& why);
    void Read(std::shared_ptr<TProcess> process);
    void Fail(TProcess& process, const QString& cause);

    const QString hostProgram_, library_, pluginFolder_, fileName_;
    std::mutex mutex_;
    std::shared_ptr<TProcess> process_;
    std::uint32_t nextId_ = 1;
    int backOffMs_ = 0;
    std::chrono::steady_clock::time_point notBefore_{};
};

} // namespace corvix
