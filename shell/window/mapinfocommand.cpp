#include "shell/window/mapinfocommand.h"

#include "core/checkpoint.h"
#include "map/maps.h"
#include "map/undo.h"
#include "mapview/mapview.h"
#include "shell/window/mapinfoform.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace corvix {

QAction* InstallMapInfoCommand(QMainWindow* window, TMapView* view)
{
    auto* action = new QAction(QStringLiteral("Map &Information..."), window);
    action->setObjectName(QStringLiteral("actMapInfo"));
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    const QString hint = QStringLiteral("Displays the detailed information about the map");
    action->setToolTip(hint);
    action->setStatusTip(hint);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, [window, view] {
        Checkpoint("M.actMapInfoExecute");
        TMap* map = CurrentMap();
        if (!map)
            return;
        if (TMapInfoForm::ChangeData(window, *map))
            OnChanged(*map);
        view->RepaintDeviceWindow(); // a selection made from a row
    });
    if (auto* menu = window->menuBar()->findChild<QMenu*>(QStringLiteral("menuView"), Qt::FindDirectChildrenOnly)) {
        menu->addSeparator();
        menu->addAction(action);
    }
    return action;
}

} // namespace corvix
