// Discovery figures beside the classic tools on the same targets:
//  1. a TCP connect scan of 50 loopback hosts x 20 ports (a share open, the
//     rest refused) against `nmap -sT -Pn -n --max-retries 0`;
//  2. a scan of the 254 hosts of a namespace subnet, most of them silent
//     (their SYNs are dropped: the connect time-out dominates) and one behind
//     a link that delays each packet by 100 ms (a TUN relay: the kernel here
//     has no netem), against the same nmap line; both sides' open ports are
//     counted, so a time-out cut short shows as a missing port;
//  3. trace route through a chain of two routers in namespaces against
//     `traceroute -I -n -q 1`.
// Prints wall time, peak descriptors and peak threads of each side, and the
// ratios; asserts nothing.  Our descriptors are those opened during the run
// (the listeners and Qt's own are left out); a tool's are all it holds.  Parts 2 and 3 need root (network namespaces) and
// nft; they are skipped with a note otherwise.
#include "discovery/portscanner.h"
#include "discovery/traceroute.h"
#include "tests/support/delaylink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace corvix;

namespace {

struct TFigures {
    double Ms = 0;
    long PeakFds = 0;     // ours: descriptors opened during the run (above those held before)
    long PeakThreads = 0;
    int Open = -1; // open ports found, where counted
};

long CountFds(qint64 pid)
{
    return long(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

long CountThreads(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toLong();
    return 0;
}

void Sample(qint64 pid, TFigures& f)
{
    f.PeakFds = std::max(f.PeakFds, CountFds(pid));
    f.PeakThreads = std::max(f.PeakThreads, CountThreads(pid));
}

// Runs start() and turns the event loop until done() says so, sampling this
// process every 2 ms.
TFigures RunOurs(const std::function<void()>& start, const std::function<bool()>& done)
{
    TFigures f;
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer sampler;
    sampler.setInterval(2);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        Sample(::getpid(), f);
        if (done())
            loop.quit();
    });
    const long before = CountFds(::getpid());
    clock.start();
    start();
    sampler.start();
    loop.exec();
    f.Ms = double(clock.nsecsElapsed()) / 1e6;
    f.PeakFds = std::max(0L, f.PeakFds - before);
    return f;
}

// Runs a program to its end, sampling it every 2 ms.
TFigures RunTool(const QString& program, const QStringList& args, QByteArray* output = nullptr)
{
    TFigures f;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (!process.waitForStarted(5000))
        return {-1, 0, 0, -1};
    while (!process.waitForFinished(2))
        Sample(process.processId(), f);
    f.Ms = double(clock.nsecsElapsed()) / 1e6;
    if (output)
        *output = process.readAll();
    if (process.exitCode() != 0)
        std::printf("   (%s exited with %d: %s)\n", qPrintable(program), process.exitCode(),
                    process.readAll().left(300).constData());
    return f;
}

void Print(const char* what, const TFigures& ours, const TFigures& theirs, const char* tool)
{
    std::printf("%s\n", what);
    std::printf("   Corvix   %9.1f ms  peak fds %5ld  peak threads %3ld", ours.Ms, ours.PeakFds, ours.PeakThreads);
    if (ours.Open >= 0)
        std::printf("  open ports %d", ours.Open);
    std::printf("\n");
    if (theirs.Ms < 0) {
        std::printf("   %-8s not run\n", tool);
        return;
    }
    std::printf("   %-8s %9.1f ms  peak fds %5ld  peak threads %3ld", tool, theirs.Ms, theirs.PeakFds, theirs.PeakThreads);
    if (theirs.Open >= 0)
        std::printf("  open ports %d", theirs.Open);
    std::printf("\n");
    std::printf("   time ratio Corvix/%s %.2f\n", tool, ours.Ms / theirs.Ms);
}

QString Find(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name),
                                          {QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin"), QStringLiteral("/bin"),
                                           QStringLiteral("/sbin")});
}

// A listening socket on address:port (in the calling thread's namespace).
int Listen(const char* address, std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = htons(port);
    inet_pton(AF_INET, address, &sin.sin_addr);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sin), sizeof sin) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TFigures Scan(const std::vector<TScanTarget>& targets, int timeOutMs, int maxInFlight = TScanOptions{}.MaxInFlight)
{
    TPortScanner scanner;
    bool finished = false;
    int open = 0;
    QObject::connect(&scanner, &TPortScanner::Finished, [&](quint64) { finished = true; });
    QObject::connect(&scanner, &TPortScanner::ProbeFinished, [&](quint64, int, TProbeOutcome outcome) {
        open += outcome == TProbeOutcome::Open;
    });
    TScanOptions options;
    options.ConnectTimeoutMs = timeOutMs;
    options.MaxInFlight = maxInFlight;
    TFigures f = RunOurs([&] { scanner.Start(targets, options); }, [&] { return finished; });
    f.Open = open;
    return f;
}

