#include "tests/support/testclock.h"

#include <algorithm>
#include <utility>

namespace corvix::test {

class TestClock::Timer final : public IClockTimer {
public:
    Timer(TestClock& clock, TimerKind kind, std::function<void()> onTimeout)
        : clock_(clock), periodic_(kind == TimerKind::Periodic), onTimeout_(std::move(onTimeout))
    {
        clock_.timers_.push_back(this);
    }
    ~Timer() override { std::erase(clock_.timers_, this); }

    void Start(qint64 intervalMs) override
    {
        interval_ = std::max<qint64>(0, intervalMs);
        due_ = clock_.now_ + interval_;
        active_ = true;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }
    qint64 RemainingMs() const override { return active_ ? std::max<qint64>(0, due_ - clock_.now_) : -1; }

    qint64 Due() const { return due_; }
    void Fire()
    {
        if (periodic_)
            due_ += std::max<qint64>(1, interval_); // a zero period still moves on
        else
            active_ = false;
        onTimeout_(); // may stop, re-arm or destroy timers
    }

private:
    TestClock& clock_;
    const bool periodic_;
    std::function<void()> onTimeout_;
    qint64 interval_ = 0;
    qint64 due_ = 0;
    bool active_ = false;
};

std::unique_ptr<IClockTimer> TestClock::CreateTimer(TimerKind kind, std::function<void()> onTimeout)
{
    return std::make_unique<Timer>(*this, kind, std::move(onTimeout));
}

void TestClock::Advance(qint64 ms)
{
    const qint64 target = now_ + std::max<qint64>(0, ms);
    for (;;) {
        Timer* next = nullptr;
        for (Timer* timer : timers_)
            if (timer->IsActive() && timer->Due() <= target && (!next || timer->Due() < next->Due()))
                next = timer;
        if (!next)
            break;
        now_ = std::max(now_, next->Due());
        next->Fire();
    }
    now_ = target;
}

int TestClock::ActiveTimers() const
{
    return int(std::count_if(timers_.begin(), timers_.end(), [](const Timer* timer) { return timer->IsActive(); }));
}

} // namespace corvix::test
