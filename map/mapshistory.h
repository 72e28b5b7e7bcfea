#pragma once

#include <QPoint>
#include <QString>

#include <vector>

namespace corvix {

class TMap;
class TMyIniFile;

// One recently opened map and the scroll position it was left at.
struct TMapsHistoryItem {
    QString FileName;
    QPoint Pos;
};

// The recently opened maps, most recent first; kept in Corvix.ini as
// sections "Map0", "Map1", ... with the keys "File" and "Pos".
class TMapsHistory {
public:
    static constexpr int MaxEntries = 10;

    void LoadConfig(TMyIniFile& ini);
    void SaveConfig(TMyIniFile& ini) const;

    // Index of the entry naming the same file (absolute names compared in
    // lower case), else -1.
    int FindByFileName(const QString& name) const;
    // Moves a known entry to the front by swapping it with the first one;
    // an unknown name is inserted at the front.
    void RegisterFileName(const QString& name);
    // Drops entries whose file does not exist, then keeps the first ten.
    // Files on an FTP server are kept: checking them would need the network.
    void DeleteOld();
    void RegisterPosition(const QString& name, int x, int y);

    int Count() const { return int(items_.size()); }
    const TMapsHistoryItem& Get(int index) const { return items_.at(std::size_t(index)); }
    const std::vector<TMapsHistoryItem>& Items() const { return items_; }
    void Clear() { items_.clear(); }

    // The caption of a "Reopen" menu item: "&" + index + ": " + file name.
    static QString MenuCaption(int index, const QString& fileName);

private:
    std::vector<TMapsHistoryItem> items_;
};

// The program's recent maps.
TMapsHistory& MapsHistory();

// After a map was shown, loaded or saved: a map that belongs to a file it
// was read from (or written to) goes to the front of the recent maps; a new
// map and one whose file could not be read are not remembered.  Then entries
// of files that are gone are dropped, the list is cut to its length and the
// "Reopen" menus are told.
void RegisterRecentMap(const TMap& map);

} // namespace corvix
