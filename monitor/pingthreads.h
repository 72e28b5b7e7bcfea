#pragma once

#include "monitor/echobatch.h"
#include "monitor/pinginfo.h"
#include "monitor/pingworkers.h"

#include <memory>
#include <vector>

namespace corvix {

// The jobs the ping dispatcher runs on its worker groups.  Each hands every
// request it took back exactly once through the reporter, unless the group
// is stopped first (the program closes): then the rest are freed unreported.
// The plug-in and raw-socket jobs begin with the start delay; the echo
// batch starts at once (it is one thread and paces its own sends).

// How long a worker waits for one name lookup.
inline constexpr int kPingLookupTimeOutMs = 10000;

// How long past the request's time-out a plug-in check may run before the
// request is reported "Timed out" and the call abandoned.
inline constexpr int kPluginCallMarginMs = 2000;

// One service check through the request's plug-in.
class TPluginPingThread {
public:
    TPluginPingThread(std::unique_ptr<TPingInfo> info, int timeOut,
                      std::shared_ptr<const TPingReporter> reporter);
    void Execute(const TStopSignal& stop);

private:
    std::unique_ptr<TPingInfo> info_;
    int timeOut_;
    std::shared_ptr<const TPingReporter> reporter_;
};

// The ICMP echoes of a whole cycle through one echo batch: the same verdicts
// and texts as one ICMP worker per request, on one thread and one socket.
class TEchoBatchThread {
public:
    TEchoBatchThread(std::vector<std::unique_ptr<TPingInfo>> infos, TEchoBatch::Options options,
                     std::shared_ptr<const TPingReporter> reporter);
    void Execute(const TStopSignal& stop);

private:
    std::vector<std::unique_ptr<TPingInfo>> infos_;
    TEchoBatch::Options options_;
    std::shared_ptr<const TPingReporter> reporter_;
};

// "Raw-socket" mode: one prebuilt request sent to every address of the batch
// through TRAW, 10 ms apart, replies matched by their sender's address.
class TRAWPingThread {
public:
    TRAWPingThread(std::vector<std::unique_ptr<TPingInfo>> infos, int timeOut,
                   std::shared_ptr<const TPingReporter> reporter);
    void Execute(const TStopSignal& stop);

private:
    std::vector<std::unique_ptr<TPingInfo>> infos_;
    int timeOut_;
    std::shared_ptr<const TPingReporter> reporter_;
};

} // namespace corvix
