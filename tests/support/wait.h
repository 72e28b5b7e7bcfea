#pragma once

// Bounded waits for tests that need the Qt event loop to run meanwhile.
// Events are processed in a real event loop (as the program's own loop
// does), so queued calls, timers and deferred deletions all happen.

#include <QObject>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace corvix::test {

// Runs the event loop until the condition holds or the time is up; whether
// it holds in the end.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Runs the event loop for the given time.
void ProcessEventsFor(int ms);

// Runs the event loop until the sender emits the signal (true) or the time
// is up (false).
template <typename Sender, typename Signal>
bool WaitForSignal(const Sender* sender, Signal signal, int timeoutMs = 10000)
{
    auto emitted = std::make_shared<bool>(false);
    const QMetaObject::Connection connection = QObject::connect(sender, signal, [emitted] { *emitted = true; });
    const bool ok = WaitUntil([&] { return *emitted; }, timeoutMs);
    QObject::disconnect(connection);
    return ok;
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
