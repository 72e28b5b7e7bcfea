#pragma once

class QCheckBox;

namespace corvix {

class IOptionsHost;

// The Service page's buttons, shared by the program's and the watcher's
// options dialogs.

// Install or Uninstall through the host, with the outcome shown to the user.
// After a successful install the service does the monitoring: the windowed
// program need not start at logon and, when started, stays out of the way,
// so the three start-up boxes are set for that.
void RunServiceInstall(IOptionsHost* host, bool install, QCheckBox* launchOnStartup, QCheckBox* launchAsMinimized,
                       QCheckBox* showTrayIcon);

// View services: the service manager's report on the program's service.
void ShowServiceStatus(IOptionsHost* host);

} // namespace corvix
