#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace corvix {

class TDevice;
struct TObjectDialogHost;

// "History..." on the device popup (the device target() names, on the
// shown map) and as a button of the device dialog: the device's verdict
// history window.
void InstallHistoryCommands(QWidget* window, QMenu* devicePopup, std::function<TDevice*()> target,
                            TObjectDialogHost& dialogHost);

} // namespace corvix
