#include "platform/sdnotify.h"

#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvix {

bool SdNotify(const QByteArray& state)
{
    const QByteArray name = qgetenv("NOTIFY_SOCKET");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() < 2 || name.size() > qsizetype(sizeof address.sun_path) || (name[0] != '/' && name[0] != '@'))
        return false;
    if (name[0] == '/' && name.size() == qsizetype(sizeof address.sun_path))
        return false; // no room for the terminating zero
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    if (name[0] == '@')
        address.sun_path[0] = '\0'; // abstract: the name is the bytes after the zero, not terminated
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()) + (name[0] == '/' ? 1 : 0));

    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const ssize_t sent = ::sendto(fd, state.constData(), size_t(state.size()), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), length);
    ::close(fd);
    return sent == state.size();
}

} // namespace corvix
