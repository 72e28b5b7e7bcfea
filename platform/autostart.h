#pragma once

#include <QString>

namespace corvix {

// Start at logon: an XDG autostart entry "Corvalis.desktop" in the user's
// autostart folder that starts the program.

// $XDG_CONFIG_HOME/autostart/, or ~/.config/autostart/ when that variable is
// unset, empty or not absolute; with a trailing "/".
QString AutostartFolder();
QString AutostartFileName();

// One argument of a desktop entry's Exec value: quoted when it holds a
// reserved character (with ", `, $ and \ escaped inside the quotes), "%"
// doubled, then the string escapes of entry values applied (\\, \n, \t, \r).
QString DesktopExecArgument(const QString& argument);

// The text of the autostart entry that starts programPath.
QString AutostartEntry(const QString& programPath);

// true writes the entry for programPath (empty: the running program),
// replacing the file only once the new text is complete; false removes it.
// Returns false on failure; the caller may ignore it, the setting stays.
bool SetLaunchOnStartup(bool launch, const QString& programPath = {});

} // namespace corvix