// ---- namespaces -------------------------------------------------------

class Namespaces {
public:
    Namespaces() : prefix_(QStringLiteral("corvixbench-%1-").arg(::getpid())) {}
    ~Namespaces()
    {
        for (const QString& ns : created_)
            Run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("del"), ns});
    }
    QString Add(const QString& role)
    {
        const QString ns = prefix_ + role;
        if (!Run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), ns}))
            return {};
        created_ << ns;
        Ip(ns, QStringLiteral("link set lo up"));
        return ns;
    }
    bool Ip(const QString& ns, const QString& args)
    {
        return Run(QStringLiteral("ip"), QStringList{QStringLiteral("-n"), ns} + args.split(QLatin1Char(' ')));
    }
    bool Link(const QString& a, const QString& ifA, const QString& addrA, const QString& b, const QString& ifB,
              const QString& addrB)
    {
        return Run(QStringLiteral("ip"), QStringLiteral("link add name %1 netns %2 type veth peer name %3 netns %4")
                                             .arg(ifA, a, ifB, b)
                                             .split(QLatin1Char(' '))) &&
               Ip(a, QStringLiteral("address add %1 dev %2").arg(addrA, ifA)) &&
               Ip(a, QStringLiteral("link set %1 up").arg(ifA)) &&
               Ip(b, QStringLiteral("address add %1 dev %2").arg(addrB, ifB)) &&
               Ip(b, QStringLiteral("link set %1 up").arg(ifB));
    }
    bool Exec(const QString& ns, const QStringList& command, const QByteArray& input = {})
    {
        return Run(QStringLiteral("ip"), QStringList{QStringLiteral("netns"), QStringLiteral("exec"), ns} + command, input);
    }
    bool Sysctl(const QString& ns, const QString& key, const QString& value)
    {
        return Exec(ns, {QStringLiteral("sysctl"), QStringLiteral("-qw"), key + QLatin1Char('=') + value});
    }
    static bool Run(const QString& program, const QStringList& args, const QByteArray& input = {})
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!input.isEmpty())
            p.write(input);
        p.closeWriteChannel();
        const bool ok = p.waitForFinished(10000) && p.exitCode() == 0;
        if (!ok)
            std::printf("   %s %s: %s\n", qPrintable(program), qPrintable(args.join(QLatin1Char(' '))),
                        p.readAll().trimmed().constData());
        return ok;
    }

private:
    QString prefix_;
    QStringList created_;
};

