#include "map/mapshistory.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/ftpaddress.h"
#include "core/inifile.h"
#include "map/map.h"
#include "map/maphooks.h"

#include <QFileInfo>

#include <algorithm>

namespace corvix {
namespace {

QString SectionName(int index) { return QStringLiteral("Map") + QString::number(index); }

QString SameFileKey(const QString& name) { return AbsoluteFileName(name).toLower(); }

} // namespace

void TMapsHistory::LoadConfig(TMyIniFile& ini)
{
    Checkpoint("MHU.TMH.LoadConfig");
    items_.clear();
    for (int n = 0; ini.OpenSection(SectionName(n)); ++n)
        items_.push_back({ini.ReadString(QStringLiteral("File")),
                          ini.ReadPoint(QStringLiteral("Pos"), QPoint(0, 0))});
}

void TMapsHistory::SaveConfig(TMyIniFile& ini) const
{
    Checkpoint("MHU.TMH.SaveConfig");
    for (std::size_t n = 0; n < items_.size(); ++n) {
        const QString name = SectionName(int(n));
        ini.EraseSection(name);
        ini.CreateSection(name);
        ini.WriteString(QStringLiteral("File"), items_[n].FileName);
        if (!items_[n].Pos.isNull())
            ini.WritePoint(QStringLiteral("Pos"), items_[n].Pos);
    }
    // A store that held a longer list must not let its tail come back.
    for (int n = int(items_.size()); ini.FindSection(SectionName(n)); ++n)
        ini.EraseSection(SectionName(n));
}

int TMapsHistory::FindByFileName(const QString& name) const
{
    const QString key = SameFileKey(name);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (SameFileKey(items_[i].FileName) == key)
            return int(i);
    return -1;
}

void TMapsHistory::RegisterFileName(const QString& name)
{
    Checkpoint("MHU.TMH.RegisterFileName");
    const int i = FindByFileName(name);
    if (i >= 0)
        std::swap(items_[0], items_[std::size_t(i)]);
    else
        items_.insert(items_.begin(), TMapsHistoryItem{name, QPoint(0, 0)});
}

void TMapsHistory::DeleteOld()
{
    Checkpoint("MHU.TMH.DeleteOld");
    std::erase_if(items_, [](const TMapsHistoryItem& item) {
        return !IsFtpName(item.FileName) && !QFileInfo::exists(AbsoluteFileName(item.FileName));
    });
    if (items_.size() > std::size_t(MaxEntries))
        items_.resize(std::size_t(MaxEntries));
}

void TMapsHistory::RegisterPosition(const QString& name, int x, int y)
{
    const int i = FindByFileName(name);
    if (i >= 0)
        items_[std::size_t(i)].Pos = QPoint(x, y);
}

QString TMapsHistory::MenuCaption(int index, const QString& fileName)
{
    return u'&' + QString::number(index) + QStringLiteral(": ") + RedactFtpPassword(fileName);
}

TMapsHistory& MapsHistory()
{
    static TMapsHistory history;
    return history;
}

void RegisterRecentMap(const TMap& map)
{
    Checkpoint("MHU.RRMRegisterRecentMap");
    TMapsHistory& history = MapsHistory();
    if (map.HasFile && !map.LoadFailed)
        history.RegisterFileName(map.FileName);
    history.DeleteOld();
    if (MapHooks().RecentMapsChanged)
        MapHooks().RecentMapsChanged();
}

} // namespace corvix
