#include "tests/shell/lookups/testnameserver.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace corvix::test {
namespace {

using Clock = std::chrono::steady_clock;

bool WriteFile(const std::string& path, const char* text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const auto length = static_cast<ssize_t>(std::strlen(text));
    const bool written = ::write(fd, text, size_t(length)) == length;
    ::close(fd);
    return written;
}

// Made before main, while the program has a single thread, so that every
// thread it starts later shares the namespaces.
struct TPrivateNetwork {
    QString failure;
    std::string folder;

    TPrivateNetwork()
    {
        if (::geteuid() != 0) {
            failure = QStringLiteral("needs root for a private network namespace");
            return;
        }
        if (::unshare(CLONE_NEWNS | CLONE_NEWNET | CLONE_NEWUTS) != 0) {
            failure = QStringLiteral("unshare: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // A host name that only the test's name server knows.
        const QByteArray host = TestHostName().toLatin1();
        if (::sethostname(host.constData(), size_t(host.size())) != 0) {
            failure = QStringLiteral("sethostname: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            failure = QStringLiteral("private mounts: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq request{};
        std::strcpy(request.ifr_name, "lo");
        const bool up = s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &request) == 0 &&
                        (request.ifr_flags |= IFF_UP, ::ioctl(s, SIOCSIFFLAGS, &request) == 0);
        if (s >= 0)
            ::close(s);
        if (!up) {
            failure = QStringLiteral("loopback does not come up");
            return;
        }
        char pattern[] = "/tmp/corvix-lookups-XXXXXX";
        if (!::mkdtemp(pattern)) {
            failure = QStringLiteral("no temporary folder");
            return;
        }
        folder = pattern;
        // A query that gets no answer holds its lookup for 30 s.
        const std::string resolv = folder + "/resolv.conf";
        const std::string nsswitch = folder + "/nsswitch.conf";
        if (!WriteFile(resolv, "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n") ||
            !WriteFile(nsswitch, "hosts: files dns\n") ||
            ::mount(resolv.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nsswitch.c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) != 0)
            failure = QStringLiteral("cannot put the test's resolver files in place");
    }

    ~TPrivateNetwork()
    {
        if (folder.empty())
            return;
        ::unlink((folder + "/resolv.conf").c_str());
        ::unlink((folder + "/nsswitch.conf").c_str());
        ::rmdir(folder.c_str());
    }
};

const TPrivateNetwork& Network()
{
    static const TPrivateNetwork network;
    return network;
}

// Before main: the test main's first threads are then in the namespaces too.
[[maybe_unused]] const bool madeEarly = (Network(), true);

// "host.example" from the question of a query; empty when malformed.
QString QuestionName(const std::uint8_t* data, size_t size, size_t& end)
{
    QString name;
    size_t at = 12;
    while (at < size && data[at] != 0) {
        const size_t length = data[at];
        if (length > 63 || at + 1 + length > size)
            return {};
        if (!name.isEmpty())
            name += u'.';
        name += QString::fromLatin1(reinterpret_cast<const char*>(data + at + 1), qsizetype(length));
        at += 1 + length;
    }
    end = at + 1 + 4; // the terminating zero, type and class
    return end <= size ? name.toLower() : QString();
}

} // namespace

QString TestHostName() { return QStringLiteral("corvix-test-host"); }

bool PrivateNetwork(QString* reason)
{
    if (reason)
        *reason = Network().failure;
    return Network().failure.isEmpty();
}

TTestNameServer::TTestNameServer()
{
    if (!PrivateNetwork(nullptr))
        return;
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0)
        return;
    thread_.Start([this] { Serve(); });
}

TTestNameServer::~TTestNameServer()
{
    thread_.Stop();
    if (fd_ >= 0)
        ::close(fd_);
}

void TTestNameServer::Answer(const QString& name, std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    answers_[name.toLower()] = delay;
}

void TTestNameServer::Deny(const QString& name)
{
    std::lock_guard lock(mutex_);
    denied_.insert(name.toLower());
}

int TTestNameServer::Queries(const QString& name) const
{
    std::lock_guard lock(mutex_);
    const auto it = queries_.find(name.toLower());
    return it == queries_.end() ? 0 : it->second;
}

int TTestNameServer::Queries() const
{
    std::lock_guard lock(mutex_);
    return total_;
}

void TTestNameServer::Serve()
{
    struct TDue {
        Clock::time_point at;
        sockaddr_in peer;
        std::vector<std::uint8_t> reply;
    };
    std::vector<TDue> due;
    std::uint8_t buffer[1500];
    for (;;) {
        int wait = -1;
        const auto now = Clock::now();
        for (auto it = due.begin(); it != due.end();) {
            if (it->at <= now) {
                ::sendto(fd_, it->reply.data(), it->reply.size(), 0,
                         reinterpret_cast<const sockaddr*>(&it->peer), sizeof it->peer);
                it = due.erase(it);
                continue;
            }
            const int ms = int(std::chrono::ceil<std::chrono::milliseconds>(it->at - now).count());
            wait = wait < 0 ? ms : std::min(wait, ms);
            ++it;
        }
        const PollThread::Wake wake = thread_.Wait(fd_, wait);
        if (wake == PollThread::Wake::Stop)
            return;
        if (wake == PollThread::Wake::TimedOut)
            continue;
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const ssize_t length = ::recvfrom(fd_, buffer, sizeof buffer, 0,
                                          reinterpret_cast<sockaddr*>(&peer), &peerLength);
        if (length < 12)
            continue;
        size_t end = 0;
        const QString name = QuestionName(buffer, size_t(length), end);
        if (name.isEmpty())
            continue;
        std::chrono::milliseconds delay{};
        bool denied = false;
        {
            std::lock_guard lock(mutex_);
            ++total_;
            ++queries_[name];
            denied = denied_.count(name) != 0;
            const auto it = answers_.find(name);
            if (it == answers_.end() && !denied)
                continue; // read and ignored
            if (!denied)
                delay = it->second;
        }
        const bool typeA = !denied && buffer[end - 4] == 0 && buffer[end - 3] == 1;
        std::vector<std::uint8_t> reply(buffer, buffer + end);
        reply[2] = 0x81; // a response, recursion desired
        reply[3] = denied ? 0x83 : 0x80; // recursion available; no such name, or no error
        reply[4] = 0, reply[5] = 1;                    // one question
        reply[6] = 0, reply[7] = typeA ? 1 : 0;        // one answer for A
        reply[8] = reply[9] = reply[10] = reply[11] = 0;
        if (typeA) {
            const std::uint8_t answer[] = {0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 127, 0, 0, 1};
            reply.insert(reply.end(), std::begin(answer), std::end(answer));
        }
        due.push_back({Clock::now() + delay, peer, std::move(reply)});
    }
}

} // namespace corvix::test
