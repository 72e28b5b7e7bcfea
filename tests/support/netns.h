#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace corvix::test {

// Network namespaces joined by veth pairs: hosts and routers of a test's own
// (root only).  Names are unique to this object and process; the destructor
// deletes every namespace it created, and their interfaces with them, also
// after a failed assertion.  Commands run through `ip` with argument lists.
class NetNamespaces {
public:
    NetNamespaces();
    ~NetNamespaces();
    NetNamespaces(const NetNamespaces&) = delete;
    NetNamespaces& operator=(const NetNamespaces&) = delete;

    // Whether namespaces can be made here; the reason when not.
    static bool Available(QString* reason = nullptr);

    // Creates a namespace with its loopback up; returns its name ("" on failure).
    QString Add(const QString& role);
    // A veth pair: ifA in nsA with addressA, ifB in nsB with addressB
    // (CIDR texts such as "10.77.1.1/24"; an empty address adds none).
    bool Link(const QString& nsA, const QString& ifA, const QString& addressA,
              const QString& nsB, const QString& ifB, const QString& addressB);
    // `ip -n ns args...`, e.g. {"route", "add", "default", "via", "10.77.1.254"}.
    bool Ip(const QString& ns, const QStringList& args);
    // Writes /proc/sys/<key> inside the namespace ("net/ipv4/ip_forward", "1").
    bool Sysctl(const QString& ns, const QString& key, const QString& value);
    // Runs fn on a new thread that has entered the namespace; returns when it
    // has ended (false when the namespace could not be entered).
    bool RunIn(const QString& ns, const std::function<void()>& fn);
    // Loads an nftables rule set into the namespace (`nft -f -`).
    bool Nft(const QString& ns, const QByteArray& rules);
    // Whether the nft program (Debian nftables) is installed.
    static bool NftAvailable();

    const QString& LastError() const { return error_; }

private:
    bool RunIp(const QStringList& args);

    QString prefix_;
    QStringList created_;
    QString error_;
};

// The calling thread in another network namespace while it lives; threads
// it starts meanwhile inherit the namespace and keep it.
class EnteredNamespace {
public:
    explicit EnteredNamespace(const QString& ns);
    ~EnteredNamespace();
    EnteredNamespace(const EnteredNamespace&) = delete;
    EnteredNamespace& operator=(const EnteredNamespace&) = delete;
    bool Entered() const { return entered_; }

private:
    int home_ = -1;
    bool entered_ = false;
};

// Removes CAP_NET_RAW from the calling thread only (capabilities are per
// thread), so that it meets the rights of an ordinary user.
bool DropNetRawForThisThread();

} // namespace corvix::test
