#pragma once

#include <QWidget>

class QToolButton;

namespace corvix {

class TMap;
class TMapTabs;
class TMapView;

// The central area of the main window: the map tabs with their close
// button above the map view.
class TMapPanel : public QWidget {
    Q_OBJECT
public:
    explicit TMapPanel(QWidget* parent = nullptr);

    TMapView* View() const { return view_; }
    TMapTabs* Tabs() const { return tabs_; }

    // Switches the view to a map (the tab of a chosen map, a linked map, a
    // map opened from a file...): status "Opening...", the view's part
    // (ShowMap), the tabs, then MapSelected for the window's part (device
    // refresh with reloading when force or the map was closed, notification
    // rules when force, clearing the undo history when force or it has
    // none, a full check when changed, the maps-server check, the edit-mode
    // display).
    void SelectMap(TMap* map, bool force);

Q_SIGNALS:
    void StatusText(const QString& text);
    void MapSelected(TMap* map, bool changed, bool force, bool wasClosed);
    // A tab was chosen by the user (after MapSelected): the status resets.
    void TabSwitched(TMap* map);
    // The tab menu or the close button: the window's "Close" command.
    void CloseCurrentMapRequested();

private:
    TMapTabs* tabs_ = nullptr;
    TMapView* view_ = nullptr;
    QToolButton* closeButton_ = nullptr;
};

} // namespace corvix
