#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace corvix::test {

// A slow point-to-point link between two network namespaces (root only),
// for kernels without the netem queue: a TUN device at each end, and a
// thread of this object that carries every packet across after delayMs.
// The interfaces come up without addresses or routes; the caller adds them
// (`ip -n ns address add ... dev <if>`).  They vanish with this object.
// Self-contained (no test framework), so the benchmarks use it too.
class DelayedLink {
public:
    DelayedLink() = default;
    ~DelayedLink();
    DelayedLink(const DelayedLink&) = delete;
    DelayedLink& operator=(const DelayedLink&) = delete;

    // Creates ifA in nsA and ifB in nsB (names under /var/run/netns), sets
    // both up and starts carrying packets; false (with Error()) on failure.
    bool Start(const QString& nsA, const QString& ifA, const QString& nsB, const QString& ifB, int delayMs);
    const QString& Error() const { return error_; }

private:
    int OpenTunIn(const QString& ns, const QString& name);
    void Relay(int delayMs);

    int a_ = -1, b_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    QString error_;
};

} // namespace corvix::test
