#pragma once

#include <QString>

namespace corvix {

class TMyIniFile;

// The keys of [Config] in Corvix.ini that only the program shell reads.
struct TShellSettings {
    // "NewVersionURL": the page the version check reads (a line naming the
    // newest release).  Empty: no check, whatever "CheckNewVersion" says.
    QString NewVersionURL;

    void LoadConfig(const TMyIniFile& ini);
    void SaveConfig(TMyIniFile& ini) const;
};

// The program-wide values.
TShellSettings& ShellSettings();

// Chains the shell's keys onto the [Config] hooks already installed (the map
// document's), so that Init and SaveConfig read and write both.
void InstallShellConfigHooks();

} // namespace corvix
