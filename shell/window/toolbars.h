#pragma once

#include "core/toolbarlayout.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace corvix {

class TCustomizeForm;

// The seven tool bars of the main window in its top tool bar area: built
// from the designed layout, read from and written to "ToolBar.ini" in the
// program folder, shown and hidden through their toggle commands, reset to
// the design.  Buttons are the window's own commands found by object name.
class TToolBars : public QObject {
    Q_OBJECT
public:
    // `openDropDown` becomes the menu of every Open button.
    TToolBars(QMainWindow& window, QMenu* openDropDown);

    // Once, after every command of the window exists: builds the design,
    // captures it as the default layout and reads "ToolBar.ini" (deleted
    // instead when Corvix.ini was last written by an old version whose
    // layout no longer fits).
    void InitToolBars(bool fromOldVersion);

    // From "ToolBar.ini" (false when it is missing or unreadable: the
    // layout stays) or from the designed layout.
    bool LoadToolBar(bool fromFile);
    // Writes "ToolBar.ini" without an error box, or returns the layout text.
    QString SaveToolBar(bool toFile);
    // At close: the layout is written only when it changed.
    void SaveIfChanged();

    QAction* GetActionByName(const QString& name) const;
    void UpdateActionsToolBar();
    void UpdateBtOpenDropDownMenu();
    void ApplyToolBarOptions();
    // Asks, then returns to the designed layout and deletes "ToolBar.ini";
    // true when it did.
    bool ResetToolBars();

    // Every command of the window with its category (the menu bar menu it
    // is first found in), in menu order.
    struct TCommand {
        QString Category;
        QAction* Action;
    };
    std::vector<TCommand> CommandList() const;

    // The modeless Customize window (raised when open).  While it is open
    // the tool bars take dropped buttons and their buttons are dragged
    // rather than run.
    void Customize();
    TCustomizeForm* CustomizeWindow() const { return customize_; }
    // The program closes: the window goes without saving anything.
    void CloseCustomize();

    // The seven toggle commands, Reset and Customize (the tool bar area's
    // popup menu and the View menu's "&Toolbar" submenu).
    void FillMenu(QMenu& menu) const;
    QAction* CustomizeAction() const { return actCustomize_; }

    bool Changed() const { return changed_; }
    void SetChanged() { changed_ = true; }
    const QString& DefaultToolBarLayout() const { return defaultLayout_; }
    const std::vector<QToolBar*>& Bars() const { return bars_; }
    QToolBar* Bar(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchButtons();
    void EndCustomize();
    bool DragButton(QToolBar* bar, QObject* button);
    void DropButton(QToolBar* bar, const QString& name, const QPoint& pos);
    std::vector<TToolBarBand> Bands() const;
    void Build(const std::vector<TToolBarBand>& bands);

    QMainWindow& window_;
    QMenu* openDropDown_;
    std::vector<QToolBar*> bars_; // band order
    std::vector<QAction*> toggles_; // by tool bar, in design order
    std::vector<int> widths_;      // by tool bar, in design order
    QAction* actReset_ = nullptr;
    QAction* actCustomize_ = nullptr;
    QString defaultLayout_;
    bool changed_ = false;
    QPointer<TCustomizeForm> customize_;
    bool customizing_ = false; // the window is open (its pointer clears late)
    bool closing_ = false;
    QPointer<QToolBar> dragFrom_;
    QPointer<QAction> dragged_;
};

} // namespace corvix
