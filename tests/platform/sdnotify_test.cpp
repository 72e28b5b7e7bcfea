#include "platform/sdnotify.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace corvix;

namespace {

// A datagram socket standing in for systemd's notification socket.
class NotifySocket {
public:
    // A path, or a name beginning with "@" for the abstract namespace.
    explicit NotifySocket(const QByteArray& name) : name_(name)
    {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()));
        if (name.startsWith('@'))
            address.sun_path[0] = '\0';
        else
            length += 1;
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0;
        qputenv("NOTIFY_SOCKET", name);
    }
    ~NotifySocket()
    {
        ::close(fd_);
        qunsetenv("NOTIFY_SOCKET");
    }
    bool Bound() const { return bound_; }

    QByteArray Receive()
    {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1)
            return "(nothing)";
        char buffer[512];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n < 0 ? QByteArray("(error)") : QByteArray(buffer, n);
    }

private:
    QByteArray name_;
    int fd_ = -1;
    bool bound_ = false;
};

} // namespace

TEST(SdNotify, ReachesPathAndAbstractSockets)
{
    QTemporaryDir dir;
    const QByteArray names[] = {
        QFile::encodeName(dir.path()) + "/notify",
        "@corvix-test-notify-" + QByteArray::number(::getpid()),
    };
    for (const QByteArray& name : names) {
        NotifySocket socket(name);
        ASSERT_TRUE(socket.Bound()) << name.constData();
        EXPECT_TRUE(SdNotify("READY=1"));
        EXPECT_EQ(socket.Receive(), QByteArray("READY=1")) << name.constData();
        EXPECT_TRUE(SdNotify("STOPPING=1"));
        EXPECT_EQ(socket.Receive(), QByteArray("STOPPING=1")) << name.constData();
    }
}

TEST(SdNotify, WithoutServiceManagerNothingIsSent)
{
    qunsetenv("NOTIFY_SOCKET");
    EXPECT_FALSE(SdNotify("READY=1"));
    for (const char* bad : {"relative/path", "@", "/nobody/listens/here"}) {
        qputenv("NOTIFY_SOCKET", bad);
        EXPECT_FALSE(SdNotify("READY=1")) << bad;
    }
    qunsetenv("NOTIFY_SOCKET");
}
