#include "discovery/scanschedule.h"

#include "discovery/portscanner.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace corvix {

void TRoundTripEstimate::Add(double sampleMs)
{
    sampleMs = std::max(0.0, sampleMs);
    if (samples_++ == 0) {
        smoothed_ = sampleMs;
        variation_ = sampleMs / 2;
        return;
    }
    variation_ = 0.75 * variation_ + 0.25 * std::abs(smoothed_ - sampleMs);
    smoothed_ = 0.875 * smoothed_ + 0.125 * sampleMs;
}

int TRoundTripEstimate::WaitMs(int floorMs, int ceilingMs) const
{
    const double wait = std::ceil(smoothed_ + 4 * variation_);
    return static_cast<int>(std::clamp(wait, double(std::min(floorMs, ceilingMs)), double(ceilingMs)));
}

TScanSchedule::TScanSchedule(const std::vector<TScanTarget>& targets, int timeOutMs)
    : timeOutMs_(std::max(1, timeOutMs)), probes_(targets.size())
{
    // Hosts are told apart by their text as given: a name and its address
    // count as two hosts, which only costs one more full wait.
    QHash<QString, int> ids;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const QString key = targets[i].Host.trimmed().toLower();
        auto found = ids.constFind(key);
        if (found == ids.constEnd()) {
            found = ids.insert(key, static_cast<int>(hosts_.size()));
            hosts_.emplace_back();
        }
        probes_[i].Host = *found;
    }
}

int TScanSchedule::Take()
{
    if (!ready_.empty()) {
        const int index = ready_.front();
        ready_.pop_front();
        return index;
    }
    while (cursor_ < probes_.size()) {
        const int index = static_cast<int>(cursor_++);
        TProbe& probe = probes_[static_cast<std::size_t>(index)];
        THost& host = hosts_[static_cast<std::size_t>(probe.Host)];
        switch (host.Lead) {
        case TLead::NotStarted:
            host.Lead = TLead::InFlight;
            probe.Lead = true;
            return index;
        case TLead::InFlight:
            host.Waiting.push_back(index);
            continue;
        case TLead::Ended:
        case TLead::Silent:
            return index;
        }
    }
    return -1;
}

void TScanSchedule::PutBack(int index)
{
    ready_.push_front(index);
}

void TScanSchedule::Started(int index, Clock::time_point at)
{
    probes_[static_cast<std::size_t>(index)].StartedAt = at;
}

void TScanSchedule::Ended(int index, TProbeOutcome outcome, Clock::time_point at)
{
    const TProbe& probe = probes_[static_cast<std::size_t>(index)];
    THost& host = hosts_[static_cast<std::size_t>(probe.Host)];
    const bool answer = outcome == TProbeOutcome::Open || outcome == TProbeOutcome::Closed;
    if (answer && probe.StartedAt != Clock::time_point{})
        answers_.Add(std::chrono::duration<double, std::milli>(at - probe.StartedAt).count());
    if (probe.Lead && host.Lead == TLead::InFlight) {
        host.Lead = outcome == TProbeOutcome::TimedOut ? TLead::Silent : TLead::Ended;
        ready_.insert(ready_.end(), host.Waiting.begin(), host.Waiting.end());
        host.Waiting.clear();
        host.Waiting.shrink_to_fit();
    }
}

int TScanSchedule::WaitMs(const TProbe& probe) const
{
    const THost& host = hosts_[static_cast<std::size_t>(probe.Host)];
    if (probe.Lead || host.Lead != TLead::Silent || !answers_.Known())
        return timeOutMs_;
    return answers_.WaitMs(kFloorMs, timeOutMs_);
}

TScanSchedule::Clock::time_point TScanSchedule::Deadline(int index) const
{
    const TProbe& probe = probes_[static_cast<std::size_t>(index)];
    return probe.StartedAt + std::chrono::milliseconds(WaitMs(probe));
}

} // namespace corvix
