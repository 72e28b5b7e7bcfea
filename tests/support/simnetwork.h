#pragma once

// A simulated network for monitoring tests and benchmarks (root only): a
// namespace of its own in which every address of 10.79.0.0/16 and fd79::/48
// is local (a "local" route on its loopback), except the silent prefixes
// 10.79.1.0/24 and fd79:0:0:1::/64, which never answer.  IPv4 echo requests
// are answered by a user-space responder that delays each reply by the
// delay plus or minus the jitter and loses the given share of them; IPv6
// ones by the kernel, nftables dropping the same share of their replies.
// The destructor stops the responder and removes the namespace.

#include "tests/support/netns.h"
#include "tests/support/pollthread.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

namespace corvix::test {

class SimulatedNetwork {
public:
    struct Options {
        int LossPercent = 0; // replies lost, 0-100
        int DelayMs = 0;     // added before each IPv4 reply
        int JitterMs = 0;    // the delay varies by up to this much either way
    };

    // Whether a simulated network can be made here; the reason when not.
    static bool Available(QString* reason = nullptr);

    explicit SimulatedNetwork(Options options);
    ~SimulatedNetwork();
    SimulatedNetwork(const SimulatedNetwork&) = delete;
    SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

    // Whether the namespace and the responder are up; else Error() says why.
    bool Ready() const { return ready_; }
    const QString& Error() const { return error_; }
    // The namespace to enter (EnteredNamespace) or to run programs in (ip netns exec).
    const QString& Namespace() const { return ns_; }

    // The i-th answering IPv4 address (0 <= i < 64000), outside the silent prefix.
    static QString AnsweringAddress(int i);
    // The i-th silent IPv4 address (0 <= i < 254).
    static QString SilentAddress(int i);
    static bool IsSilent(const QString& address);

    // IPv4 echo requests answered and replies dropped so far.
    std::uint64_t Answered() const { return answered_; }
    std::uint64_t Dropped() const { return dropped_; }

private:
    bool Build();
    void Respond(int in, int out);

    Options options_;
    NetNamespaces net_;
    QString ns_;
    QString error_;
    bool ready_ = false;
    PollThread responder_;
    std::atomic<std::uint64_t> answered_{0};
    std::atomic<std::uint64_t> dropped_{0};
};

} // namespace corvix::test
