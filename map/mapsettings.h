#pragma once

#include <QString>

namespace corvix {

class TMyIniFile;

// The settings of Corvix.ini that the map document reads, with their
// defaults; the settings module keeps them in its [Config] section.
struct TMapSettings {
    static QString DefaultMapFile() { return QStringLiteral("Maps\\Demo.map"); }

    QString MapFile = DefaultMapFile(); // "MapFile": the map opened at start
    QString PrevMapFile;                // "PrevMapFile": the map "Up One Map" returns to
    bool EditMode = true;               // "EditMode": new maps may be edited

    // Keys of the store's current section; a missing key keeps the value.
    void LoadConfig(const TMyIniFile& ini);
    void SaveConfig(TMyIniFile& ini) const;
};

// The program-wide values.
TMapSettings& MapSettings();

} // namespace corvix
