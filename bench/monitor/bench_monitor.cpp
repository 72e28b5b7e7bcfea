// Monitoring cycle figures: a map of N distinct loopback targets
// (127.x.y.z) checked in one full cycle through the ping dispatcher's echo
// batch, against the same targets pinged once each by fping at its fastest
// interval.  Prints the wall time, the peak thread count and the peak
// resident memory of this process; asserts nothing.
#include "bench/monitor/checkedmap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace corvix;

namespace {

constexpr int kTimeOutSeconds = 1;

long StatusField(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').front().toLong();
    return -1;
}

QString Target(int i) { return QStringLiteral("127.%1.%2.%3").arg(1 + i / 65536).arg(i / 256 % 256).arg(i % 256); }

// Ends the event loop when the cycle is complete.
class CycleHost : public IMonitorHost {
public:
    QEventLoop* loop = nullptr;
    QElapsedTimer* clock = nullptr;
    qint64 firstReportMs = -1;
    // Every device changes from down to up in this cycle: one redraw each.
    void RedrawDevice(TMap&, TDevice&) override
    {
        if (firstReportMs < 0 && clock)
            firstReportMs = clock->elapsed();
    }
    void RepaintMapView() override
    {
        if (loop)
            loop->quit();
    }
};

struct CycleFigures {
    qint64 ms = 0;
    qint64 collectMs = 0;     // PingAll: collecting the requests and handing them over
    qint64 firstReportMs = 0; // the first verdict on the main thread
    int peakThreads = 0;
    int up = 0;
};

CycleFigures RunCycle(int n)
{
    QStringList addresses;
    for (int i = 0; i < n; ++i)
        addresses << Target(i);
    TCheckedMap checked(addresses);
    CycleHost host;
    TCheckedMonitor cycle(checked, host, kTimeOutSeconds);
    TMonitor& monitor = cycle.Monitor;

    CycleFigures figures;
    figures.peakThreads = int(StatusField("Threads:"));
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        figures.peakThreads = std::max(figures.peakThreads, int(StatusField("Threads:")));
    });
    QEventLoop loop;
    host.loop = &loop;
    sampler.start(5);
    QElapsedTimer clock;
    clock.start();
    host.clock = &clock;
    monitor.PingAll(false, TMonitor::PingPeriodic, false);
    figures.collectMs = clock.elapsed();
    if (monitor.PingCount() > 0)
        loop.exec();
    figures.ms = clock.elapsed();
    figures.firstReportMs = host.firstReportMs;
    sampler.stop();
    for (const auto& d : checked.Map->Devices)
        figures.up += d->Status.Alive ? 1 : 0;
    return figures;
}

// fping -c 1 over the same targets; -1 when fping is missing or refuses.
qint64 RunFping(int n, QString& interval, int& alive)
{
    const QString fping = QStandardPaths::findExecutable(QStringLiteral("fping"));
    if (fping.isEmpty())
        return -1;
    QTemporaryFile list;
    if (!list.open())
        return -1;
    for (int i = 0; i < n; ++i)
        list.write(Target(i).toLatin1() + '\n');
    list.flush();
    for (const char* step : {"0", "1"}) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(fping, {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-t"),
                              QString::number(kTimeOutSeconds * 1000), QStringLiteral("-i"),
                              QString::fromLatin1(step), QStringLiteral("-q"), QStringLiteral("-f"),
                              list.fileName()});
        process.waitForFinished(600000);
        const qint64 ms = clock.elapsed();
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() <= 1) {
            interval = QString::fromLatin1(step);
            // "127.1.0.5 : xmt/rcv/%loss = 1/1/0%, ..." per target on stderr.
            alive = int(process.readAllStandardError().count("= 1/1/"));
            return ms;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("Monitoring cycle vs fping, loopback targets, time-out %d s\n", kTimeOutSeconds);
    std::printf("%8s %12s %8s %10s %12s %8s %12s %8s\n", "targets", "cycle ms", "up",
                "threads", "VmHWM kB", "fping ms", "fping up", "ratio");
    for (const int n : {1000, 10000}) {
        const CycleFigures cycle = RunCycle(n);
        const long hwm = StatusField("VmHWM:");
        QString interval;
        int fpingAlive = 0;
        const qint64 fpingMs = RunFping(n, interval, fpingAlive);
        std::printf("%8d %12lld %8d %10d %12ld %8lld %12d %8.2f\n", n, cycle.ms,
                    cycle.up, cycle.peakThreads, hwm, fpingMs, fpingAlive,
                    fpingMs > 0 ? double(cycle.ms) / double(fpingMs) : 0.0);
        std::printf("         (cycle: requests collected in %lld ms, first verdict at %lld ms,"
                    " last verdict %lld ms after the first)\n",
                    cycle.collectMs, cycle.firstReportMs,
                    cycle.ms - cycle.firstReportMs);
        if (fpingMs >= 0)
            std::printf("         (fping -c 1 -t %d -i %s -q -f <targets>; ratio = cycle / fping)\n",
                        kTimeOutSeconds * 1000, qPrintable(interval));
        else
            std::printf("         (fping not available: no ratio; bash scripts/deps.sh --bench installs it)\n");
    }
    return 0;
}
