#include "shell/shellsettings.h"

#include "core/config.h"
#include "core/inifile.h"

namespace corvix {

void TShellSettings::LoadConfig(const TMyIniFile& ini)
{
    NewVersionURL = ini.ReadString(QStringLiteral("NewVersionURL"), NewVersionURL).trimmed();
}

void TShellSettings::SaveConfig(TMyIniFile& ini) const
{
    ini.WriteStringDef(QStringLiteral("NewVersionURL"), NewVersionURL, QString());
}

TShellSettings& ShellSettings()
{
    static TShellSettings settings;
    return settings;
}

void InstallShellConfigHooks()
{
    TConfigPartHook& keys = ConfigHooks().ConfigKeys;
    keys.Load = [previous = keys.Load](TMyIniFile& ini) {
        if (previous)
            previous(ini);
        ShellSettings().LoadConfig(ini);
    };
    keys.Save = [previous = keys.Save](TMyIniFile& ini) {
        if (previous)
            previous(ini);
        ShellSettings().SaveConfig(ini);
    };
}

} // namespace corvix
