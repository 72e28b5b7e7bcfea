#include "core/clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace corvix {
namespace {

class TQtClockTimer final : public IClockTimer {
public:
    TQtClockTimer(IClock::TimerKind kind, std::function<void()> onTimeout)
    {
        timer_.setSingleShot(kind == IClock::TimerKind::SingleShot);
        QObject::connect(&timer_, &QTimer::timeout, [callback = std::move(onTimeout)] { callback(); });
    }
    void Start(qint64 intervalMs) override { timer_.start(static_cast<int>(std::clamp<qint64>(intervalMs, 0, std::numeric_limits<int>::max()))); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }
    qint64 RemainingMs() const override { return timer_.remainingTime(); }

private:
    QTimer timer_;
};

class TSystemClock final : public IClock {
public:
    TSystemClock() { elapsed_.start(); }
    qint64 NowMs() const override { return elapsed_.elapsed(); }
    std::unique_ptr<IClockTimer> CreateTimer(TimerKind kind, std::function<void()> onTimeout) override
    {
        return std::make_unique<TQtClockTimer>(kind, std::move(onTimeout));
    }

private:
    QElapsedTimer elapsed_;
};

} // namespace

IClock& SystemClock()
{
    static TSystemClock clock;
    return clock;
}

} // namespace corvix
