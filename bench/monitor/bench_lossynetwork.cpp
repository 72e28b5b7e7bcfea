// A monitoring cycle on a simulated lossy network (tests/support/simnetwork.h:
// 10,000 answering hosts, 20 +- 5 ms, 2 % of the replies lost) with one
// retry, through the ping dispatcher's echo batch as the service uses it,
// beside `fping -r 1` on the same hosts.  Each side runs as a process of its
// own inside the network's namespace, so that its wall time, processor
// seconds and peak resident memory are its own; false downs are answering
// hosts reported down.  Prints figures and ratios; asserts nothing.
//
//   bench_lossynetwork [hosts [rounds [fping interval ms]]]   (root; ip, nft, fping, GNU time)
//   bench_lossynetwork --cycle <targets> <time-out s> <retries>   (one side, used by the above)
#include "bench/monitor/checkedmap.h"
#include "tests/support/simnetwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

extern char** environ;

using namespace corvix;

namespace {

constexpr int kTimeOutSeconds = 1;
constexpr int kRetries = 1;
constexpr int kLossPercent = 2;
constexpr int kDelayMs = 20;
constexpr int kJitterMs = 5;

class CycleHost : public IMonitorHost {
public:
    QEventLoop* loop = nullptr;
    void RedrawDevice(TMap&, TDevice&) override {}
    void RepaintMapView() override
    {
        if (loop)
            loop->quit();
    }
};

// One full cycle over the targets listed in the file; prints the hosts
// found down and the cycle's own time.
int CycleSide(const QString& targets, int timeOut, int retries)
{
    QFile file(targets);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    QStringList addresses;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            addresses << QString::fromLatin1(line.trimmed());
    TCheckedMap checked(addresses);
    CycleHost host;
    TCheckedMonitor cycle(checked, host, timeOut, retries);
    TMonitor& monitor = cycle.Monitor;
    QEventLoop loop;
    host.loop = &loop;
    QElapsedTimer clock;
    clock.start();
    monitor.PingAll(false, TMonitor::PingPeriodic, false);
    if (monitor.PingCount() > 0)
        loop.exec();
    const qint64 ms = clock.elapsed();
    int down = 0;
    for (const auto& d : checked.Map->Devices)
        down += d->Status.Alive ? 0 : 1;
    std::printf("down %d cycle-ms %lld\n", down, ms);
    return 0;
}

struct Run {
    bool ok = false;
    int exitCode = -1;
    double wallS = 0;
    double cpuS = 0;
    long peakKb = 0;
    QByteArray out;
};

// Runs the command as a child with its standard output collected.  Its
// processor time and peak memory come from GNU time, which starts it from a
// small process of its own: a child spawned from this one would count this
// process's memory as its own peak.
Run Measure(const QStringList& timed)
{
    Run run;
    QTemporaryFile stats;
    if (!stats.open())
        return run;
    const QStringList command = QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"),
                                            QStringLiteral("%U %S %M"), QStringLiteral("-o"), stats.fileName()} +
                                timed;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    for (const QString& part : command)
        storage.push_back(part.toLocal8Bit());
    for (QByteArray& part : storage)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return run;
    }
    char buffer[65536];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, qsizetype(got));
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return run;
    run.wallS = double(clock.nsecsElapsed()) / 1e9;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The last line: "user system maxrss" ("Command exited with non-zero status" may come first).
    const QList<QByteArray> lines = stats.readAll().trimmed().split('\n');
    const QList<QByteArray> figures = lines.isEmpty() ? QList<QByteArray>() : lines.back().split(' ');
    if (figures.size() != 3)
        return run;
    run.cpuS = figures[0].toDouble() + figures[1].toDouble();
    run.peakKb = figures[2].toLong();
    run.ok = WIFEXITED(status);
    return run;
}

