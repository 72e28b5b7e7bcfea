#pragma once

#include "tests/support/wait.h"

#include <QString>

namespace corvix::test {

// Copies the built program folder's Images, Maps and Plugins into `home`.
bool CopyProgramFiles(const QString& home);

// A TCP port on 127.0.0.1 that nothing listens on (bound, then released).
quint16 ClosedPort();

} // namespace corvix::test
