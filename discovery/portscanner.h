#pragma once

#include "core/detachedrun.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace corvix {

// What one connection attempt found.  NoDescriptors means the process had no
// socket left to try with: the port was not examined, so it is never "no
// service".
enum class TProbeOutcome { Open, Closed, TimedOut, Unresolved, Failed, NoDescriptors };

struct TScanTarget {
    QString Host;       // dotted (or IPv6) address, or a host name looked up on the worker
    std::uint16_t Port = 0;
};

struct TScanOptions {
    int MaxInFlight = 256;       // connection attempts pending at once
    // The longest an attempt waits for an answer.  A host's first attempt
    // always waits this long; the others wait as long as the round trips
    // measured so far call for (TScanSchedule), at most this.
    int ConnectTimeoutMs = 2000;
};

// The TCP connect scan.  A worker thread resolves the targets, opens
// non-blocking sockets (never more than MaxInFlight pending; a host's other
// ports after its first attempt has ended), waits for their outcome with poll
// and hands each outcome to the main thread, in the order
// they end.  Nothing is sent on a connection that opens.  Every scan has its
// own generation: once Stop, a new Start or the destruction has happened, the
// outcomes of the older scan are never delivered; its worker ends by itself
// at its next check (within about 50 ms, or after a name lookup under way).
// The main thread never waits for a worker.
class TPortScanner : public QObject {
    Q_OBJECT
public:
    explicit TPortScanner(QObject* parent = nullptr);
    ~TPortScanner() override;

    // Starts a scan of the targets (indexes as given) and returns its generation.
    quint64 Start(std::vector<TScanTarget> targets, TScanOptions options = {});
    void Stop();
    bool IsRunning() const { return running_; }
    quint64 Generation() const { return generation_; }

    using TRun = TDetachedRun<TPortScanner>; // what a worker shares with the scanner

Q_SIGNALS:
    void ProbeFinished(quint64 generation, int index, corvix::TProbeOutcome outcome);
    // Every probe of the scan has its outcome.
    void Finished(quint64 generation);

private:
    void Deliver(int index, TProbeOutcome outcome);
    void DeliverEnd();

    quint64 generation_ = 0;
    bool running_ = false;
    std::shared_ptr<TRun> run_;
};

// A short English description of an outcome for logs and messages.
QString ProbeOutcomeText(TProbeOutcome outcome);

} // namespace corvix

Q_DECLARE_METATYPE(corvix::TProbeOutcome)
