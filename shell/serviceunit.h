#pragma once

#include <QString>

namespace corvix {

// The systemd unit that runs Corvix as a service.  Named after the program
// file, in lower case as unit names are by convention.
inline constexpr QLatin1StringView ServiceUnitName{"corvix.service"};

struct TServiceUnitOptions {
    QString ProgramPath;   // absolute path of the executable
    QString ProgramFolder; // where the service keeps its files (becomes CORVIX_HOME)
    bool SystemUnit = false; // a system unit (run by root) rather than a user unit
};

// One value of a unit file setting as a quoted word: backslash, quote and
// "%" (specifiers) escaped.  Good for paths and for the executable of
// ExecStart (systemd expands no "$" there).  Control characters cannot be
// written: empty answer.
QString SystemdQuote(const QString& text);

// The whole unit file.  Empty when a path cannot be written into it, or the
// program path holds a quote or a backslash (systemd does not start such).
QString ServiceUnitText(const TServiceUnitOptions& options);

// Where unit files go: "$XDG_CONFIG_HOME/systemd/user/" (default
// "~/.config/systemd/user/") for a user, "/etc/systemd/system/" for root.
QString UserUnitFolder();
QString SystemUnitFolder();

} // namespace corvix
