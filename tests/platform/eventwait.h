#pragma once

// Bounded waits for tests that need the Qt event loop to run meanwhile.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>

namespace corvix::test {

// Processes events until the condition holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// Runs a blocking call on another thread while this thread serves events
// (an in-process server answering a blocking client).
template <typename F>
auto RunWhileServing(F call, int timeoutMs = 20000) -> decltype(call())
{
    auto future = std::async(std::launch::async, std::move(call));
    WaitUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, timeoutMs);
    return future.get();
}

} // namespace corvix::test
