#pragma once

#include <functional>

class QWidget;

namespace corvix {

class TDevice;
class TGrObject;
class TMap;

// What the property dialogs ask of the program that shows them.  Every
// member may be empty: the dialogs then only change the map.
struct TObjectDialogHost {
    // The options dialog on its line-types page; true when confirmed.
    std::function<bool()> ConfigureLineTypes;
    // After a device or device type changed: the device-change refresh of
    // the shown map (tabs, trace route, repaint, status reset).
    std::function<void(TMap&)> DevicesChanged;
    // Checks the selected devices of the shown map at once.
    std::function<void()> CheckSelected;
    // The verdict history of a device ("History..." in the device dialog).
    std::function<void(QWidget* parent, TMap&, TDevice&)> ShowHistory = {};
    // The device dialog's page when it was last closed (-1: none yet).
    int LastDevicePage = -1;
};

// Opens the property dialog of a device, line or label of the map; view
// only when the map is not in edit mode.  True when the user confirmed and
// the object (and the map's undo history) changed.
bool ConfigureObject(QWidget* parent, TMap& map, TGrObject& object, bool viewOnly,
                     TObjectDialogHost* host = nullptr);

class TDevice;

// A device the editor has just added: its dialog opens on the name,
// whatever page was shown last.
bool ConfigureNewDevice(QWidget* parent, TMap& map, TDevice& device, TObjectDialogHost* host = nullptr);

} // namespace corvix

namespace corvix {
// Registers the property dialogs for the language file.
void RegisterObjectDialogsLngWindows();
} // namespace corvix
