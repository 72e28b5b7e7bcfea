#pragma once

#include "shell/commandrunner.h"
#include "shell/serviceinstaller.h"
#include "shell/window/options/optionshost.h"

namespace corvix {

// The program as the options dialog's Service page sees it: the systemd
// unit of this executable, installed through the service installer, and
// the manager's status report.  Tests give their own unit folder and
// command runner.
class TServiceOptionsHost : public IOptionsHost {
public:
    TServiceOptionsHost();
    TServiceOptionsHost(TServicePlacement placement, TCommandRunner runner);

    TOptionsOutcome InstallService() override;
    TOptionsOutcome UninstallService() override;
    TOptionsOutcome ServiceStatus() override;

private:
    TServicePlacement placement_;
    TCommandRunner runner_;
};

} // namespace corvix
