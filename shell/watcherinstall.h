#pragma once

#include <QString>

class QTextStream;

namespace corvix {

// "Corvix /install-watcher-helper" (as root): copies the watcher's helper from
// beside the program to /usr/local/libexec/corvix-watcher-helper (owned by
// root, mode 0755) and writes the polkit action that lets a desktop user run
// it through pkexec after an administrator's password.  $DESTDIR, when set,
// is put before both paths (packaging).  Returns the process exit code.
int InstallWatcherHelper(const QString& programFolder, QTextStream& out, QTextStream& err);

} // namespace corvix
