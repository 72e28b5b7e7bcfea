#pragma once

#include "core/colors.h"
#include "core/detachedrun.h"
#include "monitor/icmp.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace corvix {

// Line colours of a trace.
inline constexpr TColor kTraceGreen = 0x00FF00;  // header and completion
inline constexpr TColor kTraceYellow = 0x00FFFF; // hops
inline constexpr TColor kTraceRed = 0x0000FF;    // errors and time-outs

// One line of a trace as shown, logged and drawn.
struct TTraceRouteData {
    QString LineText;
    QString IPText;   // the hop's dotted address; empty for header, error and time-out lines
    QString HostName; // the hop's name (resolution on); for the header: the traced address
    TColor Color = kTraceRed;
    int HopNumber = 0; // 1..255 for a hop line (also a hop that answered unreachable)
    bool Header = false;
    // The texts that name this line's map device: for a hop its address and
    // name, for the header this computer's address and name (found on the
    // worker, in the network the trace runs in); empty for other lines.
    QStringList DeviceAddresses;
};

struct TTraceRouteOptions {
    QString Target;             // address text or host name
    bool ResolveNames = true;   // reverse lookup of every hop
    int TimeOutMs = 3000;       // per echo request
    int MaxHops = 255;
    TIcmpTransport Transport = TIcmpTransport::Auto;
};

// The texts of the trace's lines.
QString TraceHopLine(int hop, std::uint32_t roundTripMs, const QString& ip, const QString& hostName);
QString TraceTimeOutLine(int hop, const QString& errorText);

// Lists the routers between this computer and a target: echo requests with a
// time-to-live of 1, 2, 3... on a worker thread; each line is handed to the
// main thread as it is found.  The trace ends at the target ("Trace
// complete."), at the first failure that is not a time-out, at a router's
// unreachable answer (its line, then the error text) or after MaxHops.  A new
// Start, Cancel or the destruction ends the older trace: its worker stops
// after the request under way and its lines are never delivered.  The main
// thread never waits for it.
class TTraceRoute : public QObject {
    Q_OBJECT
public:
    explicit TTraceRoute(QObject* parent = nullptr);
    ~TTraceRoute() override;

    void Start(const TTraceRouteOptions& options);
    void Cancel();
    bool IsRunning() const { return run_ != nullptr; }

    using TRun = TDetachedRun<TTraceRoute>;

Q_SIGNALS:
    void Line(const corvix::TTraceRouteData& line);
    // The trace ended by itself (not after Cancel or a new Start).
    void Finished();

private:
    std::shared_ptr<TRun> run_;
};

} // namespace corvix

Q_DECLARE_METATYPE(corvix::TTraceRouteData)
