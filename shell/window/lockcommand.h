#pragma once

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace corvix {

// The "&Lock..." / "&Unlock..." command of window, added to menu: locked,
// it asks for the password and ends the lock; otherwise the lock wizard.
// The caption follows the lock state each time the menu opens; changed
// runs after the command locked or unlocked the program.
QAction* AddLockCommand(QWidget& window, QMenu& menu, std::function<void()> changed = {});

// The caption of the lock command: "Unlock" while locked, else "Lock".
void UpdateLockState(QAction& action);

// Before the main window comes up: true unless the whole program is
// locked; then the password prompt, and the right password ends the lock.
// While a prompt is already open the window stays down (false): that
// prompt decides.
bool CheckLockWholeApp(QWidget& window);

} // namespace corvix
