#include "discovery/traceroute.h"

#include "core/checkpoint.h"
#include "discovery/wizardinquiry.h"
#include "monitor/addresscachelookup.h"
#include "monitor/ipstatus.h"
#include "monitor/localaddress.h"

#include <netinet/in.h>

#include <algorithm>

namespace corvix {

QString TraceHopLine(int hop, std::uint32_t roundTripMs, const QString& ip, const QString& hostName)
{
    return QStringLiteral("%1 %2 ms  ").arg(hop, 2).arg(roundTripMs, 5) +
           QString(QLatin1Char('[') + ip + QLatin1Char(']')).leftJustified(18) + hostName;
}

QString TraceTimeOutLine(int hop, const QString& errorText)
{
    return QStringLiteral("%1     * ms  ").arg(hop, 2) + errorText;
}

namespace {

TTraceRouteData MakeLine(const QString& text, TColor color)
{
    TTraceRouteData line;
    line.LineText = text;
    line.Color = color;
    return line;
}

// The trace itself, on the worker.  Every line goes through the run, which
// drops it once the trace was cancelled.
void RunTrace(TTraceRoute::TRun& run, const TTraceRouteOptions& options)
{
    const auto deliver = [&run](TTraceRouteData line) {
        run.Post([line = std::move(line)](TTraceRoute& owner) { Q_EMIT owner.Line(line); });
    };

    sockaddr_in sin{};
    if (!ResolveWithTimeout(options.Target, sin) || sin.sin_addr.s_addr == kNoAddress) {
        TTraceRouteData line = MakeLine(
            QStringLiteral("Unable to resolve target system name ") + options.Target + QLatin1Char('.'), kTraceRed);
        line.HostName = options.Target;
        deliver(std::move(line));
        return;
    }
    const QString targetIP = IPv4ToText(sin.sin_addr.s_addr);
    TTraceRouteData header =
        MakeLine(QStringLiteral("Tracing route to ") + options.Target + QStringLiteral(" [") + targetIP +
                     QLatin1Char(']'),
                 kTraceGreen);
    header.Header = true;
    header.HostName = options.Target;
    const TLocalHost local = GetLocalHostNameAndIPAddress();
    header.DeviceAddresses = QStringList{local.IP, local.Name};
    deliver(std::move(header));
    if (run.Stopped())
        return;

    std::unique_ptr<TICMP> icmp;
    try {
        icmp = std::make_unique<TICMP>(options.Transport);
    } catch (const TICMPException& e) {
        deliver(MakeLine(e.Message(), kTraceRed));
        return;
    }
    icmp->SetAddress(targetIP);
    icmp->TimeOut = std::max(1, options.TimeOutMs);
    const int maxHops = std::clamp(options.MaxHops, 1, 255);
    for (int hop = 1; hop <= maxHops && !run.Stopped(); ++hop) {
        icmp->TTL = static_cast<std::uint8_t>(hop);
        if (icmp->Ping() == 0) {
            if (!icmp->IsTimeOutError()) {
                deliver(MakeLine(icmp->GetErrorString(), kTraceRed));
                break;
            }
            deliver(MakeLine(TraceTimeOutLine(hop, icmp->GetErrorString()), kTraceRed));
            continue;
        }
        const TIcmpEchoReply& reply = icmp->Reply();
        TTraceRouteData line;
        line.IPText = IPv4ToText(reply.Address);
        if (options.ResolveNames && !run.Stopped())
            line.HostName = CleanHostName(ReverseLookup(line.IPText));
        line.LineText = TraceHopLine(hop, reply.RoundTripTime, line.IPText, line.HostName);
        line.Color = kTraceYellow;
        line.HopNumber = hop;
        line.DeviceAddresses = QStringList{line.IPText, line.HostName};
        deliver(std::move(line));
        // A router that answers unreachable (or another ICMP error) ends the
        // trace: later requests would only meet the same answer.
        if (reply.Status != ipstatus::Success && reply.Status != ipstatus::TtlExpiredTransit) {
            deliver(MakeLine(icmp->GetErrorString(), kTraceRed));
            break;
        }
        if (reply.Address == sin.sin_addr.s_addr) {
            deliver(MakeLine(QStringLiteral("Trace complete."), kTraceGreen));
            break;
        }
    }
}

} // namespace

TTraceRoute::TTraceRoute(QObject* parent) : QObject(parent) {}

TTraceRoute::~TTraceRoute()
{
    Cancel();
}

void TTraceRoute::Start(const TTraceRouteOptions& options)
{
    Checkpoint("TR.TTR.Start");
    Cancel();
    run_ = TRun::Launch(this, [options](TRun& run) {
        RunTrace(run, options);
        // Only the current run gets here: an older one is detached.
        run.Post([](TTraceRoute& owner) {
            owner.run_.reset();
            Q_EMIT owner.Finished();
        });
    });
}

void TTraceRoute::Cancel()
{
    if (run_) {
        run_->Detach();
        run_.reset();
    }
}

} // namespace corvix
