#include "shell/window/dialogs/objectdialogs.h"

#include "map/device.h"
#include "map/grlabel.h"
#include "map/map.h"
#include "map/polyline.h"
#include "shell/window/dialogs/devicecfgform.h"
#include "shell/window/dialogs/labelcfgform.h"
#include "shell/window/dialogs/linecfgform.h"

namespace corvix {

bool ConfigureObject(QWidget* parent, TMap& map, TGrObject& object, bool viewOnly, TObjectDialogHost* host)
{
    if (auto* device = dynamic_cast<TDevice*>(&object))
        return ConfigureDevice(parent, map, *device, viewOnly, host);
    if (auto* line = dynamic_cast<TPolyLine*>(&object))
        return ConfigureLine(parent, map, *line, viewOnly, host);
    if (auto* label = dynamic_cast<TGrLabel*>(&object))
        return ConfigureLabel(parent, map, *label, viewOnly);
    return false;
}

bool ConfigureNewDevice(QWidget* parent, TMap& map, TDevice& device, TObjectDialogHost* host)
{
    return ConfigureDevice(parent, map, device, !map.EditMode, host, true);
}

void RegisterObjectDialogsLngWindows()
{
    RegisterDeviceCfgLngWindow();
    RegisterLineCfgLngWindow();
    RegisterLabelCfgLngWindow();
}

} // namespace corvix
