#pragma once

#include <QString>

#include <vector>

namespace corvix {

class TMap;
class TMaps;

// The caption of a map's tab: its file name without folder and without
// everything from its first point ("Maps\Net.Office.map" gives "Net").
QString MapTabCaption(const QString& fileName);

struct TMapTab {
    QString Caption;
    TMap* Map = nullptr;
};

// One tab for every loaded map that is not closed, sorted by caption
// ignoring letter case (maps of equal captions keep their list order).
std::vector<TMapTab> BuildMapTabs(const TMaps& maps);

// The tab icons: 0 view mode, 1 edit mode, 2 unsaved changes; plus 3 for
// the map shown.
constexpr int MapTabImageCount = 6;
int MapTabImageIndex(const TMap& map, bool current);

} // namespace corvix
