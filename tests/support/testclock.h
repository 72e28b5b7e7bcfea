#pragma once

// A clock for tests: time stands still until the test advances it, and
// advancing fires the timers that fall due, in order of their due times, at
// those times (periodic ones as often as they fall due).

#include "core/clock.h"

#include <vector>

namespace corvix::test {

class TestClock final : public IClock {
public:
    qint64 NowMs() const override { return now_; }
    std::unique_ptr<IClockTimer> CreateTimer(TimerKind kind, std::function<void()> onTimeout) override;

    // Moves time forward by ms, firing due timers on the way.
    void Advance(qint64 ms);
    // Armed timers.
    int ActiveTimers() const;

private:
    class Timer;
    friend class Timer;

    qint64 now_ = 1000000; // not zero, so "never" and "at start" differ
    std::vector<Timer*> timers_;
};

} // namespace corvix::test
