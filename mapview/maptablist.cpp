#include "mapview/maptablist.h"

#include "map/maps.h"
#include "map/undo.h"

#include <algorithm>

namespace corvix {

QString MapTabCaption(const QString& fileName)
{
    const qsizetype slash = std::max(fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u'/'));
    QString name = fileName.mid(slash + 1);
    const qsizetype point = name.indexOf(u'.');
    if (point >= 0)
        name.truncate(point);
    return name;
}

std::vector<TMapTab> BuildMapTabs(const TMaps& maps)
{
    std::vector<TMapTab> tabs;
    for (const auto& map : maps)
        if (!map->Closed)
            tabs.push_back({MapTabCaption(map->FileName), map.get()});
    std::stable_sort(tabs.begin(), tabs.end(), [](const TMapTab& a, const TMapTab& b) {
        return a.Caption.compare(b.Caption, Qt::CaseInsensitive) < 0;
    });
    return tabs;
}

int MapTabImageIndex(const TMap& map, bool current)
{
    const int state = NeedSave(map) ? 2 : map.EditMode ? 1 : 0;
    return state + (current ? 3 : 0);
}

} // namespace corvix
