#pragma once

#include "tests/support/pollthread.h"

#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <set>

namespace corvix::test {

// Whether this test program runs in its private network and mount namespace
// (set up before main, root only): loopback up, a host name of its own,
// /etc/resolv.conf naming
// 127.0.0.1 as the only name server, host names from files and DNS.
bool PrivateNetwork(QString* reason);
// The host name in the private namespaces: not in /etc/hosts.
QString TestHostName();

// A name server on 127.0.0.1:53 of the private network.  It answers the
// names it was told to answer (A records, 127.0.0.1), each after its delay,
// says at once that the names it was told to deny do not exist, and reads
// and ignores every other query: a server that never answers.
class TTestNameServer {
public:
    TTestNameServer();
    ~TTestNameServer();
    TTestNameServer(const TTestNameServer&) = delete;
    TTestNameServer& operator=(const TTestNameServer&) = delete;

    bool Bound() const { return fd_ >= 0; }
    void Answer(const QString& name, std::chrono::milliseconds delay = {});
    void Deny(const QString& name); // "no such name" (NXDOMAIN) for every query type
    int Queries(const QString& name) const; // queries received for the name
    int Queries() const;                    // all queries received

private:
    void Serve();

    int fd_ = -1;
    mutable std::mutex mutex_;
    std::map<QString, std::chrono::milliseconds> answers_;
    std::set<QString> denied_;
    std::map<QString, int> queries_;
    int total_ = 0;
    PollThread thread_;
};

} // namespace corvix::test
