#include "notify/extcmdhook.h"

#include "core/config.h"
#include "notify/externalcommand.h"

namespace corvix {

void InstallExtCmdConfigHook()
{
    ConfigHooks().ExtCmds = {[](TMyIniFile& ini) { ExternalCommands().Init(ini); },
                             [](TMyIniFile& ini) { ExternalCommands().SaveConfig(ini); }};
}

} // namespace corvix
