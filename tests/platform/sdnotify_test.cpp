#include "platform/sdnotify.h"

#include "tests/support/notifysocket.h"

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

// The shared notification socket, announced to the code under test.
class NotifySocket : public test::NotifySocket {
public:
    explicit NotifySocket(const QByteArray& name) : test::NotifySocket(name) { qputenv("NOTIFY_SOCKET", name); }
    ~NotifySocket() { qunsetenv("NOTIFY_SOCKET"); }
    QByteArray Receive() { return test::NotifySocket::Receive(5000); }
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
