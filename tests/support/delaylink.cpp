#include "tests/support/delaylink.h"

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>

#include <chrono>
#include <cstring>
#include <deque>
#include <vector>

namespace corvix::test {

namespace {

using Clock = std::chrono::steady_clock;

struct TPacket {
    Clock::time_point Due;
    std::vector<char> Bytes;
};

} // namespace

DelayedLink::~DelayedLink()
{
    if (thread_.joinable()) {
        const char stop = 1;
        (void)!::write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (int fd : {a_, b_, wake_[0], wake_[1]})
        if (fd >= 0)
            ::close(fd);
}

// The TUN device is made in the namespace of the thread that asks for it, so
// a short-lived thread enters the namespace first.
int DelayedLink::OpenTunIn(const QString& ns, const QString& name)
{
    int result = -1;
    std::thread([&] {
        const int nsFd = ::open(QStringLiteral("/var/run/netns/%1").arg(ns).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        if (nsFd < 0 || ::setns(nsFd, CLONE_NEWNET) != 0) {
            error_ = QStringLiteral("cannot enter namespace %1: %2").arg(ns, QString::fromLocal8Bit(std::strerror(errno)));
            if (nsFd >= 0)
                ::close(nsFd);
            return;
        }
        ::close(nsFd);
        const int fd = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ifreq request{};
        request.ifr_flags = IFF_TUN | IFF_NO_PI;
        const QByteArray bytes = name.toLocal8Bit();
        std::strncpy(request.ifr_name, bytes.constData(), IFNAMSIZ - 1);
        if (fd < 0 || ::ioctl(fd, TUNSETIFF, &request) != 0) {
            error_ = QStringLiteral("cannot make TUN device %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno)));
            if (fd >= 0)
                ::close(fd);
            return;
        }
        result = fd;
    }).join();
    if (result < 0)
        return -1;
    QProcess ip;
    ip.start(QStringLiteral("ip"), {QStringLiteral("-n"), ns, QStringLiteral("link"), QStringLiteral("set"), name,
                                    QStringLiteral("up")});
    if (!ip.waitForFinished(10000) || ip.exitCode() != 0) {
        error_ = QStringLiteral("cannot set %1 up: %2").arg(name, QString::fromLocal8Bit(ip.readAllStandardError()));
        ::close(result);
        return -1;
    }
    return result;
}

bool DelayedLink::Start(const QString& nsA, const QString& ifA, const QString& nsB, const QString& ifB, int delayMs)
{
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error_ = QStringLiteral("pipe failed");
        return false;
    }
    a_ = OpenTunIn(nsA, ifA);
    if (a_ < 0)
        return false;
    b_ = OpenTunIn(nsB, ifB);
    if (b_ < 0)
        return false;
    thread_ = std::thread([this, delayMs] { Relay(delayMs); });
    return true;
}

// Reads what each end sends and writes it into the other end once due, in order.
void DelayedLink::Relay(int delayMs)
{
    std::deque<TPacket> toB, toA;
    std::vector<char> buffer(65536);
    for (;;) {
        auto nearest = Clock::time_point::max();
        if (!toB.empty())
            nearest = toB.front().Due;
        if (!toA.empty())
            nearest = std::min(nearest, toA.front().Due);
        int wait = -1;
        if (nearest != Clock::time_point::max())
            wait = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now()).count() + 1));
        pollfd fds[3] = {{a_, POLLIN, 0}, {b_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 3, wait) < 0 && errno != EINTR)
            return;
        if (fds[2].revents != 0)
            return;
        const auto now = Clock::now();
        const auto take = [&](int fd, std::deque<TPacket>& queue) {
            for (;;) {
                const ssize_t n = ::read(fd, buffer.data(), buffer.size());
                if (n <= 0)
                    return;
                queue.push_back({now + std::chrono::milliseconds(delayMs),
                                 std::vector<char>(buffer.begin(), buffer.begin() + n)});
            }
        };
        if (fds[0].revents & POLLIN)
            take(a_, toB);
        if (fds[1].revents & POLLIN)
            take(b_, toA);
        const auto give = [&](int fd, std::deque<TPacket>& queue) {
            const auto at = Clock::now();
            while (!queue.empty() && queue.front().Due <= at) {
                (void)!::write(fd, queue.front().Bytes.data(), queue.front().Bytes.size());
                queue.pop_front();
            }
        };
        give(b_, toB);
        give(a_, toA);
    }
}

} // namespace corvix::test
