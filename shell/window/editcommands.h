#pragma once

#include "mapview/edit/editorhost.h"
#include "mapview/edit/mapeditor.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace corvix {

class TDevice;
class TGrObject;
class TMap;
class TMapEditController;
class TTamrixMainForm;

// The editing commands of the main window: the edit-mode switch, Undo,
// Redo, Cut, Copy, Paste, Delete, Select All, Add Line, Add Label, Add
// Device and Set Device Type, the device's Open and Configure, Bind/Unbind,
// and the popup menus of the map canvas.  It puts the map editor on the
// main window's map view and keeps the commands' states in step with the
// shown map and its edit mode.
class TEditCommands : public QObject {
    Q_OBJECT
public:
    // The properties dialog of a map object (view-only when the map is not
    // in edit mode); true when confirmed.
    using TConfigure = std::function<bool(QWidget* parent, TMap& map, TGrObject& object, bool viewOnly)>;

    explicit TEditCommands(TTamrixMainForm& form);
    ~TEditCommands() override;

    // The "&Edit" menu before `before` in the menu bar; the edit-mode
    // switch into `view`.
    void AddToMenus(QMenuBar& bar, QAction* before, QMenu& view);
    // The dialog takes its own undo snapshot when confirmed.
    void SetConfigure(TConfigure configure) { configure_ = std::move(configure); }
    // The dialog of a device just added (opens on its name); false: cancelled.
    using TConfigureNew = std::function<bool(TMap& map, TDevice& device)>;
    void SetConfigureNewDevice(TConfigureNew configure) { configureNew_ = std::move(configure); }
    // The external command a double click runs on a device; false when the
    // device has none (the usual default item runs then).
    void SetDefaultCommand(std::function<bool(TDevice&)> run) { defaultCommand_ = std::move(run); }
    // Another default item of the device menu (double click): the command
    // chosen for the device by the settings, or none; `run` carries it out
    // on the device that was double-clicked.
    struct TDeviceDefault {
        std::function<QAction*(const TDevice&)> Item;
        std::function<void(TDevice&)> Run;
    };
    void SetDeviceDefault(TDeviceDefault other) { deviceDefault_ = std::move(other); }
    // Asked before the shown map enters (true) or leaves edit mode; false
    // keeps the mode (the maps server's lock).
    using TEditModeGuard = std::function<bool(TMap& map, bool toEdit)>;
    void SetEditModeGuard(TEditModeGuard guard) { editModeGuard_ = std::move(guard); }
    // Select Line Node (Tab on the map and the line menu).
    void SetSelectLineNode(QAction* action, std::function<void()> run);
    // After every refresh and map switch: enabling, check marks, captions.
    void UpdateState();
    void MapSwitched();

    TMapEditController& Controller() { return *controller_; }
    // The popup menu last asked for by the canvas (tests trigger its items).
    QMenu* Popup(TEditPopup kind) const;
    QMenu* LastPopup() const { return lastPopup_; }
    // The device a command acts on: the one found under the pointer for a
    // popup command, else the first selected one.
    TDevice* TargetDevice();
    // The line (and node) under the pointer when a popup command runs;
    // empty outside a popup.
    TEditorHit TargetLine() const;
    // The extra address under the pointer for a popup command, else -1.
    int TargetExtraAddress();

    // Commands (also reachable through their actions).
    void SwitchEditMode();
    void UndoCommand(bool redo);
    void CutCopy(bool cut);
    void Paste();
    void AddDevice(int typeId);
    void AddLabel();
    void SetDeviceType(int typeId);
    void ToggleBindingFromMenu();
    void OpenDevice(TDevice& device);
    // The double click on a device: the default item of its menu.
    void DeviceDefaultAction(TDevice& device);
    // The properties dialog of an object; until the dialogs are joined,
    // nothing happens and false comes back.
    bool ConfigureObject(TGrObject& object);

private:
    QAction* Make(const char* name, const QString& text, const QList<QKeySequence>& keys = {});
    void ShowPopup(TEditPopup kind, QPoint globalPos);
    void FillTypeMenu(QMenu& menu, bool addDevice);
    void Changed(TMap& map, bool devices);

    TTamrixMainForm& form_;
    TMapEditController* controller_ = nullptr;
    TEditModeGuard editModeGuard_;
    TConfigure configure_;
    TConfigureNew configureNew_;
    std::function<void()> selectLineNode_;
    std::function<bool(TDevice&)> defaultCommand_;
    TDeviceDefault deviceDefault_;
    bool fromPopup_ = false;
    int lastTypeId_ = -1;

    QMenu* menuEdit_ = nullptr;
    QMenu* menuAddDevice_ = nullptr;
    QMenu* menuDeviceType_ = nullptr;
    QMenu* popupMap_ = nullptr;
    QMenu* popupViewMap_ = nullptr;
    QMenu* popupDevice_ = nullptr;
    QMenu* popupExtraAddress_ = nullptr;
    QMenu* popupLine_ = nullptr;
    QMenu* popupLabel_ = nullptr;
    QMenu* lastPopup_ = nullptr;

public:
    QAction* actViewEditMode = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QAction* actCut = nullptr;
    QAction* actCopy = nullptr;
    QAction* actPaste = nullptr;
    QAction* actDelete = nullptr;
    QAction* actSelectAll = nullptr;
    QAction* actAddLine = nullptr;
    QAction* actAddLabel = nullptr;
    QAction* actOpenDevice = nullptr;
    QAction* actConfigDevice = nullptr;
    QAction* actBind = nullptr;
    QAction* actCopyDeviceAddress = nullptr;
    QAction* actConfigLine = nullptr;
    QAction* actConfigLabel = nullptr;
    QAction* actAppearance = nullptr;
    QAction* actZoomIn = nullptr;
    QAction* actZoomOut = nullptr;
    QAction* actZoomReset = nullptr;
    QAction* actZoomFit = nullptr;
};

} // namespace corvix
