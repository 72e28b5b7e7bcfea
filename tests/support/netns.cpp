#include "tests/support/netns.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace corvix::test {

namespace {

constexpr int kCommandTimeOutMs = 10000;

QString IpProgram()
{
    QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"));
    if (ip.isEmpty())
        ip = QStandardPaths::findExecutable(QStringLiteral("ip"),
                                            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return ip;
}

} // namespace

NetNamespaces::NetNamespaces()
{
    static std::atomic<int> counter{0};
    prefix_ = QStringLiteral("corvix-%1-%2-").arg(::getpid()).arg(counter++);
}

NetNamespaces::~NetNamespaces()
{
    for (auto it = created_.crbegin(); it != created_.crend(); ++it)
        RunIp({QStringLiteral("netns"), QStringLiteral("del"), *it});
}

bool NetNamespaces::Available(QString* reason)
{
    QString why;
    if (::geteuid() != 0)
        why = QStringLiteral("network namespaces need root");
    else if (IpProgram().isEmpty())
        why = QStringLiteral("the ip program (iproute2) is not installed");
    if (reason)
        *reason = why;
    return why.isEmpty();
}

bool NetNamespaces::RunIp(const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(IpProgram(), args);
    if (!process.waitForFinished(kCommandTimeOutMs)) {
        process.kill();
        process.waitForFinished(kCommandTimeOutMs);
        error_ = QStringLiteral("ip %1: did not finish").arg(args.join(u' '));
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error_ = QStringLiteral("ip %1: %2")
                     .arg(args.join(u' '), QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}

QString NetNamespaces::Add(const QString& role)
{
    const QString name = prefix_ + role;
    if (!RunIp({QStringLiteral("netns"), QStringLiteral("add"), name}))
        return {};
    created_.append(name);
    if (!Ip(name, {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                   QStringLiteral("up")}))
        return {};
    return name;
}

bool NetNamespaces::Link(const QString& nsA, const QString& ifA, const QString& addressA,
                         const QString& nsB, const QString& ifB, const QString& addressB)
{
    // Both ends are created inside their namespaces, so the names never meet
    // the interfaces of this computer.
    if (!RunIp({QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("name"), ifA,
                QStringLiteral("netns"), nsA, QStringLiteral("type"), QStringLiteral("veth"),
                QStringLiteral("peer"), QStringLiteral("name"), ifB, QStringLiteral("netns"),
                nsB}))
        return false;
    const auto configure = [this](const QString& ns, const QString& ifName,
                                  const QString& address) {
        if (!address.isEmpty() &&
            !Ip(ns, {QStringLiteral("address"), QStringLiteral("add"), address,
                     QStringLiteral("dev"), ifName}))
            return false;
        return Ip(ns, {QStringLiteral("link"), QStringLiteral("set"), ifName,
                       QStringLiteral("up")});
    };
    return configure(nsA, ifA, addressA) && configure(nsB, ifB, addressB);
}

bool NetNamespaces::Ip(const QString& ns, const QStringList& args)
{
    return RunIp(QStringList{QStringLiteral("-n"), ns} + args);
}

bool NetNamespaces::Sysctl(const QString& ns, const QString& key, const QString& value)
{
    bool written = false;
    const bool entered = RunIn(ns, [&] {
        // /proc/sys/net belongs to the network namespace of the thread that opens it.
        QFile file(QStringLiteral("/proc/sys/") + key);
        written = file.open(QIODevice::WriteOnly) && file.write(value.toLatin1()) == value.size();
    });
    if (entered && !written)
        error_ = QStringLiteral("cannot write /proc/sys/%1 in %2").arg(key, ns);
    return entered && written;
}

bool NetNamespaces::RunIn(const QString& ns, const std::function<void()>& fn)
{
    bool entered = false;
    std::thread worker([&] {
        const QByteArray path = QStringLiteral("/var/run/netns/%1").arg(ns).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        entered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (entered)
            fn();
    });
    worker.join();
    if (!entered)
        error_ = QStringLiteral("cannot enter network namespace %1").arg(ns);
    return entered;
}

bool NetNamespaces::NftAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("nft"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                .isEmpty();
}

bool NetNamespaces::Nft(const QString& ns, const QByteArray& rules)
{
    QProcess nft;
    nft.setProcessChannelMode(QProcess::MergedChannels);
    nft.start(IpProgram(), {QStringLiteral("netns"), QStringLiteral("exec"), ns, QStringLiteral("nft"),
                            QStringLiteral("-f"), QStringLiteral("-")});
    nft.write(rules);
    nft.closeWriteChannel();
    if (!nft.waitForFinished(kCommandTimeOutMs) || nft.exitCode() != 0) {
        error_ = QStringLiteral("nft in %1: %2").arg(ns, QString::fromLocal8Bit(nft.readAll()).trimmed());
        return false;
    }
    return true;
}

EnteredNamespace::EnteredNamespace(const QString& ns)
{
    home_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const QByteArray path = QStringLiteral("/var/run/netns/%1").arg(ns).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    entered_ = home_ >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0)
        ::close(fd);
}

EnteredNamespace::~EnteredNamespace()
{
    if (entered_)
        ::setns(home_, CLONE_NEWNET);
    if (home_ >= 0)
        ::close(home_);
}

bool DropNetRawForThisThread()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0}; // 0: this thread
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective &= ~(1u << CAP_NET_RAW);
    data[0].permitted &= ~(1u << CAP_NET_RAW);
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace corvix::test