void Print(const char* side, const Run& run, int downs)
{
    std::printf("%-8s %10.2f %12d %10.2f %12.1f\n", side, run.wallS, downs, run.cpuS, double(run.peakKb) / 1024.0);
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args[1] == QStringLiteral("--cycle"))
        return CycleSide(args[2], args[3].toInt(), args[4].toInt());

    const int hosts = args.size() > 1 ? std::max(1, args[1].toInt()) : 10000;
    const int rounds = args.size() > 2 ? std::max(1, args[2].toInt()) : 3;
    QString reason;
    if (!test::SimulatedNetwork::Available(&reason)) {
        std::printf("no simulated network: %s\n", qPrintable(reason));
        return 0;
    }
    const QString fping = QStandardPaths::findExecutable(QStringLiteral("fping"));
    if (fping.isEmpty() || !QFile::exists(QStringLiteral("/usr/bin/time"))) {
        std::printf("fping or GNU time is not installed (bash scripts/deps.sh --bench installs them)\n");
        return 0;
    }
    test::SimulatedNetwork net({kLossPercent, kDelayMs, kJitterMs});
    if (!net.Ready()) {
        std::printf("no simulated network: %s\n", qPrintable(net.Error()));
        return 1;
    }
    QTemporaryFile targets;
    if (!targets.open())
        return 1;
    for (int i = 0; i < hosts; ++i)
        targets.write(test::SimulatedNetwork::AnsweringAddress(i).toLatin1() + '\n');
    targets.flush();

    const QStringList inside{QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), net.Namespace()};
    const QStringList cycle = inside + QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("--cycle"),
                                                   targets.fileName(), QString::number(kTimeOutSeconds),
                                                   QString::number(kRetries)};
    // fping's interval between sends: its fastest unless given.
    QString interval = args.size() > 3 ? args[3] : QStringLiteral("0");
    const auto fpingCommand = [&] {
        return inside + QStringList{fping, QStringLiteral("-u"), QStringLiteral("-r"), QString::number(kRetries),
                                    QStringLiteral("-t"), QString::number(kTimeOutSeconds * 1000), QStringLiteral("-i"),
                                    interval, QStringLiteral("-f"), targets.fileName()};
    };

    std::printf("Simulated network: %d answering hosts, %d +- %d ms, %d %% of the replies lost; "
                "time-out %d s, %d retry\n",
                hosts, kDelayMs, kJitterMs, kLossPercent, kTimeOutSeconds, kRetries);
    std::printf("%-8s %10s %12s %10s %12s\n", "side", "wall s", "false downs", "CPU s", "peak MB");
    std::vector<double> wall[2], cpu[2], peak[2];
    int downs[2] = {0, 0};
    for (int round = 0; round < rounds; ++round) {
        const Run ours = Measure(cycle);
        int ourDowns = -1;
        if (ours.ok && ours.exitCode == 0)
            std::sscanf(ours.out.constData(), "down %d", &ourDowns);
        Print("Corvix", ours, ourDowns);

        Run theirs = Measure(fpingCommand());
        if (theirs.exitCode > 1 && interval == u"0") { // an fping that refuses -i 0
            interval = QStringLiteral("1");
            theirs = Measure(fpingCommand());
        }
        // -u: one line per host found unreachable.
        const int theirDowns = theirs.ok && theirs.exitCode <= 1 ? int(theirs.out.count('\n')) : -1;
        Print("fping", theirs, theirDowns);
        if (ourDowns < 0 || theirDowns < 0) {
            std::printf("a side failed (Corvix exit %d, fping exit %d)\n", ours.exitCode, theirs.exitCode);
            return 1;
        }
        const Run* runs[2] = {&ours, &theirs};
        const int found[2] = {ourDowns, theirDowns};
        for (int side = 0; side < 2; ++side) {
            wall[side].push_back(runs[side]->wallS);
            cpu[side].push_back(runs[side]->cpuS);
            peak[side].push_back(double(runs[side]->peakKb) / 1024.0);
            downs[side] += found[side];
        }
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("Medians of %d rounds (Corvix / fping):\n", rounds);
    std::printf("  wall time   %8.2f s  / %8.2f s   ratio %.2f\n", median(wall[0]), median(wall[1]),
                Ratio(median(wall[0]), median(wall[1])));
    std::printf("  CPU time    %8.2f s  / %8.2f s   ratio %.2f\n", median(cpu[0]), median(cpu[1]),
                Ratio(median(cpu[0]), median(cpu[1])));
    std::printf("  peak memory %8.1f MB / %8.1f MB  ratio %.2f\n", median(peak[0]), median(peak[1]),
                Ratio(median(peak[0]), median(peak[1])));
    std::printf("  false downs %d / %d over %d rounds of %d hosts (expected with 2 %% loss and one retry: "
                "about %.1f per round)\n",
                downs[0], downs[1], rounds, hosts, hosts * 0.0004);
    std::printf("  responder: %llu replies sent, %llu lost\n", static_cast<unsigned long long>(net.Answered()),
                static_cast<unsigned long long>(net.Dropped()));
    std::printf("  (Corvix: ip netns exec <ns> bench_lossynetwork --cycle <targets> %d %d, the echo batch of the "
                "ping dispatcher; fping: ip netns exec <ns> fping -u -r %d -t %d -i %s -f <targets>)\n",
                kTimeOutSeconds, kRetries, kRetries, kTimeOutSeconds * 1000, qPrintable(interval));
    return 0;
}
