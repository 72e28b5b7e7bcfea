#include "map/maps.h"

#include "core/checkpoint.h"
#include "core/configfile.h"
#include "core/errorlist.h"
#include "core/filemessages.h"
#include "core/filenames.h"
#include "map/laststatus.h"
#include "map/mapsettings.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace corvix {
namespace {

TMap*& CurrentMapSlot()
{
    static TMap* current = nullptr;
    return current;
}

std::unique_ptr<TLastStatus>& LastStatusSlot()
{
    static std::unique_ptr<TLastStatus> status;
    return status;
}

} // namespace

TMap* TMaps::GetMap(const QString& name, bool& created, bool showError)
{
    Checkpoint("MU.TM.GetMap");
    if (TMap* loaded = FindLoaded(name)) {
        created = false;
        return loaded;
    }
    TMap* map = Add(std::make_unique<TMap>());
    if (const auto it = preloaded_.find(AbsoluteFileName(name).toLower()); it != preloaded_.end()) {
        const std::optional<QString> text = std::move(it->second);
        preloaded_.erase(it);
        map->LoadText(name, text ? &*text : nullptr, showError);
    } else {
        map->Load(name, showError);
    }
    created = true;
    return map;
}

TMap* TMaps::FindLoaded(const QString& name) const
{
    const QString lower = AbsoluteFileName(name).toLower();
    for (const auto& map : *this)
        if (map->HasFile && map->LowerName == lower)
            return map.get();
    return nullptr;
}

TMap* TMaps::Find(int mapId) const
{
    const auto it = std::lower_bound(items_.begin(), items_.end(), mapId,
                                     [](const std::unique_ptr<TMap>& map, int id) { return map->MapId < id; });
    return it != items_.end() && (*it)->MapId == mapId ? it->get() : nullptr;
}

void TMaps::DeleteIdenticalMaps(TMap* map)
{
    Checkpoint("MU.TM.DeleteIdenticalMaps");
    for (int i = Count() - 1; i >= 0; --i) {
        TMap* other = Get(i);
        if (other == map || other->LowerName != map->LowerName)
            continue;
        for (const auto& any : *this)
            for (const auto& device : any->Devices)
                if (device->Map == other)
                    device->Map = map;
        if (CurrentMap() == other)
            SetCurrentMap(map);
        Extract(i);
    }
}

void TMaps::Preload(const QString& name, const QString* text)
{
    preloaded_[AbsoluteFileName(name).toLower()] = text ? std::optional<QString>(*text) : std::nullopt;
}

void TMaps::Free(TMap* map)
{
    Checkpoint("MU.TM.Free");
    const int index = IndexOf(map);
    if (index < 0 || map == CurrentMap())
        return;
    for (const auto& any : *this)
        for (const auto& device : any->Devices)
            if (device->Map == map)
                device->Map = nullptr;
    Extract(index);
}

bool TMaps::IsPreloaded(const QString& name) const
{
    return preloaded_.count(AbsoluteFileName(name).toLower()) > 0;
}

void TMaps::NoteUnreadRemoteLink(const QString& name)
{
    const QString lower = AbsoluteFileName(name).toLower();
    for (const QString& noted : unreadRemoteLinks_)
        if (AbsoluteFileName(noted).toLower() == lower)
            return;
    unreadRemoteLinks_.append(name);
}

QStringList TMaps::TakeUnreadRemoteLinks() { return std::exchange(unreadRemoteLinks_, {}); }

void TMaps::FreeAndClear()
{
    SetCurrentMap(nullptr);
    preloaded_.clear();
    remoteLinksLater_ = false;
    unreadRemoteLinks_.clear();
    Clear();
}

TMaps& Maps()
{
    static TMaps maps;
    return maps;
}

TMap* CurrentMap() { return CurrentMapSlot(); }

void SetCurrentMap(TMap* map) { CurrentMapSlot() = map; }

TLastStatus* LastStatus() { return LastStatusSlot().get(); }

void InitMaps()
{
    Checkpoint("MU.IMInitMaps");
    auto& status = LastStatusSlot();
    status = std::make_unique<TLastStatus>();
    // A missing file means no states yet; one that is there but cannot be
    // read (a pipe, a folder) is reported and the states start empty.
    const QFileInfo info(status->FileName());
    if (!status->Load() && (info.exists() || info.isSymLink()))
        AddError(UnableToReadText(status->FileName(), status->ErrorText()));
    const QString name = MapSettings().MapFile.trimmed().isEmpty() ? TMapSettings::DefaultMapFile()
                                                                   : MapSettings().MapFile;
    SetCurrentMap(Maps().GetMap(name, true));
}

bool SaveStatus()
{
    Checkpoint("MU.SSSaveStatus");
    TLastStatus* status = LastStatus();
    if (!status)
        return false;
    for (const auto& map : Maps())
        if (map->HasFile)
            map->WriteStatus(*status);
    // Sections are named by map file, and an FTP name holds its password:
    // the file is for its owner's eyes only, like Corvix.ini.
    if (SaveOwnerOnly(*status))
        return true;
    // A full or read-only disk: the states of this run are lost, say so.
    AddError(UnableToWriteText(status->FileName(), status->ErrorText()));
    return false;
}

void DestroyMaps()
{
    Checkpoint("MU.DMDestroyMaps");
    SaveStatus();
    Maps().FreeAndClear();
    LastStatusSlot().reset();
}

} // namespace corvix
