#include "platform/stopsignals.h"

#include "tests/support/wait.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace corvix;

TEST(StopSignals, SignalQuitsTheEventLoop)
{
    for (int signalNumber : {SIGTERM, SIGINT}) {
        TStopSignalWatcher watcher;
        ASSERT_TRUE(watcher.IsActive());
        int received = 0;
        QObject::connect(&watcher, &TStopSignalWatcher::StopRequested, [&](int s) { received = s; });
        QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
        EXPECT_TRUE(test::WaitForSignal(&watcher, &TStopSignalWatcher::StopRequested, 10000))
            << "no stop request within 10 s";
        EXPECT_EQ(received, signalNumber);
    }
}

TEST(StopSignals, OneWatcherAtATimeAndHandlersRestored)
{
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        TStopSignalWatcher first;
        TStopSignalWatcher second;
        EXPECT_TRUE(first.IsActive());
        EXPECT_FALSE(second.IsActive());
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    // A new watcher can take over once the first is gone.
    TStopSignalWatcher again;
    EXPECT_TRUE(again.IsActive());
}
