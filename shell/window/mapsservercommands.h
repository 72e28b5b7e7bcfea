#pragma once

#include "shell/mapsserver.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QProgressDialog;

namespace corvix {

class TMap;
class TTamrixMainForm;

// The maps server in the main window: the "Update" command of the File
// menu, the "please wait" window, the FTP login, and the map reloaded
// after an update.  The window calls MapShown, EditModeChanging,
// TimerCheck and UnlockAll at their places.
class TMapsServerCommands : public QObject, public IMapsServerUi {
    Q_OBJECT
public:
    explicit TMapsServerCommands(TTamrixMainForm& form);
    ~TMapsServerCommands() override;

    void AddToMenu(QMenu& menuFile, QAction* before);
    QAction* UpdateAction() const { return actUpdateTheMap_; }
    TMapsServer& Server() { return *server_; }

    // A map was shown: the first time (and after a reload) it is checked.
    void MapShown(TMap& map);
    // Before the edit mode changes: entering locks (false keeps view
    // mode), leaving unlocks.
    bool EditModeChanging(TMap& map, bool toEdit);
    void TimerCheck();
    // The close: every lock is let go.
    void UnlockAll();

    // IMapsServerUi
    void PleaseWait(bool show) override;
    bool Minimized() const override;
    bool Closing() const override;
    bool ModalOpen() const override;
    bool AskFtpLogin(TFtpAddress& address) override;
    void ReloadMap(TMap& map) override;

private:
    void UpdateState();

    TTamrixMainForm& form_;
    std::unique_ptr<TMapsServer> server_;
    QAction* actUpdateTheMap_ = nullptr;
    QPointer<QProgressDialog> pleaseWait_;
    int pleaseWaitDepth_ = 0;
};

} // namespace corvix
