#include "shell/window/historycommand.h"

#include "core/checkpoint.h"
#include "map/device.h"
#include "map/maps.h"
#include "shell/window/dialogs/objectdialogs.h"
#include "shell/window/historyform.h"

#include <QAction>
#include <QMenu>

namespace corvix {

void InstallHistoryCommands(QWidget* window, QMenu* devicePopup, std::function<TDevice*()> target,
                            TObjectDialogHost& dialogHost)
{
    dialogHost.ShowHistory = [](QWidget* parent, TMap& map, TDevice& device) {
        THistoryForm::ShowHistory(parent, map, device);
    };
    if (!devicePopup)
        return;
    QAction* history = devicePopup->addAction(QStringLiteral("History..."));
    history->setObjectName(QStringLiteral("menuDeviceHistory"));
    QObject::connect(devicePopup, &QMenu::aboutToShow, history, [history, target] {
        const TDevice* device = target();
        history->setEnabled(device && device->IsCheckable());
    });
    QObject::connect(history, &QAction::triggered, window, [window, target] {
        Checkpoint("M.TTMF.menuDeviceHistoryClick");
        TDevice* device = target();
        TMap* map = CurrentMap();
        if (device && map && map->Devices.FindById(device->Id) == device)
            THistoryForm::ShowHistory(window, *map, *device);
    });
}

} // namespace corvix
