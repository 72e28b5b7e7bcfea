#pragma once

#include "platform/channelframe.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QIcon>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTabBar;

namespace corvix {

class IClockTimer;
class TAppCore;
class TDevice;
class TEditCommands;
class TToolBars;
class TTraceRouteCommand;
class TMap;
class TMapPanel;
class TMapDownloads;
class TMapUploads;
class TMapsServerCommands;
class TSentrelCommands;
class TMapView;
class TNotifyCommands;
class TObjectCommands;
class TVersionCheck;
class TWindowApi;
class TWindowNotifyPresenter;
struct TMessageItem;

// Registers the program's windows for the language file of the running
// program: the main window (its caption is the program's and is not
// translated), the options dialog and the error list.  The main window does
// it itself when created; "/updatelng" needs it before any window exists.
void RegisterProgramLngWindows();

// The main window: the shown map in its tabs, the menus and tool bar of the
// document and monitoring commands, the status bar with the counts and the
// countdown, the tray icon, minimising to the tray and the close sequence.
// It drives the application core, which owns the maps and the monitor.
class TTamrixMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The name chosen in the save dialog; empty when cancelled.
    using TFileChooser = std::function<QString(const QString& currentFile)>;

    // The core must have been started; the window takes it over for the
    // close sequence.
    TTamrixMainForm(TAppCore& core, bool runAsService, QWidget* parent = nullptr);
    ~TTamrixMainForm() override;

    // After creation: shows the window or leaves it in the tray ("-show"
    // forces showing) and starts monitoring.
    void InitMinimizedState(bool showSwitch);
    void MinimizeMainForm();
    void ShowAppMainForm();
    void UpdateTrayIcon();
    // Pauses or continues monitoring (the Pause command, SIGUSR1 / SIGUSR2);
    // the Pause button and the tray icon follow.
    void SetMonitoringPaused(bool paused);

    // Program state flags.
    bool Initialized() const { return initialized_; }
    bool Closing() const { return closing_; }
    bool ExitRequested() const { return exitRequested_; }
    bool Minimized() const { return minimized_; }
    bool NotReady() const { return closing_ || !initialized_; }

    void Status(const QString& text);
    void Reset();

    // Document commands.
    bool CheckForSave();
    bool Save();
    bool SaveAs();
    bool SaveAsFile(const QString& fileName);
    void Open();
    void Load(const QString& fileName, bool reload);
    void SelectMap(TMap* map, bool reload);
    void NewProject();
    void CloseMap();
    void CloseAllMaps();
    bool CheckAllToClose();
    // "E&xit": a real close (the close sequence may still be cancelled).
    void Exit();

    // The end of the session (log-off, shutdown, SIGTERM): a real exit.  With
    // mayAsk the unsaved maps are offered for saving as on "E&xit" and false
    // means the user cancelled; without, the settings and the device states
    // are saved and nothing is asked.
    bool EndSession(bool mayAsk);

    // The local channel's requests (restore, open a map, close request, the
    // API requests; these are answered at once or refused).
    // While a question or dialog of ours is open they wait and run after it
    // closed: opening a map meanwhile would change the map being asked about.
    TChannelAnswer HandleChannel(const TChannelRequest& request);
    bool ModalOpen() const;

    // Start at logon as the settings say, and the check for a newer version
    // when it is switched on.
    void GeneralInit();

    // "&Options..." and "&Language...": the options dialog (on `page`, or on
    // the page last used when -1); after OK the new settings take effect.
    // Returns whether the dialog was confirmed.
    bool ShowOptions(int page = -1);
    // Runs a modal dialog of the window (requests from outside wait for it).
    bool RunModal(const std::function<bool()>& dialog);
    TNotifyCommands* NotifyCommands() const { return notifyCommands_; }
    TTraceRouteCommand* TraceRoute() const { return traceRoute_; }

    // The status bar refresh of the 500 ms timer.
    void TimerCheckTimer();

    void SetSaveFileChooser(TFileChooser chooser) { saveChooser_ = std::move(chooser); }

    TMapPanel* MapPanel() const { return mapPanel_; }
    // The property dialogs of the shown map's objects.
    TObjectCommands* ObjectCommands() const { return objectCommands_; }
    TEditCommands* EditCommands() const { return editCommands_; }
    TMapsServerCommands* MapsServer() const { return mapsServer_; }
    TToolBars* ToolBars() const { return toolBars_; }
    QMenu* createPopupMenu() override;
    TMapView* MapView() const;
    QTabBar* Tabs() const;
    QLabel* StatusPanel(int index) const;
    QSystemTrayIcon* TrayIcon() const { return trayIcon_; }
    // Repaints the map view and the tabs after the maps changed.
    void RefreshMapView();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class THost;
    class TModalScope;
    void RunChannelRequest(const TChannelRequest& request);
    void RunDeferred();
    void ShowDownloadedMap(const QString& name, bool reload, bool ok, const QString& text, const QString& error);
    void ReadLinkedMapsAhead(const QString& text);
    void ShowPendingMaps();
    // Linked FTP maps the loaded maps noted as unread: read on workers and
    // linked (FillLinkedMap) as they arrive; the shown map stays.
    void ReadUnreadLinks();
    // The FTP start map could not be read: reported once, and the default
    // map shown in its place as on a fresh start.
    void StartMapUnreadable(const QString& name, const QString& error);
    void FillLinkedMap(const QString& name, bool ok, const QString& text);
    // Saving a map on an FTP server: its bytes are written on a worker and
    // the map marked saved when they are (UploadFinished).
    void StartUpload(TMap& map, bool renamed = false);
    void UploadFinished(const QString& name, bool ok, const QString& error);
    // The close waits (serving events) for uploads under way; false when one
    // failed, which keeps the program with the map's changes.
    bool WaitForUploads();
    // Lets the event loop run until the monitoring workers and map reads
    // have returned, at most the workers' stop bound.
    void WaitForWorkers();
    void CreateActions();
    void CreateMenus();
    void CreateCentre();
    void CreateStatusBar();
    void CreateTray();
    void MapSelected(TMap* map, bool changed, bool force, bool wasClosed);
    // The end of the close sequence once closing is certain: timers and
    // tray off, the core released, the event loop told to quit.
    void CloseDown();
    void RebuildReopenMenu();
    void UpdateActionsState();
    void UpdatePauseAction();
    bool TrayUsable() const;
    void NextTrayFrame();
    void ShowNewerVersion(const QString& line);
    // A click on an item of the message window: the device on the shown map.
    void ShowNotifiedDevice(const TMessageItem& item);
    // The window up with that device of the shown map the only one selected.
    void ShowDeviceSelected(TDevice& device);
    QAction* MakeAction(const char* name, const QString& text, const QKeySequence& key = {});

