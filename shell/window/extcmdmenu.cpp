#include "shell/window/extcmdmenu.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/configpages.h"
#include "core/strholder.h"
#include "map/device.h"
#include "map/devicetypes.h"
#include "map/maps.h"
#include "notify/externalcommand.h"
#include "notify/ui/getkeysform.h"
#include "shell/window/mainform.h"

#include <QAction>
#include <QMenu>

namespace corvix {

namespace {

int TypeIdOf(const TDevice& device) { return device.DeviceType ? device.DeviceType->Id : -1; }

} // namespace

TExtCmdMenu::TExtCmdMenu(TTamrixMainForm& form, QMenu& popup, std::function<TDevice*()> target)
    : QObject(&form), form_(form), popup_(popup), target_(std::move(target))
{
    submenu_ = new QMenu(QStringLiteral("External Commands"), &popup_);
    submenu_->setObjectName(QStringLiteral("menuExtCmds"));
    QAction* configure = new QAction(QStringLiteral("Configure..."), submenu_);
    configure->setObjectName(QStringLiteral("menuCfgExtCmds"));
    connect(configure, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.menuCfgExtCmdsClick");
        if (!form_.NotReady())
            form_.ShowOptions(cpCommands);
    });
    submenu_->addSeparator();
    submenu_->addAction(configure);
    QAction* first = popup_.actions().value(0);
    submenuAction_ = submenu_->menuAction();
    popup_.insertAction(first, submenuAction_);
    separator_ = popup_.insertSeparator(first);
    // Filled after the window's own preparation, which may choose another
    // default item first.
    connect(&popup_, &QMenu::aboutToShow, this, &TExtCmdMenu::Rebuild);
    Rebuild();
}

void TExtCmdMenu::Rebuild()
{
    for (QAction* old : items_) {
        old->setParent(nullptr);
        delete old;
    }
    items_.clear();
    const TDevice* device = target_ ? target_() : nullptr;
    const bool inSubmenu = Config().MenuForExtCmds;
    const TExternalCommands& commands = ExternalCommands();
    QMenu& menu = inSubmenu ? *submenu_ : popup_;
    QAction* before = inSubmenu ? submenu_->actions().value(0) : submenuAction_;
    for (int i = 0; device && i < commands.Count(); ++i) {
        const TExternalCommand& command = *commands.Get(i);
        if (!command.AppliesTo(TypeIdOf(*device)))
            continue;
        auto* item = new QAction(command.Comment, &menu);
        item->setObjectName(QStringLiteral("extCmd%1").arg(i));
        item->setStatusTip(command.Application + u' ' + command.Parameters);
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] {
            Checkpoint("M.TTMF.OnExternalCommandClick");
            Run(i);
        });
        menu.insertAction(before, item);
        items_.push_back(item);
    }
    submenuAction_->setVisible(inSubmenu && !items_.empty());
    separator_->setVisible(!items_.empty());
    const int chosen = device && Config().OnDoubleClickAction == dcaRunFirstCommand && !device->OpensMap()
                           ? DefaultCommand(*device)
                           : -1;
    for (QAction* item : items_)
        if (item->data().toInt() == chosen) {
            menu.setDefaultAction(item);
            if (inSubmenu)
                popup_.setDefaultAction(submenuAction_);
        }
}

int TExtCmdMenu::DefaultCommand(const TDevice& device) const
{
    const TExternalCommands& commands = ExternalCommands();
    const int type = TypeIdOf(device);
    int first = -1;
    for (int i = 0; i < commands.Count(); ++i) {
        const TExternalCommand& command = *commands.Get(i);
        if (!command.AppliesTo(type))
            continue;
        if (first < 0)
            first = i;
        if (device.DeviceType && !device.DeviceType->ExtCmd.isEmpty() && command.Comment == device.DeviceType->ExtCmd)
            return i;
    }
    return first;
}

bool TExtCmdMenu::Run(int index)
{
    TMap* map = CurrentMap();
    const TExternalCommands& commands = ExternalCommands();
    if (form_.NotReady() || !map || index < 0 || index >= commands.Count())
        return false;
    const TExternalCommand& command = *commands.Get(index);
    QHash<QString, QString> values;
    const bool asked = form_.RunModal(
        [&] { return AskPlaceholderValues(command.Comment, command.UserPlaceholders(), values, &form_); });
    if (!asked)
        return false;
    // The starts are counted in the status bar while they run.
    form_.Status(GetItem(QStringLiteral("Executing")));
    const int started = command.Execute(*map, values);
    form_.Reset();
    return started > 0;
}

} // namespace corvix
