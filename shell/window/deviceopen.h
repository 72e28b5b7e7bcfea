#pragma once

#include <QString>

namespace corvix {

class TDevice;

// What the device's own Open starts: a web address as a URL (http, https
// and ftp only; "www.host" becomes http), any other address as the
// network share of that host (smb://host).  Empty when there is nothing
// safe to open: no address, another scheme, or characters that do not
// belong in a host name.  Addresses come from map files and maps servers,
// so nothing else is handed to the desktop.
QString DeviceOpenTarget(const QString& address, bool webAddress);

// Opens the device's target with the desktop's handler; a failure is shown.
void OpenDeviceAddress(const TDevice& device);

} // namespace corvix
