#include "monitor/pingdispatcher.h"

#include "core/checkpoint.h"
#include "monitor/addresscache.h"
#include "monitor/pingthreads.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace corvix {

TPingDispatcher::TPingDispatcher(TMonitor& monitor, QObject* parent)
    : QObject(parent),
      monitor_(monitor),
      reporter_(std::make_shared<TPingReporter>(monitor)),
      timeOutSeconds_(monitor.Settings().PingTimeOut)
{
}

TPingDispatcher::~TPingDispatcher() { Shutdown(); }

void TPingDispatcher::SetStatusSink(std::function<void(const QString&)> sink)
{
    reporter_->SetStatusSink(std::move(sink));
}

void TPingDispatcher::MultyPing(TPingInfos& infos)
{
    Checkpoint("PU.TPD.MultyPing");
    std::vector<std::unique_ptr<TPingInfo>> all = infos.TakeAll();
    if (shutDown_)
        return;
    const TMonitorSettings& settings = monitor_.Settings();
    timeOutSeconds_ = std::max(0, settings.PingTimeOut);
    const int timeOut = timeOutSeconds_ * 1000;

    // From the last request to the first: service checks to the pool, the
    // internal pings (kept in list order) to one batch.
    std::vector<std::unique_ptr<TPingInfo>> echoes;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        std::unique_ptr<TPingInfo>& info = *it;
        info->ResolvedAddress = AddressCache().Get(info->Address);
        if (info->Plugin) {
            auto job = std::make_shared<TPluginPingThread>(std::move(info), timeOut, reporter_);
            plugins_.Submit([job](const TStopSignal& stop) { job->Execute(stop); });
        } else {
            echoes.push_back(std::move(info));
        }
    }
    if (echoes.empty())
        return;
    std::reverse(echoes.begin(), echoes.end());
    if (settings.EasyPingMode) {
        auto job = std::make_shared<TRAWPingThread>(std::move(echoes), timeOut, reporter_);
        echoes_.Submit([job](const TStopSignal& stop) { job->Execute(stop); });
    } else {
        TEchoBatch::Options options;
        options.TimeOut = timeOut;
        options.Retries = std::clamp(settings.EchoRetries, 0, 5);
        // A check may take the time-out, its name lookup included; an answer
        // that comes later still reaches the cache for the next cycle.
        options.LookupTimeOut = timeOut;
        auto job = std::make_shared<TEchoBatchThread>(std::move(echoes), options, reporter_);
        echoes_.Submit([job](const TStopSignal& stop) { job->Execute(stop); });
    }
}

void TPingDispatcher::RequestStop()
{
    plugins_.Stop();
    echoes_.Stop();
}

bool TPingDispatcher::WorkersIdle() const { return plugins_.Threads() == 0 && echoes_.Threads() == 0; }

int TPingDispatcher::StopWaitMs() const { return (std::max(0, timeOutSeconds_) + 2) * 1000; }

void TPingDispatcher::Shutdown()
{
    if (shutDown_)
        return;
    Checkpoint("PU.TPD.Shutdown");
    shutDown_ = true;
    // Every job ends soon after the stop (a plug-in call that hangs is left
    // to its own thread), so the workers are joined here and none outlives
    // the program-wide stores they use.  The bound only guards against a
    // job that fails to watch the stop.
    plugins_.Stop();
    echoes_.Stop();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::seconds(std::max(0, timeOutSeconds_) + 2);
    plugins_.Join(deadline);
    echoes_.Join(deadline);
    reporter_->Close();
}

} // namespace corvix
