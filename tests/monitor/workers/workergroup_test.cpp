// The worker group under the plug-in checks: bounded threads, stop, and a
// bounded wait at close.

#include "monitor/pingworkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace corvix {
namespace {

using namespace std::chrono_literals;

TEST(WorkerGroup, RunsEveryJobOnAtMostItsThreads)
{
    TWorkerGroup group(4);
    std::atomic<int> ran{0}, running{0}, peak{0};
    for (int i = 0; i < 40; ++i)
        group.Submit([&](const TStopSignal&) {
            const int now = ++running;
            for (int seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(5ms);
            --running;
            ++ran;
        });
    ASSERT_TRUE(group.WaitIdle(std::chrono::steady_clock::now() + 10s));
    EXPECT_EQ(ran, 40);
    EXPECT_LE(peak, 4);
    EXPECT_LE(group.Threads(), 4);
}

// Stop drops the queued jobs and wakes a job in its start delay; a job that
// does not stop holds the wait only until its bound.
TEST(WorkerGroup, StopDropsQueuedJobsAndTheWaitIsBounded)
{
    TWorkerGroup group(1);
    std::atomic<bool> release{false}, started{false};
    std::atomic<int> ran{0};
    group.Submit([&](const TStopSignal&) {
        started = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
    });
    for (int i = 0; i < 5; ++i)
        group.Submit([&](const TStopSignal&) { ++ran; });
    while (!started)
        std::this_thread::sleep_for(1ms);
    group.Stop();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(group.WaitIdle(start + 200ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    release = true;
    EXPECT_TRUE(group.WaitIdle(std::chrono::steady_clock::now() + 5s));
    EXPECT_EQ(ran, 0);

    TWorkerGroup delayed(1);
    std::atomic<bool> finishedDelay{true}, sleeping{false};
    delayed.Submit([&](const TStopSignal& stop) {
        sleeping = true;
        finishedDelay = stop.Sleep(10000);
    });
    while (!sleeping)
        std::this_thread::sleep_for(1ms);
    delayed.Stop();
    EXPECT_TRUE(delayed.WaitIdle(std::chrono::steady_clock::now() + 2s));
    EXPECT_FALSE(finishedDelay);
}

} // namespace
} // namespace corvix
