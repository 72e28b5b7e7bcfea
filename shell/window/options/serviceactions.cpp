#include "shell/window/options/serviceactions.h"

#include "core/userinterface.h"
#include "shell/window/options/optionshost.h"

#include <QCheckBox>

namespace corvix {

namespace {

void ShowOutcome(const TOptionsOutcome& result)
{
    ShowMessage(result.Ok ? MessageKind::Information : MessageKind::Error, result.Message);
}

} // namespace

void RunServiceInstall(IOptionsHost* host, bool install, QCheckBox* launchOnStartup, QCheckBox* launchAsMinimized,
                       QCheckBox* showTrayIcon)
{
    if (!host)
        return;
    const TOptionsOutcome result = install ? host->InstallService() : host->UninstallService();
    ShowOutcome(result);
    if (install && result.Ok) {
        launchOnStartup->setChecked(false);
        launchAsMinimized->setChecked(true);
        showTrayIcon->setChecked(true);
    }
}

void ShowServiceStatus(IOptionsHost* host)
{
    if (host)
        ShowOutcome(host->ServiceStatus());
}

} // namespace corvix
