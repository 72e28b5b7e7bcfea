#pragma once

#include <QIcon>
#include <QTabBar>

#include <array>

namespace corvix {

class TMap;

// The row of map tabs ("TabControlMaps"): one tab per loaded map that is not
// closed, sorted by name, each with an icon for its state.  Choosing a tab
// emits MapChosen; its right-click menu closes a tab.
class TMapTabs : public QTabBar {
    Q_OBJECT
public:
    explicit TMapTabs(QWidget* parent = nullptr);

    // Rebuilds the tabs from the loaded maps and selects the shown map's.
    void UpdateMapsTabs();
    // Gives every tab the icon of its map's state.
    void UpdateMapsImages();
    // The map of a tab, null when it is no longer loaded.
    TMap* MapAt(int index) const;
    int IndexOfMap(const TMap* map) const;

    // "Close" of a tab's menu: the shown map or one with unsaved changes
    // goes through the window's close command (the tab being selected
    // first); any other map only loses its tab and stays monitored.
    void CloseMapTab(int index);

    // The six tab icons (TabsImages): view mode, edit mode, unsaved; the
    // same three again for the shown map.
    static const std::array<QIcon, 6>& TabsImages();

Q_SIGNALS:
    // The user chose another tab.
    void MapChosen(TMap* map);
    // The window's "Close" command should run on the shown map.
    void CloseCurrentMapRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool rebuilding_ = false;
};

} // namespace corvix
