#pragma once

#include "tests/support/netns.h"

#include <QString>

namespace corvix::test {

// A routed network of namespaces for trace route (root only):
//
//   client 10.81.1.2 -- 10.81.1.1 router1 10.81.2.1 -- 10.81.2.2 router2 10.81.3.1 -- 10.81.3.2 target
//
// router1 answers "host unreachable" for 10.81.9.0/24.  ICMP answers are
// not rate-limited, and ping sockets are allowed in the client, so both echo
// transports can be used there.  Needs nft (Debian nftables) besides ip.
class RouterChain {
public:
    static constexpr const char* kRouter1 = "10.81.1.1";
    static constexpr const char* kRouter2 = "10.81.2.2";
    static constexpr const char* kTarget = "10.81.3.2";
    static constexpr const char* kUnreachable = "10.81.9.9";

    // Whether the chain can be built here; the reason when not.
    static bool Available(QString* reason);
    // Builds the chain; Error() says why when it could not.
    bool Build();
    // router2 stops answering time-exceeded (nftables): a silent hop.
    bool SilenceRouter2();

    const QString& Client() const { return client_; }
    QString Error() const { return net_.LastError(); }

private:
    NetNamespaces net_;
    QString client_, router1_, router2_, target_;
};

} // namespace corvix::test
