#include "shell/window/filemanagercommands.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "map/device.h"
#include "shell/filemanagers.h"
#include "shell/window/editcommands.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <utility>

namespace corvix {
namespace {

TFileManager ManagerOf(const QAction* action, const QAction* twoPanel)
{
    return action == twoPanel ? TFileManager::TwoPanel : TFileManager::Console;
}

} // namespace

TFileManagerCommands::TFileManagerCommands(QWidget& window, std::function<TDevice*()> target)
    : QObject(&window), target_(std::move(target))
{
    auto make = [&](const char* name, const QString& caption, const QString& hint) {
        auto* action = new QAction(caption, &window);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(hint);
        window.addAction(action);
        connect(action, &QAction::triggered, this, [this, action] {
            if (const TDevice* device = target_())
                Run(action, *device);
        });
        return action;
    };
    twoPanel_ = make("actOpenInTotalCmd", QStringLiteral("Open in Double Commander"),
                     QStringLiteral("Opens the selected device in Double Commander"));
    console_ = make("actOpenInFAR", QStringLiteral("Open in Midnight Commander"),
                    QStringLiteral("Opens the selected device in Midnight Commander"));
    UpdateState();
}

void TFileManagerCommands::AddToDevicePopup(QMenu& popup, QAction* after)
{
    const QList<QAction*> items = popup.actions();
    const qsizetype at = items.indexOf(after);
    QAction* before = at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr;
    popup.insertActions(before, {twoPanel_, console_});
    connect(&popup, &QMenu::aboutToShow, this, &TFileManagerCommands::UpdateState);
}

void TFileManagerCommands::UpdateState()
{
    const TDevice* device = target_ ? target_() : nullptr;
    const bool shares = device && device->CanOpenInFileManager();
    for (QAction* action : {twoPanel_, console_}) {
        action->setVisible(FileManagerExists(ManagerOf(action, twoPanel_)));
        action->setEnabled(shares);
    }
}

QAction* TFileManagerCommands::DefaultFor(const TDevice& device) const
{
    QAction* action = Config().OnDoubleClickAction == dcaTwoPanelFileManager ? twoPanel_
                      : Config().OnDoubleClickAction == dcaConsoleFileManager ? console_
                                                                               : nullptr;
    if (!action || !device.CanOpenInFileManager() || !FileManagerExists(ManagerOf(action, twoPanel_)))
        return nullptr;
    return action;
}

void TFileManagerCommands::Run(QAction* action, const TDevice& device)
{
    Checkpoint(action == twoPanel_ ? "M.TTMF.actOpenInTotalCmdExecute" : "M.TTMF.actOpenInFARExecute");
    if (device.CanOpenInFileManager())
        OpenInFileManager(ManagerOf(action, twoPanel_), device.Address);
}

TFileManagerCommands* InstallFileManagerCommands(QWidget& window, TEditCommands& edit)
{
    auto* commands = new TFileManagerCommands(window, [&edit] { return edit.TargetDevice(); });
    if (QMenu* popup = edit.Popup(TEditPopup::Device))
        commands->AddToDevicePopup(*popup, edit.actOpenDevice);
    edit.SetDeviceDefault({[commands](const TDevice& device) { return commands->DefaultFor(device); },
                           [commands](TDevice& device) {
                               if (QAction* action = commands->DefaultFor(device))
                                   commands->Run(action, device);
                           }});
    return commands;
}

} // namespace corvix
