#include "shell/window/mapsservercommands.h"

#include "core/checkpoint.h"
#include "core/strholder.h"
#include "map/map.h"
#include "map/maps.h"
#include "shell/window/mainform.h"
#include "shell/window/options/ftpform.h"

#include <QAction>
#include <QMenu>
#include <QProgressDialog>

namespace corvix {

TMapsServerCommands::TMapsServerCommands(TTamrixMainForm& form)
    : QObject(&form), form_(form), server_(std::make_unique<TMapsServer>(*this))
{
    actUpdateTheMap_ = new QAction(QStringLiteral("&Update"), &form);
    actUpdateTheMap_->setObjectName(QStringLiteral("actUpdateTheMap"));
    actUpdateTheMap_->setStatusTip(QStringLiteral("Update the map from the maps server"));
    actUpdateTheMap_->setEnabled(false);
    connect(actUpdateTheMap_, &QAction::triggered, this, [this] {
        Checkpoint("M.TTMF.actUpdateTheMapExecute");
        TMap* map = CurrentMap();
        if (form_.NotReady() || !map)
            return;
        form_.RunModal([&] {
            server_->UpdateTheMap(*map);
            return true;
        });
        form_.Reset();
    });
}

TMapsServerCommands::~TMapsServerCommands() = default;

void TMapsServerCommands::AddToMenu(QMenu& menuFile, QAction* before)
{
    menuFile.insertAction(before, actUpdateTheMap_);
    connect(&menuFile, &QMenu::aboutToShow, this, &TMapsServerCommands::UpdateState);
}

void TMapsServerCommands::UpdateState()
{
    TMap* map = CurrentMap();
    actUpdateTheMap_->setEnabled(map && server_->TakesPart(*map, false));
}

void TMapsServerCommands::MapShown(TMap& map)
{
    UpdateState();
    if (map.ServerChecked)
        return;
    map.ServerChecked = true;
    server_->CheckMapForUpdate(map);
}

bool TMapsServerCommands::EditModeChanging(TMap& map, bool toEdit)
{
    bool ok = true;
    form_.RunModal([&] {
        ok = toEdit ? server_->LockMapFile(map) : server_->UnlockMapFile(map);
        return ok;
    });
    return ok;
}

void TMapsServerCommands::TimerCheck()
{
    server_->KeepAlive();
    if (form_.ModalOpen())
        return;
    // A map closed while locked lets go of its lock; opened again, it starts
    // in view mode.
    for (const auto& map : Maps())
        if (map->Closed && server_->IsLocked(*map)) {
            map->EditMode = false;
            form_.RunModal([&] { return server_->UnlockMapFile(*map); });
            return; // the list may have changed meanwhile
        }
}

void TMapsServerCommands::UnlockAll()
{
    for (const auto& map : Maps())
        if (server_->IsLocked(*map))
            server_->UnlockMapFile(*map);
}

void TMapsServerCommands::PleaseWait(bool show)
{
    if (show) {
        if (pleaseWaitDepth_++ > 0)
            return;
        // Window-modal: the window repaints and its timers run, but no
        // command starts while the server is being asked.
        pleaseWait_ = new QProgressDialog(GetItem(QStringLiteral("PleaseWait")), QString(), 0, 0, &form_);
        pleaseWait_->setObjectName(QStringLiteral("PleaseWaitForm"));
        pleaseWait_->setWindowTitle(QStringLiteral("Corvalis"));
        pleaseWait_->setWindowModality(Qt::WindowModal);
        pleaseWait_->setMinimumDuration(300);
        pleaseWait_->setValue(0);
        return;
    }
    if (pleaseWaitDepth_ == 0 || --pleaseWaitDepth_ > 0)
        return;
    if (pleaseWait_) {
        pleaseWait_->hide();
        pleaseWait_->deleteLater();
    }
}

bool TMapsServerCommands::Minimized() const { return form_.Minimized() || !form_.Initialized(); }
bool TMapsServerCommands::Closing() const { return form_.Closing(); }
bool TMapsServerCommands::ModalOpen() const { return form_.ModalOpen(); }

bool TMapsServerCommands::AskFtpLogin(TFtpAddress& address) { return corvix::AskFtpLogin(&form_, address); }

void TMapsServerCommands::ReloadMap(TMap& map)
{
    const QString name = map.FileName;
    form_.Load(name, true);
}

} // namespace corvix
