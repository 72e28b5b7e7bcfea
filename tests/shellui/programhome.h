#pragma once

#include <QString>

#include <functional>

namespace corvix::test {

// Copies the built program folder's Images, Maps and Plugins into `home`.
bool CopyProgramFiles(const QString& home);

// Runs the event loop until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

// A TCP port on 127.0.0.1 that nothing listens on (bound, then released).
quint16 ClosedPort();

} // namespace corvix::test
