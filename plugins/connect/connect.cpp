// Connect: a service-check plug-in that tells whether a TCP port of a host
// accepts connections.  It opens a connection, closes it at once, and sends
// or receives nothing.
//
// Every call works on its own locals and its own socket and keeps no state,
// so the program may call PingService for many devices at the same time.

#include "monitor/pluginapi.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#define CONNECT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr CorvixBool kTrue = -1; // all bits set
constexpr CorvixBool kFalse = 0;

// Copies text into a host buffer, always NUL-terminated, never past its end.
void WriteText(char* buffer, const char* text)
{
    if (!buffer)
        return;
    std::snprintf(buffer, CORVIX_PLUGIN_BUFFER_SIZE, "%s", text);
}

enum class Outcome { Established, Failed, NoSocket };

long long NowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Closes the socket when the attempt ends, whichever way it ends.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// Waits until a non-blocking connect has finished or the deadline has passed
// (deadlineMs < 0: no deadline of our own, the system's connect time-out applies).
Outcome AwaitConnect(int fd, long long deadlineMs)
{
    for (;;) {
        int waitMs = -1;
        if (deadlineMs >= 0) {
            const long long left = deadlineMs - NowMs();
            if (left <= 0)
                return Outcome::Failed;
            waitMs = left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
        }
        pollfd pfd{fd, POLLOUT, 0};
        const int ready = ::poll(&pfd, 1, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return Outcome::Failed;
        int socketError = 0;
        socklen_t length = sizeof socketError;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &socketError, &length) != 0 || socketError != 0)
            return Outcome::Failed;
        return Outcome::Established;
    }
}

Outcome TryConnect(const addrinfo& target, long long deadlineMs)
{
    Socket socket(::socket(target.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.Fd() < 0)
        return Outcome::NoSocket;
    if (::connect(socket.Fd(), target.ai_addr, target.ai_addrlen) == 0)
        return Outcome::Established;
    if (errno != EINPROGRESS && errno != EINTR)
        return Outcome::Failed;
    return AwaitConnect(socket.Fd(), deadlineMs);
}

// The limited broadcast address is no host; the classic address conversion
// reads it as "no address", and so do we.
bool IsLimitedBroadcast(const addrinfo& target)
{
    if (target.ai_family != AF_INET)
        return false;
    const auto* address = reinterpret_cast<const sockaddr_in*>(target.ai_addr);
    return address->sin_addr.s_addr == htonl(INADDR_BROADCAST);
}

} // namespace

CONNECT_EXPORT void GetTitle(char* buffer)
{
    WriteText(buffer, "Connect to port");
}

CONNECT_EXPORT void GetDescription(char* buffer)
{
    WriteText(buffer, "Tests a connection to the specified port.");
}

CONNECT_EXPORT CorvixBool GetSolveIP()
{
    return kTrue;
}

CONNECT_EXPORT CorvixBool GetPortRequired()
{
    return kTrue;
}

CONNECT_EXPORT CorvixBool GetUserNameRequired()
{
    return kFalse;
}

CONNECT_EXPORT CorvixBool GetPasswordRequired()
{
    return kFalse;
}

CONNECT_EXPORT CorvixBool GetParamsRequired()
{
    return kFalse;
}

// Connects to the port (low 16 bits) of the address: a numeric IPv4 or IPv6
// address, or a host name.  Every address the name stands for is tried in
// turn until one accepts; all attempts together end after timeoutMs (a value
// of 0 or less leaves it to the system's connect time-out).  User name,
// password and parameters are not used, and the error buffer is never
// written: every failure is an ordinary "down" with its status text.
CONNECT_EXPORT CorvixBool PingService(const char* address, char* statusText, char* errorText, int32_t port,
                                      const char* userName, const char* password, const char* params,
                                      int32_t timeoutMs)
{
    (void)errorText;
    (void)userName;
    (void)password;
    (void)params;

    if (!address || address[0] == '\0') {
        WriteText(statusText, "<b>%Status %Address:</b> incorrect address.");
        return kFalse;
    }

    char service[8];
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port) & 0xFFFFu);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* targets = nullptr;
    if (::getaddrinfo(address, service, &hints, &targets) != 0 || !targets || IsLimitedBroadcast(*targets)) {
        if (targets)
            ::freeaddrinfo(targets);
        WriteText(statusText, "<b>%Status %Address:</b> incorrect address.");
        return kFalse;
    }

    const long long deadlineMs = timeoutMs > 0 ? NowMs() + timeoutMs : -1;
    bool anySocket = false;
    Outcome outcome = Outcome::Failed;
    for (const addrinfo* target = targets; target; target = target->ai_next) {
        const Outcome attempt = TryConnect(*target, deadlineMs);
        if (attempt != Outcome::NoSocket)
            anySocket = true;
        if (attempt == Outcome::Established) {
            outcome = Outcome::Established;
            break;
        }
        if (deadlineMs >= 0 && NowMs() >= deadlineMs)
            break;
    }
    ::freeaddrinfo(targets);

    if (outcome == Outcome::Established) {
        WriteText(statusText, "<b>%Status %Address:</b> connection established.");
        return kTrue;
    }
    if (!anySocket) {
        WriteText(statusText, "<b>%Status %Address:</b> network initialization failed.");
        return kFalse;
    }
    WriteText(statusText, "<b>%Status %Address:</b> connection failed.");
    return kFalse;
}
