// Round-trip cost of one plug-in check: called in this process, and sent to
// the plug-in host process over its socket pair and answered.  The plug-in
// answers at once, so the figures are the cost of the call path alone.
// Prints microseconds per check, one caller and several at once; asserts
// nothing.
#include "monitor/plugin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace corvix;

namespace {

constexpr int kChecks = 20000;

// Microseconds per check with `callers` threads sharing kChecks checks.
double PerCheckUs(int callers, bool isolated, const TPlugin& plugin)
{
    std::atomic<int> failures{0};
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (int t = 0; t < callers; ++t)
        threads.emplace_back([&] {
            QString status, error;
            bool timedOut = false;
            for (int i = 0; i < kChecks / callers; ++i) {
                const bool up = isolated ? plugin.RequestWithin(5000, -1, QStringLiteral("127.0.0.1"), status, 1000, {},
                                                                {}, {}, 0, error, timedOut)
                                         : plugin.Request(QStringLiteral("127.0.0.1"), status, 1000, {}, {}, {}, 0,
                                                          error);
                if (!up && failures++ == 0)
                    std::printf("  first failure: %s%s%s\n", qPrintable(status), qPrintable(error),
                                timedOut ? " (timed out)" : "");
            }
        });
    for (auto& thread : threads)
        thread.join();
    const double us = double(timer.nsecsElapsed()) / 1000.0 / kChecks;
    if (failures > 0)
        std::printf("  (%d checks failed)\n", failures.load());
    return us;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("CORVIX_PLUGIN_HOST", CORVIX_PLUGIN_HOST_PROGRAM);
    const QString library = QStringLiteral(CORVIX_ECHO_PLUGIN);
    TPlugin plugin;
    QString error;
    if (!plugin.LoadFromFile(library, QFileInfo(library).absolutePath(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("Plug-in check round trip, %d checks of a plug-in that answers at once\n", kChecks);
    std::printf("%8s %16s %16s\n", "callers", "in-process us", "host process us");
    for (int callers : {1, 4, 16}) {
        const double local = PerCheckUs(callers, false, plugin);
        const double hosted = PerCheckUs(callers, true, plugin);
        std::printf("%8d %16.2f %16.2f\n", callers, local, hosted);
    }
    return 0;
}
