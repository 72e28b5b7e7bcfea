#include "shell/window/findcommand.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "discovery/devicefind.h"
#include "map/map.h"
#include "map/maps.h"
#include "mapview/mapview.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

namespace corvix {

void FindDeviceOnMap(TMapView* view, const QString& text)
{
    Checkpoint("FC.FDFindDeviceOnMap");
    TMap* map = CurrentMap();
    if (!map || text.isEmpty())
        return;
    map->Objects().ClearSelected();
    TDevice* found = SearchDevice(*map, text);
    if (view)
        view->RepaintDeviceWindow();
    if (found && view)
        view->SuperSelectDevice(found, true);
    else if (!found)
        ShowMessage(MessageKind::Information, GetItem(QStringLiteral("DeviceNotFound")));
}

void AddFindAction(QWidget& mainWindow, QMenu& menu, std::function<TMapView*()> view, std::function<bool()> ready)
{
    auto* actFind = new QAction(QStringLiteral("&Find..."), &mainWindow);
    actFind->setObjectName(QStringLiteral("actFind"));
    actFind->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    QObject::connect(actFind, &QAction::triggered, &mainWindow, [&mainWindow, actFind, view, ready] {
        Checkpoint("FC.FDactFindExecute");
        if (!ready() || !CurrentMap())
            return;
        bool ok = false;
        const QString text = QInputDialog::getText(&mainWindow, actFind->text().remove(QLatin1Char('&')).remove(QStringLiteral("...")),
                                                   GetItem(QStringLiteral("TextToFind")), QLineEdit::Normal,
                                                   Config().TextToFind, &ok)
                                 .trimmed();
        if (!ok || text.isEmpty() || !ready())
            return;
        Config().TextToFind = text;
        FindDeviceOnMap(view(), text);
    });
    menu.addAction(actFind);
}

} // namespace corvix
