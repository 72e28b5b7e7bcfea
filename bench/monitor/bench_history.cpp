// History figures: the rate at which the store writes verdicts, the size of
// History.db per device and day (one verdict a minute), and the time the
// history window's reading takes for a month of one device.  Prints the
// figures; asserts nothing.
#include "monitor/historyquery.h"
#include "monitor/historystore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace corvix;

namespace {

constexpr qint64 kMinuteMs = 60000;

THistoryVerdict Verdict(int device, qint64 time, int i)
{
    const bool up = i % 97 != 0; // about 1 % down
    const int rtt = 1 + i % 23;
    return {QStringLiteral("Maps\\Bench.map"), device, QStringLiteral("Server %1").arg(device),
            QStringLiteral("10.0.%1.%2").arg(device / 256).arg(device % 256), time, up, up ? rtt : -1,
            up ? QStringLiteral("Received 32 bytes in %1 ms").arg(rtt) : QStringLiteral("Timed out")};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    // Insert rate: 200 cycles of 1,000 devices.
    {
        const QString file = dir.path() + QStringLiteral("/Rate.db");
        THistoryStore store(file, 30, [](const QString& e) { std::printf("error: %s\n", qPrintable(e)); });
        constexpr int devices = 1000, cycles = 200;
        QElapsedTimer timer;
        timer.start();
        for (int c = 0; c < cycles; ++c)
            for (int d = 0; d < devices; ++d)
                store.Add(Verdict(d, now - (cycles - c) * kMinuteMs, c * devices + d));
        const qint64 queued = timer.elapsed();
        store.Flush(600000);
        const qint64 ms = std::max<qint64>(1, timer.elapsed());
        std::printf("History insert: %d verdicts (%d devices x %d cycles) in %lld ms: %.0f verdicts/s "
                    "(queueing on the caller's thread %lld ms)\n",
                    devices * cycles, devices, cycles, static_cast<long long>(ms),
                    devices * cycles * 1000.0 / double(ms), static_cast<long long>(queued));
    }

    // Size: 100 devices, one day, one verdict a minute.
    {
        const QString file = dir.path() + QStringLiteral("/Size.db");
        {
            THistoryStore store(file, 30, {});
            for (int m = 0; m < 1440; ++m)
                for (int d = 0; d < 100; ++d)
                    store.Add(Verdict(d, now - (1440 - m) * kMinuteMs, m * 100 + d));
        } // closed: the journal is folded into the file
        const qint64 bytes = QFileInfo(file).size();
        std::printf("History size: %lld bytes for 100 devices x 1 day at one verdict a minute: %.1f KiB per "
                    "device and day\n",
                    static_cast<long long>(bytes), double(bytes) / 100 / 1024);
    }

    // The history window's reading: a month of one device (43,200 verdicts).
    {
        const QString file = dir.path() + QStringLiteral("/Month.db");
        {
            THistoryStore store(file, 60, {});
            for (int m = 0; m < 43200; ++m)
                store.Add(Verdict(7, now - (43200 - m) * kMinuteMs, m));
        }
        qint64 best = -1;
        int verdicts = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            const THistorySeries series =
                ReadHistory(file, QStringLiteral("Maps\\Bench.map"), 7, now - 30LL * 24 * 60 * kMinuteMs, now);
            const qint64 ms = timer.elapsed();
            verdicts = series.Verdicts;
            best = best < 0 ? ms : std::min(best, ms);
        }
        std::printf("History window reading, one device, last month: %d verdicts in %lld ms (best of 5)\n",
                    verdicts, static_cast<long long>(best));
    }
    return 0;
}
