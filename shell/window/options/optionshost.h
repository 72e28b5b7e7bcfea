#pragma once

#include <QString>

namespace corvix {

// The outcome of a request of the options dialog, with the text for the user.
struct TOptionsOutcome {
    bool Ok = false;
    QString Message;
};

// What the options dialog asks of the program that shows it, beyond the
// settings it edits: the Service page's install, uninstall and status.  The
// main window passes its own; a dialog without one (made only for its
// texts) has the Service buttons disabled.
class IOptionsHost {
public:
    virtual ~IOptionsHost() = default;
    virtual TOptionsOutcome InstallService() = 0;
    virtual TOptionsOutcome UninstallService() = 0;
    // The service manager's report on the program's service.
    virtual TOptionsOutcome ServiceStatus() = 0;
};

} // namespace corvix
