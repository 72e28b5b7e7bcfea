#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace corvix {

// A timer armed on a clock: single-shot or periodic, calling back on the
// thread that owns it.
class IClockTimer {
public:
    virtual ~IClockTimer() = default;
    // (Re)arms the timer: the first call back comes intervalMs from now.
    virtual void Start(qint64 intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    // Milliseconds until the next call back; -1 when not armed.
    virtual qint64 RemainingMs() const = 0;
};

// Monotonic time and timers.  The monitor and the main window read time and
// arm their countdown and periodic timers through it, so that tests can
// advance time by hand; the program uses SystemClock().
class IClock {
public:
    enum class TimerKind { SingleShot, Periodic };

    virtual ~IClock() = default;
    // Monotonic milliseconds since an arbitrary start.
    virtual qint64 NowMs() const = 0;
    virtual std::unique_ptr<IClockTimer> CreateTimer(TimerKind kind, std::function<void()> onTimeout) = 0;
};

// The real clock (QElapsedTimer, QTimer on the event loop).
IClock& SystemClock();

} // namespace corvix
