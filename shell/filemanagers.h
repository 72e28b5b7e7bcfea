#pragma once

#include "notify/commandline.h"

#include <QString>

#include <optional>

namespace corvix {

// The two file managers a device's network shares open in: a two-panel one
// (Double Commander, "doublecmd") and a console one (Midnight Commander,
// "mc", in the desktop's terminal "x-terminal-emulator").  Each call looks
// for the programs on PATH anew; the menus hide a manager that is absent.
enum class TFileManager { TwoPanel, Console };

// The host part of a device address that may be handed to another program:
// an IPv4 address, an IPv6 address (in brackets, as URLs want it) or a host
// name of letters, digits, hyphens and points that begins and ends with a
// letter or digit.  Empty for anything else (blanks, shell characters,
// a leading "-", schemes, paths).
QString ShareHost(const QString& address);

// Whether the manager (and for the console one the terminal) is installed.
bool FileManagerExists(TFileManager manager);

// The program and its arguments that show the shares of the address's host
// ("smb://host/" as a single argument, never through a shell); none when
// the manager is absent or the address is no valid host.
std::optional<TProgramCommand> FileManagerCommand(TFileManager manager, const QString& address);

// Starts the manager on the address; nothing for an address that is not a
// valid host or a manager that is absent; a failed start is shown.
void OpenInFileManager(TFileManager manager, const QString& address);

} // namespace corvix
