#include "map/mapsettings.h"

#include "core/inifile.h"

namespace corvix {

void TMapSettings::LoadConfig(const TMyIniFile& ini)
{
    MapFile = ini.ReadString(QStringLiteral("MapFile"), MapFile);
    PrevMapFile = ini.ReadString(QStringLiteral("PrevMapFile"), PrevMapFile);
    EditMode = ini.ReadBool(QStringLiteral("EditMode"), EditMode);
}

void TMapSettings::SaveConfig(TMyIniFile& ini) const
{
    ini.WriteString(QStringLiteral("MapFile"), MapFile);
    ini.WriteString(QStringLiteral("PrevMapFile"), PrevMapFile);
    ini.WriteBool(QStringLiteral("EditMode"), EditMode);
}

TMapSettings& MapSettings()
{
    static TMapSettings settings;
    return settings;
}

} // namespace corvix
