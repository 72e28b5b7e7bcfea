#pragma once

#include "monitor/icmp.h"
#include "monitor/pinginfo.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace corvix {

// How one echo request of a batch ended.
struct TEchoOutcome {
    enum Kind {
        Reply,         // the destination answered: RoundTripTime, DataSize
        RouterAnswer,  // a router (or this host) answered instead: Status
        Failed,        // no answer in time, or a local error: Status
        BadAddress,    // the address could not be resolved
        NoSocket,      // no echo socket could be opened: Error
    };
    Kind Result = Failed;
    int Status = 0;
    std::uint32_t RoundTripTime = 0;
    std::uint16_t DataSize = 0;
    QString Error;
};

// The verdict and status text of an outcome, as the single-request ICMP
// worker words them: "Received %d bytes in %d ms" (or "in less 1 ms"),
// "Destination unreachable" for a router's answer, the status text of the
// code ("Request timed out"), "Incorrect address".  NoSocket is no verdict:
// its Error goes to the error list.
void EchoVerdict(const TEchoOutcome& outcome, bool& alive, QString& text);

// Sends one ICMP echo request per target through a single socket and
// collects the answers in one poll() loop on the calling thread: each request
// carries its own sequence number and a token of this batch, each answer
// (reply, or an ICMP error quoting the request) is matched to its request by
// sequence, address and data, and each request times out TimeOut ms after
// its own send.  A request that timed out is sent again, up to Retries times,
// after a short back-off; it fails only when every echo went unanswered, and
// is still reported once.  At most MaxOutstanding requests wait at once; sending goes
// in bursts with the replies drained in between, into a large receive buffer,
// so that replies are never dropped for lack of room.  Names are resolved on
// the lookup pool while numeric targets are already on their way.
class TEchoBatch {
public:
    struct Options {
        int TimeOut = 3000;        // ms per request, from its send
        int Retries = 0;           // echoes sent again after a time-out before the request fails
        int RetryBackOff = 20;     // ms after a time-out before the echo is sent again
        int DataSize = 128;        // data bytes per request, as TICMP sends them
        int MaxOutstanding = 4096; // requests waiting for an answer at once
        int Burst = 64;            // sends between two drains of the socket
        int LookupTimeOut = 10000; // ms for a name lookup
        TIcmpTransport Transport = TIcmpTransport::Auto;
    };
    // Called on the batch's thread for every request, exactly once, in the
    // order the answers came.
    using Report = std::function<void(std::unique_ptr<TPingInfo>, const TEchoOutcome&)>;

    TEchoBatch(Options options, Report report);
    // Called on the batch's thread after each round of sending and
    // receiving and at the end: the reports made so far may be handed on
    // together.
    void SetFlush(std::function<void()> flush) { flush_ = std::move(flush); }
    ~TEchoBatch();
    TEchoBatch(const TEchoBatch&) = delete;
    TEchoBatch& operator=(const TEchoBatch&) = delete;

    // Blocks until every request is reported, or until stopFd (when >= 0)
    // becomes readable: the requests not reported by then are freed unreported.
    void Run(std::vector<std::unique_ptr<TPingInfo>> infos, int stopFd = -1);

    // Figures of the last Run.
    int PeakOutstanding() const { return peakOutstanding_; }
    TIcmpTransport Transport() const { return transport_; }

private:
    struct Impl;

    Options options_;
    Report report_;
    std::function<void()> flush_;
    int peakOutstanding_ = 0;
    TIcmpTransport transport_ = TIcmpTransport::Auto;
};

} // namespace corvix
