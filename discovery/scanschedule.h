#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

namespace corvix {

enum class TProbeOutcome;
struct TScanTarget;

// A smoothed round-trip time and its variation (the retransmission
// estimate of TCP): a waiting time that covers the answers seen so far.
class TRoundTripEstimate {
public:
    void Add(double sampleMs);
    bool Known() const { return samples_ > 0; }
    // srtt + 4 * variation, within [floorMs, ceilingMs].
    int WaitMs(int floorMs, int ceilingMs) const;

private:
    double smoothed_ = 0;
    double variation_ = 0;
    int samples_ = 0;
};

// The order and the waiting times of a connect scan.  The first attempt at
// each host waits the whole time-out the user set, so a host behind a slow
// link is learned; the host's other ports start once that first attempt has
// ended.  A host that answered is there: its silent ports may be filtered or
// belong to a listener whose queue is full (the SYN is sent again after a
// second), so they too wait the whole time-out.  A host whose first attempt
// got no answer at all is most likely silent on every port: its other ports
// wait as long as the round trips of the hosts that answered call for, never
// below a floor and never above the user's time-out; without any answer in
// the scan yet they also wait the whole time-out.
class TScanSchedule {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFloorMs = 100; // never wait less, however fast the answers

    TScanSchedule(const std::vector<TScanTarget>& targets, int timeOutMs);

    // The next target to try, or -1 while none may start (all started, or
    // the rest wait for their host's first attempt).
    int Take();
    // A taken target that could not start now (no descriptor free): it comes first next time.
    void PutBack(int index);
    // The connect of a taken target was sent.
    void Started(int index, Clock::time_point at);
    // A taken target has its outcome; answers (open, refused) are timed.
    void Ended(int index, TProbeOutcome outcome, Clock::time_point at);
    // When a started attempt counts as timed out (it moves earlier as answers come in).
    Clock::time_point Deadline(int index) const;

private:
    enum class TLead { NotStarted, InFlight, Ended, Silent };
    struct THost {
        TLead Lead = TLead::NotStarted;
        std::vector<int> Waiting; // taken while the first attempt was under way
    };
    struct TProbe {
        int Host = 0;
        bool Lead = false;
        Clock::time_point StartedAt{};
    };

    int WaitMs(const TProbe& probe) const;

    int timeOutMs_;
    std::vector<THost> hosts_;
    std::vector<TProbe> probes_;
    std::deque<int> ready_;
    std::size_t cursor_ = 0;
    TRoundTripEstimate answers_; // of every host of the scan
};

} // namespace corvix
