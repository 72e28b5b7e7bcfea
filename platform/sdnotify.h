#pragma once

#include <QByteArray>

namespace corvix {

// Tells the service manager about the service's state ("READY=1",
// "STOPPING=1", "STATUS=..."): one datagram to the AF_UNIX socket named by
// $NOTIFY_SOCKET (a path, or "@name" for the abstract namespace).  Returns
// false when the variable is not set (not started by systemd) or the
// datagram cannot be sent; the caller goes on either way.
bool SdNotify(const QByteArray& state);

} // namespace corvix
