#include "tests/support/notifysocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace corvix::test {

NotifySocket::NotifySocket(const QByteArray& name)
{
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    if (fd_ < 0 || name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()));
    if (name.startsWith('@'))
        address.sun_path[0] = '\0';
    else
        length += 1;
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0;
}

NotifySocket::~NotifySocket()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QByteArray NotifySocket::Receive(int timeoutMs)
{
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1)
        return "(nothing)";
    char buffer[512];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    return n < 0 ? QByteArray("(error)") : QByteArray(buffer, qsizetype(n));
}

} // namespace corvix::test
