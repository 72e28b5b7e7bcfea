// The delivered Connect plug-in, loaded from the built program folder and
// checked against real TCP ports on loopback.

#include "monitor/plugins.h"
#include "tests/monitor/plugins/pluginfixtures.h"

#include <QFile>
#include <QRegularExpression>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvix {
namespace {

const QString Established = QStringLiteral("<b>%Status %Address:</b> connection established.");
const QString Failed = QStringLiteral("<b>%Status %Address:</b> connection failed.");
const QString Incorrect = QStringLiteral("<b>%Status %Address:</b> incorrect address.");

// A TCP socket bound to a free loopback port; listening unless told otherwise.
class LoopbackPort {
public:
    explicit LoopbackPort(int family, bool listening = true)
    {
        fd_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
            in6->sin6_family = AF_INET6;
            in6->sin6_addr = in6addr_loopback;
            length = sizeof *in6;
        } else {
            auto* in = reinterpret_cast<sockaddr_in*>(&address);
            in->sin_family = AF_INET;
            in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *in;
        }
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0
            || (listening && ::listen(fd_, 8) != 0)
            || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            Close();
            return;
        }
        port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                         : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    }
    ~LoopbackPort() { Close(); }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    bool Valid() const { return port_ != 0; }
    int Port() const { return port_; }
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port nobody listens on: bound, then released.
int ClosedPort()
{
    LoopbackPort port(AF_INET, false);
    return port.Port();
}

class ConnectPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(connect_.LoadFromFile(test::BuiltConnect(), test::BuiltProgramDir() + QStringLiteral("/Plugins"),
                                          &error))
            << error.toStdString();
    }

    // One check as a ping worker makes it; the error text must stay empty.
    bool Check(const QString& address, int port, QString& status, int timeoutMs = 2000)
    {
        QString error;
        const bool up = connect_.Request(address, status, timeoutMs, QStringLiteral("user"),
                                         QStringLiteral("password"), QStringLiteral("params"), port, error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return up;
    }

    TPlugin connect_;
};

TEST_F(ConnectPluginTest, DescribesItselfAsAPortCheck)
{
    EXPECT_EQ(connect_.Title(), QStringLiteral("Connect to port"));
    EXPECT_EQ(connect_.Description(), QStringLiteral("Tests a connection to the specified port."));
    EXPECT_EQ(connect_.FileName(), QStringLiteral("Connect\\Connect.so"));
    EXPECT_TRUE(connect_.SolveIP());
    EXPECT_TRUE(connect_.PortRequired());
    EXPECT_FALSE(connect_.UserNameRequired());
    EXPECT_FALSE(connect_.PasswordRequired());
    EXPECT_FALSE(connect_.ParamsRequired());
    EXPECT_TRUE(connect_.HasPingService());
    EXPECT_FALSE(connect_.HasPingAddress());
}

TEST_F(ConnectPluginTest, ListeningPortIsUpAndClosedPortIsDown)
{
    LoopbackPort listener(AF_INET);
    ASSERT_TRUE(listener.Valid());
    QString status;
    EXPECT_TRUE(Check(QStringLiteral("127.0.0.1"), listener.Port(), status));
    EXPECT_EQ(status, Established);

    EXPECT_FALSE(Check(QStringLiteral("127.0.0.1"), ClosedPort(), status));
    EXPECT_EQ(status, Failed);
}

TEST_F(ConnectPluginTest, IPv6LoopbackIsChecked)
{
    LoopbackPort listener(AF_INET6);
    if (!listener.Valid())
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    QString status;
    EXPECT_TRUE(Check(QStringLiteral("::1"), listener.Port(), status));
    EXPECT_EQ(status, Established);
}

TEST_F(ConnectPluginTest, AddressesThatNameNoHostAreIncorrect)
{
    // Neither needs a name server: one is empty, the other numeric.
    for (const char* address : {"", "255.255.255.255"}) {
        QString status;
        EXPECT_FALSE(Check(QString::fromUtf8(address), 80, status)) << address;
        EXPECT_EQ(status, Incorrect) << address;
    }
}

TEST_F(ConnectPluginTest, ExportsMatchTheInterface)
{
    // Called directly, past the host: upper port bits are ignored, "true" has
    // all bits set, and the error buffer is never touched.
    void* library = ::dlopen(QFile::encodeName(test::BuiltConnect()).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    EXPECT_EQ(::dlsym(library, "PingAddress"), nullptr);
    EXPECT_EQ(::dlsym(library, "GetDefaultPort"), nullptr);
    auto* pingService = reinterpret_cast<CorvixPingServiceFn>(::dlsym(library, "PingService"));
    ASSERT_NE(pingService, nullptr);

    LoopbackPort listener(AF_INET);
    ASSERT_TRUE(listener.Valid());
    std::array<char, CORVIX_PLUGIN_BUFFER_SIZE> status{};
    std::array<char, CORVIX_PLUGIN_BUFFER_SIZE> error{};
    EXPECT_EQ(pingService("127.0.0.1", status.data(), error.data(), 0x7FFF0000 | listener.Port(), nullptr,
                          nullptr, nullptr, 1000),
              -1);
    EXPECT_STREQ(status.data(), Established.toUtf8().constData());
    EXPECT_EQ(error[0], '\0');
    ::dlclose(library);
}

TEST_F(ConnectPluginTest, SilentHostFailsAfterTheTimeOut)
{
    if (!test::IsRoot())
        GTEST_SKIP() << "needs root to create a network namespace";
    // In a private network namespace of one thread: a veth pair whose far end
    // has no address drops the SYN, so 10.99.0.2 never answers.  No packet
    // leaves the namespace, and it vanishes with the thread.
    QString status;
    bool up = true;
    bool ready = false;
    std::chrono::milliseconds elapsed{};
    std::thread worker([&] {
        if (::unshare(CLONE_NEWNET) != 0)
            return;
        const int setup = std::system("ip link add cvx0 type veth peer name cvx1 2>/dev/null"
                                      " && ip addr add 10.99.0.1/24 dev cvx0 && ip link set cvx0 up"
                                      " && ip link set cvx1 up"
                                      " && ip neigh add 10.99.0.2 lladdr 02:00:00:00:00:02 dev cvx0 nud permanent");
        if (setup != 0)
            return;
        ready = true;
        const auto start = std::chrono::steady_clock::now();
        up = Check(QStringLiteral("10.99.0.2"), 80, status, 300);
        elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    });
    worker.join();
    if (!ready)
        GTEST_SKIP() << "cannot set up a veth pair in a network namespace";
    EXPECT_FALSE(up);
    EXPECT_EQ(status, Failed);
    // Without the time-out the system would keep trying for about two minutes.
    EXPECT_GE(elapsed.count(), 250);
    EXPECT_LT(elapsed.count(), 30000);
}

TEST(ConnectServices, PortListIsInstalledBesideTheLibrary)
{
    const QString text = QString::fromUtf8(
        test::ReadFile(test::BuiltProgramDir() + QStringLiteral("/Plugins/Connect/Services.txt")));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_GE(lines.size(), 50);
    // Each line: a service name, a space, the port number at the end.
    const QRegularExpression line(QStringLiteral("^[A-Z0-9][A-Z0-9-]* ([0-9]+)$"));
    for (const QString& entry : lines) {
        const QRegularExpressionMatch match = line.match(entry);
        ASSERT_TRUE(match.hasMatch()) << entry.toStdString();
        const int port = match.captured(1).toInt();
        EXPECT_TRUE(port > 0 && port < 65536) << entry.toStdString();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("HTTP 80")));
}

} // namespace
} // namespace corvix
