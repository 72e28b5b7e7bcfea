#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace corvix::test {

// A datagram socket in the place of systemd's notification socket: a path,
// or a name beginning with "@" for the abstract namespace.
class NotifySocket {
public:
    explicit NotifySocket(const QByteArray& name);
    explicit NotifySocket(const QString& path) : NotifySocket(QFile::encodeName(path)) {}
    ~NotifySocket();
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    bool Bound() const { return bound_; }
    // The next datagram, "(nothing)" after the time-out, "(error)" on failure.
    QByteArray Receive(int timeoutMs = 30000);

private:
    int fd_ = -1;
    bool bound_ = false;
};

} // namespace corvix::test