    TAppCore& core_;
    const bool runAsService_;
    std::unique_ptr<THost> host_;
    std::unique_ptr<TWindowApi> api_; // the API requests of other programs

    bool initialized_ = false;
    bool closing_ = false;
    bool exitRequested_ = false;
    bool minimized_ = true;
    bool firstRun_ = false;
    bool closeRequestReceived_ = false;
    QString statusText_;
    QString pendingNewVersion_;

    TMapPanel* mapPanel_ = nullptr;
    TEditCommands* editCommands_ = nullptr; // child
    TMapsServerCommands* mapsServer_ = nullptr; // child
    TToolBars* toolBars_ = nullptr;         // child
    QLabel* panels_[4] = {};
    QSystemTrayIcon* trayIcon_ = nullptr;
    TSentrelCommands* sentrel_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QMenu* menuReopen_ = nullptr;
    QMenu* popupReopen_ = nullptr; // the Open tool button's drop-down
    TNotifyCommands* notifyCommands_ = nullptr;
    TTraceRouteCommand* traceRoute_ = nullptr; // child
    class TMainHotKey* hotKey_ = nullptr; // the "HotKey" setting, owned by the window
    std::unique_ptr<IClockTimer> timerCheck_; // the status bar refresh
    // The checking animation of the tray icon: its frames (built for one
    // picture index at a time), the frame shown and its 200 ms timer.
    QTimer trayAnimation_;
    std::vector<QIcon> pingFrames_;
    int pingFramesIndex_ = -1;
    int pingFrame_ = 0;
    int modalDepth_ = 0;
    std::deque<TChannelRequest> deferredRequests_;
    bool endSessionDeferred_ = false;
    QTimer deferTimer_; // runs what waited for the open dialog
    TVersionCheck* versionCheck_ = nullptr;
    TMapDownloads* downloads_ = nullptr; // child
    TMapUploads* uploads_ = nullptr;     // child
    // Uploads under way by lower-case absolute name: the map's revision
    // written, whether it was saved again meanwhile, and whether the map took
    // this name with the save ("Save As").
    struct TUpload {
        quint64 Revision = 0;
        bool Again = false;
        bool Renamed = false;
    };
    std::map<QString, TUpload> uploading_;
    int uploadFailures_ = 0;
    bool waitingForUploads_ = false;
    // FTP maps read for showing wait here until the FTP maps they link to
    // have been read ahead as well (linkedReads_ empty).
    struct TPendingShow {
        QString Name;
        bool Reload = false;
        bool Ok = false;
        QString Text;
    };
    std::vector<TPendingShow> pendingShows_;
    std::set<QString> linkedReads_; // lower-case absolute names still being read
    std::set<QString> readAhead_;   // read for the pending maps: each once
    QString remoteStartKey_;        // the FTP start map while it is being read
    std::set<QString> linkedFills_; // lower-case absolute names of unread links being read

    QAction* actNew_ = nullptr;
    QAction* actOpen_ = nullptr;
    QAction* actSave_ = nullptr;
    QAction* actSaveAs_ = nullptr;
    QAction* actCloseMap_ = nullptr;
    QAction* actCloseAll_ = nullptr;
    QAction* actExit_ = nullptr;
    QAction* actPing_ = nullptr;
    QAction* actPingSelected_ = nullptr;
    QAction* actPause_ = nullptr;
    QAction* actSuspendPing_ = nullptr;
    QAction* actResumePing_ = nullptr;
    QAction* actBack_ = nullptr;
    QAction* actOptions_ = nullptr;
    QAction* actCfgLanguage_ = nullptr;

    TFileChooser saveChooser_;
    TObjectCommands* objectCommands_ = nullptr; // child

    // The desktop actions of notifications; the tray blinks after a
    // notification asked for it until the window is shown.
    std::unique_ptr<TWindowNotifyPresenter> notifyPresenter_;
    bool notifyTray_ = false;
    bool notifyFrameOn_ = false;
    QTimer trayNotify_;

public:
    TWindowNotifyPresenter* NotifyPresenter() const { return notifyPresenter_.get(); }
};

} // namespace corvix
