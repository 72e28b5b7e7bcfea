#include "shell/window/lockcommand.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/strholder.h"
#include "shell/window/lockform.h"
#include "shell/window/passwordform.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

namespace corvix {

void UpdateLockState(QAction& action)
{
    action.setText(GetItem(Config().Lock.Locked ? QStringLiteral("Unlock") : QStringLiteral("Lock")));
}

QAction* AddLockCommand(QWidget& window, QMenu& menu, std::function<void()> changed)
{
    auto* action = new QAction(&window);
    action->setObjectName(QStringLiteral("actLock"));
    UpdateLockState(*action);
    menu.addAction(action);
    QPointer<QWidget> owner(&window);
    QObject::connect(action, &QAction::triggered, action, [owner, action, changed = std::move(changed)] {
        Checkpoint("TMF.actLockExecute");
        if (!owner)
            return;
        TLockSettings& lock = Config().Lock;
        if (lock.Locked) {
            if (AskPassword(owner, lock.LockPassword)) {
                lock.Locked = false;
                SaveConfig();
            }
        } else {
            Lock(owner);
        }
        UpdateLockState(*action);
        if (changed)
            changed();
    });
    QObject::connect(&menu, &QMenu::aboutToShow, action, [action] { UpdateLockState(*action); });
    return action;
}

bool CheckLockWholeApp(QWidget& window)
{
    Checkpoint("TMF.CheckLockWholeApp");
    TLockSettings& lock = Config().Lock;
    if (!lock.IsWholeAppLocked())
        return true;
    if (qobject_cast<TPasswordForm*>(QApplication::activeModalWidget()))
        return false;
    if (!AskPassword(&window, lock.LockPassword))
        return false;
    lock.Locked = false;
    SaveConfig();
    return true;
}

} // namespace corvix