// The calling thread in a namespace while it lives (threads it starts inherit it).
class Entered {
public:
    explicit Entered(const QString& ns)
    {
        home_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int fd = ::open(QStringLiteral("/var/run/netns/%1").arg(ns).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        ok_ = home_ >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    ~Entered()
    {
        if (ok_)
            ::setns(home_, CLONE_NEWNET);
        if (home_ >= 0)
            ::close(home_);
    }
    bool Ok() const { return ok_; }

private:
    int home_ = -1;
    bool ok_ = false;
};

bool NamespacesUsable()
{
    if (::geteuid() != 0) {
        std::printf("   skipped: network namespaces need root\n");
        return false;
    }
    if (Find("nft").isEmpty()) {
        std::printf("   skipped: nft (nftables) is not installed\n");
        return false;
    }
    return true;
}

// ---- the three parts --------------------------------------------------

void LoopbackScan(const QString& nmap)
{
    constexpr int kHosts = 50, kPorts = 20;
    const std::uint16_t basePort = 47100;
    std::vector<int> listeners;
    std::vector<TScanTarget> targets;
    int open = 0;
    for (int h = 1; h <= kHosts; ++h) {
        const QByteArray host = "127.0.2." + QByteArray::number(h);
        for (int p = 0; p < kPorts; ++p) {
            const auto port = std::uint16_t(basePort + p);
            if ((h + p) % 7 == 0) { // about one port in seven is open
                const int fd = Listen(host.constData(), port);
                if (fd >= 0) {
                    listeners.push_back(fd);
                    ++open;
                }
            }
            targets.push_back({QString::fromLatin1(host), port});
        }
    }
    const TFigures ours = Scan(targets, 2000);
    const TFigures theirs =
        nmap.isEmpty() ? TFigures{-1, 0, 0, -1}
                       : RunTool(nmap, {QStringLiteral("-sT"), QStringLiteral("-Pn"), QStringLiteral("-n"),
                                        QStringLiteral("--max-retries"), QStringLiteral("0"), QStringLiteral("-p"),
                                        QStringLiteral("%1-%2").arg(basePort).arg(basePort + kPorts - 1),
                                        QStringLiteral("127.0.2.1-%1").arg(kHosts)});
    char title[160];
    std::snprintf(title, sizeof title, "TCP scan, %d loopback hosts x %d ports (%d open, the rest refused)", kHosts, kPorts,
                  open);
    Print(title, ours, theirs, "nmap");
    for (int fd : listeners)
        ::close(fd);
}

void SilentSubnetScan(const QString& nmap)
{
    std::printf("TCP scan, 254 namespace hosts x 3 ports: 5 answer at once, 10.82.0.250 after 200 ms, 248 are silent\n");
    if (!NamespacesUsable())
        return;
    Namespaces net;
    const QString client = net.Add(QStringLiteral("scan"));
    const QString hosts = net.Add(QStringLiteral("hosts"));
    const QString slow = net.Add(QStringLiteral("slow"));
    // The hosts' namespace owns the whole /24 (a local route), answers ARP
    // for all of it and drops the SYNs to every address but the first five.
    if (client.isEmpty() || hosts.isEmpty() || slow.isEmpty() ||
        !net.Link(client, QStringLiteral("eth0"), QStringLiteral("10.82.1.1/24"), hosts, QStringLiteral("eth0"),
                  QStringLiteral("10.82.1.2/32")) ||
        !net.Ip(client, QStringLiteral("route add 10.82.0.0/24 dev eth0")) ||
        !net.Ip(hosts, QStringLiteral("route add local 10.82.0.0/24 dev lo")) ||
        !net.Ip(hosts, QStringLiteral("route add 10.82.1.0/24 dev eth0")) ||
        !net.Exec(hosts, {QStringLiteral("nft"), QStringLiteral("-f"), QStringLiteral("-")},
                  "table ip silent {\n chain in { type filter hook input priority 0;"
                  " ip daddr 10.82.0.6-10.82.0.255 meta l4proto tcp drop; }\n}\n"))
        return;
    // 10.82.0.250 lives in a namespace of its own behind the slow link: port 22
    // open, the others refused, every packet 100 ms late each way.
    corvix::test::DelayedLink link;
    if (!link.Start(client, QStringLiteral("slow0"), slow, QStringLiteral("slow0"), 100)) {
        std::printf("   %s\n", qPrintable(link.Error()));
        return;
    }
    if (!net.Ip(slow, QStringLiteral("address add 10.82.0.250/32 dev slow0")) ||
        !net.Ip(slow, QStringLiteral("route add 10.82.1.0/24 dev slow0")))
        return;
    std::vector<int> listeners;
    std::thread([&] {
        Entered inside(hosts);
        for (int h = 1; h <= 5; ++h)
            listeners.push_back(Listen(QByteArray("10.82.0." + QByteArray::number(h)).constData(), 22));
    }).join();
    std::thread([&] {
        Entered inside(slow);
        listeners.push_back(Listen("10.82.0.250", 22));
    }).join();
    std::vector<TScanTarget> targets;
    for (int h = 1; h <= 254; ++h)
        for (std::uint16_t port : {22, 80, 443})
            targets.push_back({QStringLiteral("10.82.0.%1").arg(h), port});
    const auto runNmap = [&] {
        if (nmap.isEmpty())
            return TFigures{-1, 0, 0, -1};
        QByteArray report;
        TFigures f = RunTool(QStringLiteral("ip"),
                             {QStringLiteral("netns"), QStringLiteral("exec"), client, nmap, QStringLiteral("-sT"),
                              QStringLiteral("-Pn"), QStringLiteral("-n"), QStringLiteral("--max-retries"),
                              QStringLiteral("0"), QStringLiteral("-p"), QStringLiteral("22,80,443"),
                              QStringLiteral("10.82.0.1-254")},
                             &report);
        f.Open = 0;
        for (const QByteArray& line : report.split('\n'))
            f.Open += line.contains("/tcp") && line.contains(" open ");
        return f;
    };
    const auto runOurs = [&](int maxInFlight) {
        Entered inside(client);
        return Scan(targets, 1000, maxInFlight);
    };
    // First without the slow host: 10.82.0.250 is silent like the rest.
    {
        const TFigures ours = runOurs(TScanOptions{}.MaxInFlight), wide = runOurs(800), theirs = runNmap();
        Print("   without the slow host, 249 silent (connect time-out 1000 ms, at most 256 attempts pending)", ours,
              theirs, "nmap");
        Print("   the same with at most 800 attempts pending", wide, theirs, "nmap");
    }
    if (net.Ip(client, QStringLiteral("route add 10.82.0.250/32 dev slow0"))) {
        const TFigures ours = runOurs(TScanOptions{}.MaxInFlight), theirs = runNmap();
        Print("   with 10.82.0.250 behind the slow link (port 22 open: 6 open ports in all)", ours, theirs, "nmap");
    }
    for (int fd : listeners)
        if (fd >= 0)
            ::close(fd);
}

void TraceChain(const QString& traceroute)
{
    std::printf("Trace route through two routers (median of 5)\n");
    if (!NamespacesUsable())
        return;
    Namespaces net;
    const QString cl = net.Add(QStringLiteral("cl")), r1 = net.Add(QStringLiteral("r1")), r2 = net.Add(QStringLiteral("r2")),
                  tg = net.Add(QStringLiteral("tg"));
    const QString eth0 = QStringLiteral("eth0"), eth1 = QStringLiteral("eth1");
    if (!net.Link(cl, eth0, QStringLiteral("10.81.1.2/24"), r1, eth0, QStringLiteral("10.81.1.1/24")) ||
        !net.Link(r1, eth1, QStringLiteral("10.81.2.1/24"), r2, eth0, QStringLiteral("10.81.2.2/24")) ||
        !net.Link(r2, eth1, QStringLiteral("10.81.3.1/24"), tg, eth0, QStringLiteral("10.81.3.2/24")) ||
        !net.Ip(cl, QStringLiteral("route add default via 10.81.1.1")) ||
        !net.Ip(r1, QStringLiteral("route add 10.81.3.0/24 via 10.81.2.2")) ||
        !net.Ip(r2, QStringLiteral("route add default via 10.81.2.1")) ||
        !net.Ip(tg, QStringLiteral("route add default via 10.81.3.1")))
        return;
    for (const QString& ns : {r1, r2, tg}) {
        net.Sysctl(ns, QStringLiteral("net.ipv4.icmp_ratelimit"), QStringLiteral("0"));
        net.Sysctl(ns, QStringLiteral("net.ipv4.ip_forward"), QStringLiteral("1"));
    }
    net.Sysctl(cl, QStringLiteral("net.ipv4.ping_group_range"), QStringLiteral("0 2147483647"));

    const auto median = [](std::vector<TFigures> runs) {
        std::sort(runs.begin(), runs.end(), [](const TFigures& a, const TFigures& b) { return a.Ms < b.Ms; });
        TFigures m = runs[runs.size() / 2];
        for (const TFigures& r : runs) {
            m.PeakFds = std::max(m.PeakFds, r.PeakFds);
            m.PeakThreads = std::max(m.PeakThreads, r.PeakThreads);
        }
        return m;
    };
    std::vector<TFigures> ours, theirs;
    for (int i = 0; i < 5; ++i) {
        TTraceRoute trace;
        bool finished = false;
        int lines = 0;
        QObject::connect(&trace, &TTraceRoute::Line, [&](const TTraceRouteData&) { ++lines; });
        QObject::connect(&trace, &TTraceRoute::Finished, [&] { finished = true; });
        TTraceRouteOptions options;
        options.Target = QStringLiteral("10.81.3.2");
        options.ResolveNames = false;
        options.TimeOutMs = 1000;
        Entered inside(cl);
        ours.push_back(RunOurs([&] { trace.Start(options); }, [&] { return finished; }));
        if (lines != 5)
            std::printf("   (our trace gave %d lines, not 5)\n", lines);
        if (!traceroute.isEmpty())
            theirs.push_back(RunTool(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), cl, traceroute,
                                                            QStringLiteral("-I"), QStringLiteral("-n"), QStringLiteral("-q"),
                                                            QStringLiteral("1"), QStringLiteral("10.81.3.2")}));
    }
    Print("   (10.81.1.2 -> 10.81.1.1 -> 10.81.2.2 -> 10.81.3.2)", median(ours),
          theirs.empty() ? TFigures{-1, 0, 0, -1} : median(theirs), "traceroute");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString nmap = Find("nmap");
    const QString traceroute = Find("traceroute");
    if (nmap.isEmpty())
        std::printf("nmap is not installed: its figures are left out\n");
    if (traceroute.isEmpty())
        std::printf("traceroute is not installed: its figures are left out\n");
    LoopbackScan(nmap);
    SilentSubnetScan(nmap);
    TraceChain(traceroute);
    return 0;
}
