#pragma once

#include <QObject>
#include <QSize>

#include <functional>
#include <map>

class QAction;
class QMenu;
class QMainWindow;
class QMenuBar;
class QWidget;

namespace corvix {

class TMap;
class TMapView;

// The arrange and transform commands of the main window: the six
// alignments, Align to Grid, the two even spacings, Move Nodes of Lines to
// Centers, the options Arrange by Labels and Link Lines to Devices, the
// four whole-map transforms and the group operations wizard.  Each works
// on the shown map, passes the lock check first, repaints and takes an
// undo snapshot.  The actions are children of the window (their shortcuts
// work anywhere in it) and are enabled by edit mode and selection.
class TArrangeCommands : public QObject {
    Q_OBJECT
public:
    struct THost {
        std::function<bool()> CheckCanClose; // the lock check; empty: never locked
        std::function<void()> RepaintMap;     // after a change of the shown map
        std::function<QSize()> VisibleArea;   // the map view's viewport
        // After the group operations: devices took other types or names.
        std::function<void()> DevicesChanged;
    };

    TArrangeCommands(QWidget* window, THost host);

    // Adds the "&Align" and "&Rotate" submenus, Link Lines to Devices and
    // Group Operations to the menu bar's Edit menu (created when the bar has
    // none yet).
    void AddToMenuBar(QMenuBar* bar);
    QMenu* AlignMenu() const { return menuAlign_; }
    QMenu* RotateMenu() const { return menuRotate_; }
    QAction* Action(const QString& objectName) const;

    // Enables the commands for the shown map's edit mode and selection and
    // shows the two options' check marks.
    void UpdateState();

private:
    QAction* Make(const char* name, const QString& text, const QString& hint, const char* key,
                  std::function<void()> run);
    bool Check() const;
    TMap* EditableMap() const;
    void Changed(TMap& map);
    void Align(int alignment);
    void Arrange(bool vertical);
    void AlignToGrid();
    void CenterLines();
    void Transform(int transform);
    void GroupOperations();

    QWidget* window_;
    THost host_;
    std::map<QString, QAction*> actions_;
    QMenu* menuAlign_ = nullptr;
    QMenu* menuRotate_ = nullptr;
};

// Creates the commands for the main window over its map view and adds
// them to its Edit menu; they refresh their state with every repaint.
TArrangeCommands* InstallArrangeCommands(QMainWindow* window, TMapView* view);

} // namespace corvix
