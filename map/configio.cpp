#include "map/configio.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/configpages.h"
#include "core/filenames.h"
#include "core/inifile.h"
#include "map/appearance.h"
#include "map/inireading.h"
#include "map/linetype.h"
#include "map/maps.h"
#include "map/mapsettings.h"
#include "map/mapshistory.h"
#include "map/password.h"

namespace corvix {
namespace {

const QString kDevice = QStringLiteral("Device");
const QString kLineType = QStringLiteral("LineType");

// Shared maps open in view mode unless the user chose otherwise: with a
// maps server in use, a file without "EditMode" means false.
void ApplyMapsServerEditMode(TMyIniFile& ini)
{
    if (Config().MapsServer.Type == TMapsServerType::None)
        return;
    const bool stored = ini.OpenSection(QStringLiteral("Config")) && ini.ValueExists(QStringLiteral("EditMode"));
    if (!stored)
        MapSettings().EditMode = false;
}

} // namespace

void LoadDeviceTypes(TMyIniFile& ini, TGroups& types, const TPluginLookup& plugins)
{
    Checkpoint("CIO.LDTLoadDeviceTypes");
    types.Clear();
    ForEachNumberedSection(ini, kDevice, [&](int) {
        auto type = std::make_unique<TGroup>();
        type->Load(ini, types, plugins);
        types.Add(std::move(type));
    });
    types.Sort();
    if (types.IsEmpty())
        AddStdGroups(types, plugins);
}

void SaveDeviceTypes(TMyIniFile& ini, const TGroups& types, const TPluginLookup& plugins)
{
    Checkpoint("CIO.SDTSaveDeviceTypes");
    WriteNumberedSections(ini, kDevice, types.Count(), [&](int n) { types.Get(n)->Save(ini, plugins); });
}

TGroups CopyDeviceTypes(const TGroups& types)
{
    TGroups copy;
    for (const auto& type : types) {
        auto item = std::make_unique<TGroup>();
        item->Assign(*type);
        copy.Add(std::move(item));
    }
    copy.NoteId(types.NextId() - 1);
    return copy;
}

void ReplaceDeviceTypes(TGroups& types, TGroups&& edited)
{
    types = std::move(edited);
    types.Sort();
    for (const auto& type : types)
        types.NoteId(type->Id);
}

TGroup* AddDeviceTypeCopy(TGroups& types, const TGroup& source)
{
    auto copy = std::make_unique<TGroup>();
    copy->Assign(source);
    copy->Name = CopyName(source.Name);
    copy->Id = types.NewId();
    return types.Add(std::move(copy));
}

void LoadLineTypes(TMyIniFile& ini, TLineTypes& types)
{
    Checkpoint("CIO.LLTLoadLineTypes");
    types.Clear();
    ForEachNumberedSection(ini, kLineType, [&](int) { types.LoadType(ini); });
    if (types.IsEmpty())
        CreateStdLineTypes(types);
}

void SaveLineTypes(TMyIniFile& ini, const TLineTypes& types)
{
    Checkpoint("CIO.SLTSaveLineTypes");
    WriteNumberedSections(ini, kLineType, types.Count(), [&](int n) { types.SaveType(ini, *types.Get(n)); });
}

void LoadMapConfigKeys(const TMyIniFile& ini)
{
    DefaultAppearance().Load(ini);
    MapSettings().LoadConfig(ini);
    TNewLineDefaults& line = NewLineDefaults();
    line.LineColor = ReadColorOrDefault(ini, QStringLiteral("LineColor"), line.LineColor);
    line.LineStyle = ini.ReadInteger(QStringLiteral("LineStyle"), line.LineStyle);
    line.LineThickness = ini.ReadInteger(QStringLiteral("LineThickness"), line.LineThickness);
    line.LineTypeID = ini.ReadInteger(QStringLiteral("LineTypeID"), line.LineTypeID);
    // Before any map is read: its stored passwords use this pair.
    PasswordKey().LoadConfig(ini);
}

namespace {

// A map worth opening at the next start: it was read from, or written to,
// its file.  A new map ("Maps\Default.map" until saved) and a map whose file
// could not be read would show an empty tab and an error instead.
bool IsMapToRemember(const TMap* map) { return map && map->HasFile && !map->LoadFailed; }

// The "MapFile" to store: the shown map when it has a file; else the most
// recently used map with a file that is still open; else the setting as it was.
QString MapToOpenNextTime(const TMap* currentMap)
{
    if (IsMapToRemember(currentMap))
        return RelativeFileName(currentMap->FileName);
    for (const TMapsHistoryItem& item : MapsHistory().Items()) {
        const QString lower = AbsoluteFileName(item.FileName).toLower();
        for (const auto& map : Maps())
            if (!map->Closed && IsMapToRemember(map.get()) && map->LowerName == lower)
                return RelativeFileName(map->FileName);
    }
    return MapSettings().MapFile;
}

} // namespace

void SaveMapConfigKeys(TMyIniFile& ini, const TMap* currentMap)
{
    (currentMap ? currentMap->Appearance : DefaultAppearance()).Save(ini);

    TMapSettings settings = MapSettings();
    if (currentMap) {
        settings.MapFile = MapToOpenNextTime(currentMap);
        settings.EditMode = currentMap->EditMode;
    }
    settings.SaveConfig(ini);

    const TNewLineDefaults& line = NewLineDefaults();
    ini.WriteColor(QStringLiteral("LineColor"), line.LineColor);
    ini.WriteInteger(QStringLiteral("LineStyle"), line.LineStyle);
    ini.WriteInteger(QStringLiteral("LineThickness"), line.LineThickness);
    ini.WriteInteger(QStringLiteral("LineTypeID"), line.LineTypeID);
    PasswordKey().SaveConfig(ini);
}

void InstallMapConfigHooks(TPluginLookup plugins)
{
    TConfigHooks& hooks = ConfigHooks();
    hooks.DeviceTypes.Load = [plugins](TMyIniFile& ini) { LoadDeviceTypes(ini, DeviceTypes(), plugins); };
    hooks.DeviceTypes.Save = [plugins](TMyIniFile& ini) { SaveDeviceTypes(ini, DeviceTypes(), plugins); };
    hooks.LineTypes.Load = [](TMyIniFile& ini) { LoadLineTypes(ini, LineTypes()); };
    hooks.LineTypes.Save = [](TMyIniFile& ini) { SaveLineTypes(ini, LineTypes()); };
    hooks.ConfigKeys.Load = [](TMyIniFile& ini) { LoadMapConfigKeys(ini); };
    hooks.ConfigKeys.Save = [](TMyIniFile& ini) { SaveMapConfigKeys(ini, CurrentMap()); };
    hooks.RecentMaps.Load = [](TMyIniFile& ini) { MapsHistory().LoadConfig(ini); };
    hooks.RecentMaps.Save = [](TMyIniFile& ini) { MapsHistory().SaveConfig(ini); };
    hooks.Loaded = ApplyMapsServerEditMode;
}

} // namespace corvix
