#include "tests/support/routerchain.h"

#include <QStringList>

namespace corvix::test {

bool RouterChain::Available(QString* reason)
{
    if (!NetNamespaces::Available(reason))
        return false;
    if (!NetNamespaces::NftAvailable()) {
        *reason = QStringLiteral("nft (Debian package nftables) is not installed");
        return false;
    }
    return true;
}

bool RouterChain::Build()
{
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    client_ = net_.Add(s("cl"));
    router1_ = net_.Add(s("r1"));
    router2_ = net_.Add(s("r2"));
    target_ = net_.Add(s("tg"));
    if (client_.isEmpty() || router1_.isEmpty() || router2_.isEmpty() || target_.isEmpty())
        return false;
    const auto route = [&](const QString& ns, const QStringList& args) {
        return net_.Ip(ns, QStringList{s("route"), s("add")} + args);
    };
    bool ok = net_.Link(client_, s("eth0"), s("10.81.1.2/24"), router1_, s("eth0"), s("10.81.1.1/24")) &&
              net_.Link(router1_, s("eth1"), s("10.81.2.1/24"), router2_, s("eth0"), s("10.81.2.2/24")) &&
              net_.Link(router2_, s("eth1"), s("10.81.3.1/24"), target_, s("eth0"), s("10.81.3.2/24")) &&
              route(client_, {s("default"), s("via"), s("10.81.1.1")}) &&
              route(router1_, {s("10.81.3.0/24"), s("via"), s("10.81.2.2")}) &&
              route(router1_, {s("10.81.9.0/24"), s("via"), s("10.81.2.2")}) &&
              route(router2_, {s("default"), s("via"), s("10.81.2.1")}) &&
              route(target_, {s("default"), s("via"), s("10.81.3.1")}) &&
              net_.Sysctl(client_, s("net/ipv4/ping_group_range"), s("0 2147483647"));
    for (const QString& ns : {router1_, router2_, target_}) {
        ok = ok && net_.Sysctl(ns, s("net/ipv4/icmp_ratelimit"), s("0"));
        if (ns != target_)
            ok = ok && net_.Sysctl(ns, s("net/ipv4/ip_forward"), s("1"));
    }
    // A rejecting filter rather than an "unreachable" route: the kernel
    // limits the answers of such routes per sender, with a global setting.
    return ok && net_.Nft(router1_, "table ip corvixunreach {\n"
                                    " chain through { type filter hook forward priority 0;"
                                    " ip daddr 10.81.9.0/24 reject with icmp type host-unreachable; }\n"
                                    "}\n");
}

bool RouterChain::SilenceRouter2()
{
    return net_.Nft(router2_, "table ip corvixsilent {\n"
                              " chain out { type filter hook output priority 0; icmp type time-exceeded drop; }\n"
                              "}\n");
}

} // namespace corvix::test
