#include "shell/window/mainform.h"
#include "shell/window/mapsservercommands.h"
#include "shell/window/findcommand.h"
#include "shell/window/scanform.h"
#include "shell/window/showhints.h"
#include "shell/window/editcontroller.h"
#include "shell/window/extcmdmenu.h"
#include "shell/window/traceroutecommand.h"
#include "shell/window/sentrelcommands.h"
#include "shell/window/sentrelform.h"
#include "shell/window/sentreloptionsform.h"
#include "shell/window/apptitleform.h"
#include "shell/window/kickcfgform.h"
#include "shell/window/wizardform.h"
#include "shell/window/modalscope.h"
#include "shell/window/customizeform.h"
#include "shell/window/toolbars.h"

#include "core/checkpoint.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/configplacement.h"
#include "core/errorlist.h"
#include "core/filenames.h"
#include "core/myfile.h"
#include "core/textcodec.h"
#include "core/configpages.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "core/ui/formtranslator.h"
#include "core/ui/lngwindows.h"
#include "map/device.h"
#include "map/linkedmaps.h"
#include "discovery/devicefind.h"
#include "map/maps.h"
#include "mapview/errorindicator.h"
#include "mapview/mappanel.h"
#include "mapview/maptabs.h"
#include "mapview/mapview.h"
#include "map/mapsettings.h"
#include "map/maphooks.h"
#include "map/mapshistory.h"
#include "monitor/addresscache.h"
#include "monitor/monitorcycle.h"
#include "platform/autostart.h"
#include "notify/ui/notifylngwindows.h"
#include "shell/appcore.h"
#include "shell/documents.h"
#include "shell/mapdownloads.h"
#include "shell/mapuploads.h"
#include "shell/versioncheck.h"
#include "shell/window/arrangecommands.h"
#include "shell/window/editcommands.h"
#include "shell/window/aboutform.h"
#include "shell/window/errorsform.h"
#include "shell/window/helpcommands.h"
#include "shell/window/hotkeys.h"
#include "shell/window/filemanagercommands.h"
#include "shell/window/groupoperationsform.h"
#include "shell/mapexporter.h"
#include "shell/window/exportcommand.h"
#include "shell/window/historycommand.h"
#include "shell/window/historyform.h"
#include "shell/window/mapinfocommand.h"
#include "shell/window/printcommand.h"
#include "shell/window/lockcommand.h"
#include "shell/window/lockform.h"
#include "shell/window/passwordform.h"
#include "shell/window/printform.h"
#include "shell/window/mapinfoform.h"
#include "shell/window/objectcommands.h"
#include "shell/window/options/cfgform.h"
#include "shell/window/serviceoptions.h"
#include "shell/window/notifycommands.h"
#include "shell/window/programoptionshost.h"
#include "shell/window/trayicons.h"
#include "shell/window/messagenotify.h"
#include "shell/window/createsetupform.h"
#include "shell/window/windowapi.h"
#include "shell/window/windownotify.h"
#include "shell/window/windowsonscreen.h"
#include "notify/dispatch.h"
#include "notify/notifymodule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <utility>

namespace corvix {

namespace {

const QString ProductName = QStringLiteral("Corvalis");
// How often the status bar refreshes the counts and the countdown.
constexpr qint64 CheckIntervalMs = 500;

QString Fill(const QString& text, const QString& value)
{
    QString result = text;
    return result.replace(QStringLiteral("%s"), value).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}


// Corvix.ini last written by one of these versions: their "ToolBar.ini"
// does not fit the present tool bars.
bool ToolBarFromOldVersion()
{
    const TConfig& config = Config();
    static const QStringList old = {QStringLiteral("4.2.3"), QStringLiteral("4.3 alfa"), QStringLiteral("4.3 alfa 2")};
    return config.FromOtherVersion() && old.contains(config.Version);
}

} // namespace

namespace {
const QString MainFormName = QStringLiteral("TamrixMainForm");
}

void RegisterProgramLngWindows()
{
    RegisterOptionsLngWindow();
    RegisterErrorsLngWindow();
    RegisterScanLngWindow();
    RegisterSentrelLngWindow();
    RegisterSentrelOptionsLngWindow();
    RegisterKickCfgLngWindow();
    RegisterAppTitleLngWindow();
    RegisterWizardLngWindow();
    RegisterObjectDialogsLngWindows();
    RegisterGroupOperationsLngWindow();
    RegisterMapInfoLngWindow();
    RegisterHistoryLngWindow();
    RegisterCustomizeLngWindow();
    RegisterPrintLngWindow();
    RegisterPasswordLngWindow();
    RegisterLockLngWindow();
    RegisterCreateSetupLngWindow();
    RegisterMessageNotifyLngWindow();
    RegisterNotifyLngWindows();
    RegisterAboutLngWindow();
    RegisterLngWindow({TLngWindowOrder::MainWindow, MainFormName,
                       [] {
                           // A window only for its texts: a core that was never started
                           // (no maps, no monitor), owned by the window and freed with it.
                           auto* core = new TAppCore;
                           auto form = std::make_unique<TTamrixMainForm>(*core, false);
                           core->setParent(form.get());
                           return std::unique_ptr<QWidget>(std::move(form));
                       },
                       true});
}

// What the monitoring cycle sees of the window.
class TTamrixMainForm::THost : public IMonitorHost {
public:
    explicit THost(TTamrixMainForm& form) : form_(form) {}
    bool NotReady() const override { return form_.NotReady(); }
    bool Closing() const override { return form_.closing_; }
    bool Minimized() const override { return form_.minimized_; }
    void ShowStatus(const QString& text) override { form_.Status(text); }
    void Reset(bool) override { form_.Reset(); }
    void UpdateTrayIcon() override { form_.UpdateTrayIcon(); }
    void LockCanvas() override { form_.MapView()->LockCanvas(); }
    void UnlockCanvas() override { form_.MapView()->UnlockCanvas(); }
    void RedrawDevice(TMap& map, TDevice& device) override { form_.MapView()->RedrawDevice(map, device); }
    void RedrawExtraAddress(TMap& map, TDevice& device, int index) override
    {
        form_.MapView()->RedrawExtraAddress(map, device, index);
    }
    void RepaintMapView() override { form_.MapView()->RepaintDeviceWindow(); }
    void DoPeriodicallyExport() override { form_.core_.DoPeriodicallyExport(); }

private:
    TTamrixMainForm& form_;
};


TTamrixMainForm::TTamrixMainForm(TAppCore& core, bool runAsService, QWidget* parent)
    : QMainWindow(parent), core_(core), runAsService_(runAsService), host_(std::make_unique<THost>(*this)),
      api_(std::make_unique<TWindowApi>(*this))
{
    Checkpoint("M.TTMF.FormCreate");
    setObjectName(MainFormName);
    setWindowTitle(ProductName);
    setWindowIcon(TrayIcons::Main(0));
    QApplication::setWindowIcon(windowIcon());
    firstRun_ = core_.FirstRun();

    CreateActions();
    CreateMenus();
    CreateCentre();
    CreateStatusBar();
    CreateTray();
    InstallArrangeCommands(this, MapView());
    InstallMapInfoCommand(this, MapView());
    InstallExportCommand(this, core_.Exporter());
    InstallPrintCommand(this);
    // Mouse and keyboard editing of the map, and the Edit menu.
    editCommands_ = new TEditCommands(*this);
    if (QMenu* view = findChild<QMenu*>(QStringLiteral("menuView"))) {
        editCommands_->AddToMenus(*menuBar(), view->menuAction(), *view);
        AddShowHintsCommand(*this, *view, MapView()->Hints());
    }
    // Shared maps: the Update command, locking on entering edit mode.
    mapsServer_ = new TMapsServerCommands(*this);
    if (auto* menuFile = findChild<QMenu*>(QStringLiteral("menuFile"))) {
        const QList<QAction*> items = menuFile->actions();
        const qsizetype at = items.indexOf(actSaveAs_);
        mapsServer_->AddToMenu(*menuFile, at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr);
    }
    editCommands_->SetEditModeGuard(
        [this](TMap& map, bool toEdit) { return mapsServer_->EditModeChanging(map, toEdit); });
    if (TMap* shown = core_.Initialized() ? CurrentMap() : nullptr)
        mapsServer_->MapShown(*shown); // the start map, selected before this existed
    editCommands_->SetConfigure(
        [this](QWidget*, TMap&, TGrObject& object, bool) { return objectCommands_->Configure(object); });
    editCommands_->SetConfigureNewDevice([this](TMap& map, TDevice& device) {
        TModalScope modal(*this);
        return !NotReady() && ConfigureNewDevice(this, map, device, &objectCommands_->Host());
    });
    editCommands_->Controller().SetDevicePicker([this](TDevice& device) { return notifyCommands_->DevicePicked(device); });
    if (QMenu* devicePopup = editCommands_->Popup(TEditPopup::Device)) {
        notifyCommands_->AddToDevicePopup(*devicePopup, [this] { return editCommands_->TargetDevice(); });
        auto* extCmds = new TExtCmdMenu(*this, *devicePopup, [this] { return editCommands_->TargetDevice(); });
        editCommands_->SetDefaultCommand([extCmds](TDevice& device) {
            const int command = extCmds->DefaultCommand(device);
            return command >= 0 && (extCmds->Run(command), true);
        });
    }
    objectCommands_->SetLineTarget([this] {
        const TEditorHit hit = editCommands_->TargetLine();
        return std::pair{hit.Line, hit.Node};
    });
    traceRoute_ = new TTraceRouteCommand(*this, core_.Clock(),
                                         {[this] { return MapView(); }, [this] { return !NotReady(); },
                                          [this] { return editCommands_->TargetDevice(); },
                                          [this] { return editCommands_->TargetExtraAddress(); }});
    if (QMenu* devicePopup = editCommands_->Popup(TEditPopup::Device))
        traceRoute_->AddToDevicePopup(*devicePopup);
    if (QMenu* extraPopup = editCommands_->Popup(TEditPopup::ExtraAddress))
        traceRoute_->AddToExtraAddressPopup(*extraPopup);
    if (QMenu* monitoring = findChild<QMenu*>(QStringLiteral("menuMonitoring")))
        monitoring->insertAction(actSuspendPing_, traceRoute_->Action());
    connect(mapPanel_, &TMapPanel::MapSelected, traceRoute_, &TTraceRouteCommand::UpdateTraceRouteDevices);
    InstallFileManagerCommands(*this, *editCommands_);
    InstallHistoryCommands(this, editCommands_->Popup(TEditPopup::Device),
                           [this] { return editCommands_->TargetDevice(); }, objectCommands_->Host());
    editCommands_->SetSelectLineNode(findChild<QAction*>(QStringLiteral("actSelectLineNode")),
                                     [this] { objectCommands_->SelectLineNode(); });
    // The tool bars take the commands above by name.
    toolBars_ = new TToolBars(*this, popupReopen_);
    toolBars_->InitToolBars(ToolBarFromOldVersion());
    if (QMenu* view = findChild<QMenu*>(QStringLiteral("menuView"))) {
        QMenu* toolbar = view->addMenu(QStringLiteral("&Toolbar"));
        toolbar->setObjectName(QStringLiteral("menuToolbar"));
        toolBars_->FillMenu(*toolbar);
    }
    // Registered once: a window made for the language file is built while
    // the list of windows is being walked.
    const auto& windows = LngWindows();
    if (std::none_of(windows.begin(), windows.end(), [](const TLngWindow& w) { return w.Name == MainFormName; }))
        RegisterProgramLngWindows();
    Process(this); // the texts of the current language

    TErrorIndicator* indicator = MapView()->ErrorIndicator();
    connect(MapView(), &TMapView::ErrorIndicatorClicked, this, [this] {
        if (!NotReady())
            TErrorsForm::ShowErrors(this);
    });
    ErrorList().SetIndicator(indicator);
    if (!ErrorList().Entries().isEmpty())
        indicator->ShowIndicator(); // errors of the start-up (an unreadable map)

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    setGeometry(PlaceWindow(Config().Window, QSize(900, 640), available));
    if (Config().Window.Maximized)
        setWindowState(Qt::WindowMaximized);
    ConfigHooks().MainWindowPlacement = [this]() -> std::optional<TFormPlacement> {
        return TFormPlacement::FromWindow(isMaximized() ? normalGeometry() : geometry(), isMaximized());
    };
    Status(GetItem(QStringLiteral("Init")));

    core_.SetHost(host_.get());
    core_.SetStatusSink([this](const QString& text) {
        if (!NotReady())
            Status(text);
    });
    // The window of the running program keeps its "Reopen" menu in step with
    // the recent maps (a window made only for its texts has no started core).
    if (core_.Initialized())
        MapHooks().RecentMapsChanged = [this] { RebuildReopenMenu(); };
    timerCheck_ = core_.Clock().CreateTimer(IClock::TimerKind::Periodic, [this] { TimerCheckTimer(); });
    trayAnimation_.setInterval(TrayIcons::PingFrameMs);
    connect(&trayAnimation_, &QTimer::timeout, this, &TTamrixMainForm::NextTrayFrame);
    downloads_ = new TMapDownloads(this);
    connect(downloads_, &TMapDownloads::Finished, this, &TTamrixMainForm::ShowDownloadedMap);
    uploads_ = new TMapUploads(this);
    connect(uploads_, &TMapUploads::Finished, this, &TTamrixMainForm::UploadFinished);
    deferTimer_.setInterval(50);
    connect(&deferTimer_, &QTimer::timeout, this, &TTamrixMainForm::RunDeferred);
    setAcceptDrops(true);

    if (core_.Initialized() && core_.NotificationDispatch()) {
        notifyPresenter_ = std::make_unique<TWindowNotifyPresenter>(core_.Notifications().Config());
        notifyPresenter_->OnAnimateTray = [this] {
            notifyTray_ = true;
            UpdateTrayIcon();
        };
        notifyPresenter_->OnItemClicked = [this](const TMessageItem& item) { ShowNotifiedDevice(item); };
        core_.NotificationDispatch()->SetPresenter(notifyPresenter_.get());
    }
    trayNotify_.setInterval(500);
    connect(&trayNotify_, &QTimer::timeout, this, [this] {
        notifyFrameOn_ = !notifyFrameOn_;
        if (trayIcon_ && !closing_)
            trayIcon_->setIcon(notifyFrameOn_ ? TrayIcons::Main(TrayIcons::MainIndex(
                                                    sentrel_ ? sentrel_->TrayState() : 0, core_.Monitor().GetPaused()))
                                              : QIcon());
    });

    // The hot key of the settings brings the window up from any program.
    if (core_.Initialized()) {
        hotKey_ = new TMainHotKey(this, [this] {
            if (!NotReady())
                ShowAppMainForm();
        });
        if (const QString note = hotKey_->Apply(); !note.isEmpty())
            Status(note);
    }

    initialized_ = true;
    SelectMap(CurrentMap(), false);
    // A start map on an FTP server: its tab is shown at once, empty, and
    // filled when the worker has read it.
    if (core_.Initialized() && !core_.RemoteStartMap().isEmpty()) {
        Status(GetItem(QStringLiteral("Opening")));
        remoteStartKey_ = AbsoluteFileName(core_.RemoteStartMap()).toLower();
        downloads_->Start(core_.RemoteStartMap(), true);
    }
    ReadUnreadLinks(); // FTP maps linked from a local start map
}

QMenu* TTamrixMainForm::createPopupMenu()
{
    auto* menu = new QMenu(this);
    toolBars_->FillMenu(*menu);
    return menu;
}

TTamrixMainForm::~TTamrixMainForm()
{
    ConfigHooks().MainWindowPlacement = {};
    if (core_.Initialized())
        MapHooks().RecentMapsChanged = {};
    ErrorList().SetIndicator(nullptr);
    core_.SetHost(nullptr);
    core_.SetStatusSink({});
    if (notifyPresenter_ && core_.NotificationDispatch())
        core_.NotificationDispatch()->SetPresenter(nullptr);
}

QAction* TTamrixMainForm::MakeAction(const char* name, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        action->setShortcut(key);
    return action;
}

void TTamrixMainForm::CreateActions()
{
    const QStyle* s = style();
    actNew_ = MakeAction("actNew", QStringLiteral("&New"), QKeySequence::New);
    actNew_->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    actOpen_ = MakeAction("actOpen", QStringLiteral("&Open..."), QKeySequence::Open);
    actOpen_->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    actSave_ = MakeAction("actSave", QStringLiteral("&Save"), QKeySequence::Save);
    actSave_->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    actSaveAs_ = MakeAction("actSaveAs", QStringLiteral("Save &As..."));
    actCloseMap_ = MakeAction("actCloseMap", QStringLiteral("&Close"), QKeySequence(QStringLiteral("Ctrl+F4")));
    actCloseAll_ = MakeAction("actCloseAll", QStringLiteral("Close A&ll"));
    actBack_ = MakeAction("actBack", QStringLiteral("&Up One Map"), QKeySequence(Qt::Key_Backspace));
    actBack_->setIcon(s->standardIcon(QStyle::SP_ArrowUp));
    actExit_ = MakeAction("actExit", QStringLiteral("E&xit"), QKeySequence(QStringLiteral("Alt+X")));
    actPing_ = MakeAction("actPing", QStringLiteral("&Ping"), QKeySequence(QStringLiteral("F5")));
    actPing_->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    actPingSelected_ = MakeAction("actPingSelected", QStringLiteral("&Ping Selected Devices"));
    actPause_ = MakeAction("actPause", GetItem(QStringLiteral("Pause")));
    actPause_->setIcon(s->standardIcon(QStyle::SP_MediaPause));
    actSuspendPing_ = MakeAction("actSuspendPing", QStringLiteral("&Suspend Ping of Selected Devices"));
    actResumePing_ = MakeAction("actResumePing", QStringLiteral("&Resume Ping of Selected Devices"));
    actOptions_ = MakeAction("actOptions", QStringLiteral("&Options..."), QKeySequence(QStringLiteral("F9")));
    actOptions_->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    actCfgLanguage_ = MakeAction("actCfgLanguage", QStringLiteral("&Language..."));
    objectCommands_ = new TObjectCommands(
        this,
        {[this] { return ShowOptions(cpLines); }, [this](TMap&) { RefreshMapView(); },
         [this] { core_.Monitor().PingAll(true, TMonitor::PingSelected, false); }},
        [this](const std::function<bool()>& dialog) {
            TModalScope modal(*this);
            return !NotReady() && dialog();
        });

    connect(actNew_, &QAction::triggered, this, &TTamrixMainForm::NewProject);
    connect(actOpen_, &QAction::triggered, this, &TTamrixMainForm::Open);
    connect(actSave_, &QAction::triggered, this, [this] { Save(); });
    connect(actSaveAs_, &QAction::triggered, this, [this] { SaveAs(); });
    connect(actCloseMap_, &QAction::triggered, this, &TTamrixMainForm::CloseMap);
    connect(actCloseAll_, &QAction::triggered, this, &TTamrixMainForm::CloseAllMaps);
    connect(actExit_, &QAction::triggered, this, &TTamrixMainForm::Exit);
    connect(actBack_, &QAction::triggered, this, [this] {
        if (NotReady())
            return;
        const TShownMap shown = UpOneMap();
        if (shown.Map)
            SelectMap(shown.Map, shown.IsNew);
        Reset();
    });
    connect(actPing_, &QAction::triggered, this, [this] {
        if (!NotReady() && core_.Monitor().PingCount() == 0)
            core_.Monitor().PingNow();
    });
    connect(actPingSelected_, &QAction::triggered, this, [this] {
        if (!NotReady())
            core_.Monitor().PingAll(false, TMonitor::PingSelected, false);
    });
    connect(actPause_, &QAction::triggered, this, [this] {
        if (!NotReady())
            SetMonitoringPaused(!core_.Monitor().GetPaused());
    });
    connect(actOptions_, &QAction::triggered, this, [this] { ShowOptions(); });
    connect(actCfgLanguage_, &QAction::triggered, this, [this] { ShowOptions(cpLanguages); });
    connect(actSuspendPing_, &QAction::triggered, this, [this] {
        if (!NotReady())
            core_.Monitor().SuspendSelected();
    });
    connect(actResumePing_, &QAction::triggered, this, [this] {
        if (!NotReady())
            core_.Monitor().ResumeSelected();
    });
}

void TTamrixMainForm::CreateMenus()
{
    QMenu* menuFile = menuBar()->addMenu(QStringLiteral("&File"));
    menuFile->setObjectName(QStringLiteral("menuFile"));
    AddWizardAction(*this, *menuFile);
    menuFile->addSeparator();
    menuFile->addAction(actNew_);
    menuFile->addAction(actOpen_);
    menuReopen_ = menuFile->addMenu(QStringLiteral("&Reopen"));
    menuReopen_->setObjectName(QStringLiteral("menuReopen"));
    connect(menuReopen_, &QMenu::aboutToShow, this, &TTamrixMainForm::RebuildReopenMenu);
    menuFile->addAction(actSave_);
    menuFile->addAction(actSaveAs_);
    menuFile->addSeparator();
    menuFile->addAction(actCloseMap_);
    menuFile->addAction(actCloseAll_);
    menuFile->addSeparator();
    menuFile->addAction(actExit_);

    QMenu* menuView = menuBar()->addMenu(QStringLiteral("&View"));
    menuView->setObjectName(QStringLiteral("menuView"));
    menuView->addAction(actBack_);

    QMenu* menuPing = menuBar()->addMenu(QStringLiteral("&Monitoring"));
    menuPing->setObjectName(QStringLiteral("menuMonitoring"));
    menuPing->addAction(actPing_);
    menuPing->addAction(actPingSelected_);
    menuPing->addAction(actPause_);
    menuPing->addSeparator();
    auto* suspend = menuPing->addAction(QString());
    suspend->setVisible(false);
    menuPing->addAction(actSuspendPing_);
    menuPing->addAction(actResumePing_);
    menuPing->addSeparator();
    QAction* actClearCache = MakeAction("actClearCache", QStringLiteral("&Clear Cache"));
    actClearCache->setStatusTip(QStringLiteral("Clear the cache of remembered IP addresses"));
    connect(actClearCache, &QAction::triggered, this, [] {
        Checkpoint("M.TTMF.actClearCacheExecute");
        AddressCache().ClearCache();
        ShowMessage(MessageKind::Information, GetItem(QStringLiteral("CacheCleared")));
    });
    menuPing->addAction(actClearCache);
    QMenu* menuObject = menuBar()->addMenu(QStringLiteral("&Object"));
    menuObject->setObjectName(QStringLiteral("menuObject"));
    objectCommands_->AddToMenu(menuObject);
    menuObject->addSeparator();
    AddFindAction(*this, *menuObject, [this] { return MapView(); }, [this] { return !NotReady(); });
    QMenu* menuTools = menuBar()->addMenu(QStringLiteral("&Tools"));
    menuTools->setObjectName(QStringLiteral("menuTools"));
    notifyCommands_ = new TNotifyCommands(*this, core_);
    for (QAction* action : {notifyCommands_->Notification(), notifyCommands_->WhenWakesUp(),
                            notifyCommands_->WhenGoesDown(), notifyCommands_->CfgNotification()})
        menuTools->addAction(action);
    menuTools->addAction(notifyCommands_->Report());
    menuTools->addAction(notifyCommands_->ClearLogFile());
    menuTools->addSeparator();
    menuTools->addAction(actOptions_);
    menuTools->addAction(actCfgLanguage_);
    AddLockCommand(*this, *menuTools, [this] { UpdateTrayIcon(); });
    AddCreateSetupCommand(*this, *menuTools);
    menuTools->addSeparator();
    AddScanActions(*this, *menuTools, [this] { return !NotReady(); });
    // The shared-files watcher and its menu.
    sentrel_ = new TSentrelCommands(
        *this, core_.Clock(),
        {[this] { return !NotReady(); },
         [this](const QString& file) {
             if (NotifyPresenter())
                 NotifyPresenter()->Sound().Play(file);
         },
         [this](const QString& title, const QString& text) {
             if (trayIcon_ && trayIcon_->isVisible())
                 trayIcon_->showMessage(title, text, QSystemTrayIcon::Information, 10000);
         },
         [this] { ShowAppMainForm(); },
         [this](const QString& text) { Status(text); },
         [this] { UpdateTrayIcon(); },
         {[this](const TWatchConnection& connection) -> TDevice* {
              const TMap* map = CurrentMap();
              return map ? FindDeviceByAddresses(*map, {connection.Ip, connection.Computer}, true) : nullptr;
          },
          [this](TDevice& device) { ShowDeviceSelected(device); }},
         [this] {
             Reset(); // the tray hint
             UpdateTrayIcon();
         },
         [this] {
             if (NotifyPresenter())
                 NotifyPresenter()->Update(CurrentMap());
         },
         [this] {
             if (!NotReady())
                 MinimizeMainForm();
         }});
    sentrel_->AddMenu(*menuBar());
    AddHelpMenu(*this);

    connect(menuPing, &QMenu::aboutToShow, this, &TTamrixMainForm::UpdateActionsState);
    connect(menuFile, &QMenu::aboutToShow, this, &TTamrixMainForm::UpdateActionsState);

    // The Open buttons' drop-down: the twin of "&Reopen" (the tool bars set it).
    popupReopen_ = new QMenu(this);
    popupReopen_->setObjectName(QStringLiteral("pmReopen"));
}

void TTamrixMainForm::CreateCentre()
{
    mapPanel_ = new TMapPanel(this);
    setCentralWidget(mapPanel_);
    MapView()->SetNotReady([this] { return NotReady(); });
    connect(mapPanel_, &TMapPanel::StatusText, this, &TTamrixMainForm::Status);
    connect(mapPanel_, &TMapPanel::MapSelected, this, &TTamrixMainForm::MapSelected);
    connect(mapPanel_, &TMapPanel::TabSwitched, this, [this] { Reset(); });
    connect(mapPanel_, &TMapPanel::CloseCurrentMapRequested, this, &TTamrixMainForm::CloseMap);
    connect(MapView(), &TMapView::BringToFrontRequested, this, [this] {
        if (!NotReady())
            ShowAppMainForm();
    });
}

TMapView* TTamrixMainForm::MapView() const { return mapPanel_->View(); }

QTabBar* TTamrixMainForm::Tabs() const { return mapPanel_->Tabs(); }

void TTamrixMainForm::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    const QFontMetrics metrics(bar->font());
    const int widths[4] = {0, metrics.horizontalAdvance(QStringLiteral("(1024:1024)")) + 16,
                           metrics.horizontalAdvance(QStringLiteral("999/999/999")) + 16,
                           metrics.horizontalAdvance(QStringLiteral("99:99:99")) + 16};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
        if (i == 0) {
            bar->addWidget(panels_[i], 1);
        } else {
            panels_[i]->setMinimumWidth(widths[i]);
            panels_[i]->setAlignment(Qt::AlignCenter);
            bar->addPermanentWidget(panels_[i]);
        }
    }
    panels_[2]->setToolTip(QStringLiteral("Devices up / checked / all"));
    panels_[3]->setToolTip(QStringLiteral("Time to the next check"));
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        // Menu hints take the first panel while they show; the status comes back after.
        panels_[0]->setText(message.isEmpty() ? statusText_ : message);
    });
}

void TTamrixMainForm::CreateTray()
{
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("TrayMenu"));
    QAction* open = trayMenu_->addAction(QStringLiteral("&Open ") + ProductName);
    open->setObjectName(QStringLiteral("OpenTamrix1"));
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    connect(open, &QAction::triggered, this, [this] {
        if (!NotReady())
            ShowAppMainForm();
    });
    trayMenu_->addSeparator();
    trayMenu_->addAction(actPing_);
    trayMenu_->addAction(actPause_);
    trayMenu_->addSeparator();
    if (sentrel_) {
        trayMenu_->addAction(sentrel_->SentrelAction());
        trayMenu_->addSeparator();
    }
    QAction* exit = trayMenu_->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("Exit2"));
    connect(exit, &QAction::triggered, this, [this] {
        if (runAsService_) {
            ShowMessage(MessageKind::Error, Fill(GetItem(QStringLiteral("UnableToCloseService")), {}));
            return;
        }
        if (const TMap* map = CurrentMap(); map && NeedSave(*map))
            ShowAppMainForm();
        Exit();
    });

    trayIcon_ = new QSystemTrayIcon(TrayIcons::Main(0), this);
    trayIcon_->setObjectName(QStringLiteral("RxTrayIcon1"));
    trayIcon_->setContextMenu(Config().Lock.IsWholeAppLocked() ? nullptr : trayMenu_);
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Context || NotReady())
            return;
        ShowAppMainForm();
    });
}

QLabel* TTamrixMainForm::StatusPanel(int index) const { return index >= 0 && index < 4 ? panels_[index] : nullptr; }

bool TTamrixMainForm::TrayUsable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TTamrixMainForm::InitMinimizedState(bool showSwitch)
{
    Checkpoint("M.TTMF.InitMinimizedState");
    const TConfig& config = Config();
    if (!config.LaunchAsMinimized || showSwitch || firstRun_) {
        ShowAppMainForm();
        if (!minimized_)
            return;
        // The whole-program lock kept the window down: monitor meanwhile.
    }
    MapView()->SetAnimated(false); // nothing to animate until the window is shown
    if (!config.MinimizeInTray || !TrayUsable()) {
        // Minimised to the task bar (also when there is no tray to come back from).
        minimized_ = true;
        showMinimized();
    }
    UpdateTrayIcon();
    core_.StartMonitoring(false); // the first cycle one period from now
}

void TTamrixMainForm::MinimizeMainForm()
{
    Checkpoint("M.TTMF.MinimizeMainForm");
    MapView()->SetAnimated(false);
    // Hidden only when the tray icon really shows: it is then the way back.
    bool toTray = Config().MinimizeInTray && TrayUsable();
    if (toTray) {
        minimized_ = true;
        UpdateTrayIcon();
        toTray = trayIcon_->isVisible();
    }
    if (toTray) {
        hide();
        if (firstRun_) {
            firstRun_ = false;
            trayIcon_->show();
            trayIcon_->showMessage(Fill(GetItem(QStringLiteral("IAmHere1")), {}),
                                   Fill(GetItem(QStringLiteral("IAmHere2")), QStringLiteral("Corvix")),
                                   QSystemTrayIcon::Information, 10000);
        }
    } else {
        // Without a tray the window must stay reachable from the task bar.
        showMinimized();
    }
    minimized_ = true;
    timerCheck_->Stop();
    UpdateTrayIcon();
}

void TTamrixMainForm::ShowAppMainForm()
{
    Checkpoint("M.TTMF.ShowAppMainForm");
    // Locked as a whole: the window comes up only after the password.
    if (minimized_ && !closing_ && !CheckLockWholeApp(*this)) {
        if (isVisible())
            MinimizeMainForm();
        return;
    }
    UpdateTrayIcon(); // the tray menu back once the lock has ended
    notifyTray_ = false; // the user has seen the window
    if (minimized_) {
        minimized_ = false;
        MapView()->SetAnimated(true);
        showNormal();
        raise();
        activateWindow();
        timerCheck_->Start(CheckIntervalMs);
        TimerCheckTimer();
        if (traceRoute_)
            traceRoute_->UpdateTraceRouteTimer();
        core_.Monitor().PingTotally();
        if (!pendingNewVersion_.isEmpty()) {
            const QString line = std::exchange(pendingNewVersion_, QString());
            QTimer::singleShot(0, this, [this, line] { ShowNewerVersion(line); });
        }
    } else {
        raise();
        activateWindow();
    }
    UpdateTrayIcon();
}

void TTamrixMainForm::SetMonitoringPaused(bool paused)
{
    Checkpoint(paused ? "M.TTMF.Pause" : "M.TTMF.Continue");
    if (NotReady())
        return;
    core_.SetPaused(paused);
    UpdatePauseAction(); // the tray icon too
}

void TTamrixMainForm::UpdateTrayIcon()
{
    if (!trayIcon_)
        return;
    const TConfig& config = Config();
    // Locked as a whole, the tray menu would reach the program around the
    // password: it is detached until the lock ends.
    QMenu* menu = closing_ || config.Lock.IsWholeAppLocked() ? nullptr : trayMenu_;
    if (trayIcon_->contextMenu() != menu)
        trayIcon_->setContextMenu(menu);
    const bool visible = config.ShowTrayIcon || (minimized_ && config.MinimizeInTray) || notifyTray_;
    const bool pinging = core_.Initialized() && core_.Monitor().PingCount() > 0;
    const bool paused = core_.Initialized() && core_.Monitor().GetPaused();
    const int index = TrayIcons::MainIndex(sentrel_ ? sentrel_->TrayState() : 0, paused);
    if (notifyTray_ && !closing_) {
        trayAnimation_.stop();
        if (!trayNotify_.isActive())
            trayNotify_.start();
    } else if (pinging && visible && !closing_) {
        trayNotify_.stop();
        if (pingFramesIndex_ != index) {
            pingFrames_ = TrayIcons::PingFrames(index);
            pingFramesIndex_ = index;
        }
        if (!trayAnimation_.isActive()) {
            pingFrame_ = 0;
            trayAnimation_.start();
        }
        trayIcon_->setIcon(pingFrames_[std::size_t(pingFrame_)]);
    } else {
        trayNotify_.stop();
        trayAnimation_.stop();
        trayIcon_->setIcon(TrayIcons::Main(index));
    }
    if (TrayUsable())
        trayIcon_->setVisible(visible && !closing_);
    if (!minimized_ && !timerCheck_->IsActive() && initialized_)
        timerCheck_->Start(CheckIntervalMs);
}

void TTamrixMainForm::NextTrayFrame()
{
    if (pingFrames_.empty() || closing_)
        return;
    pingFrame_ = (pingFrame_ + 1) % int(pingFrames_.size());
    trayIcon_->setIcon(pingFrames_[std::size_t(pingFrame_)]);
}

void TTamrixMainForm::Status(const QString& text)
{
    statusText_ = text;
    if (statusBar()->currentMessage().isEmpty())
        panels_[0]->setText(text);
}

void TTamrixMainForm::Reset()
{
    if (closing_)
        return;
    // Program starts under way keep their "Executing..." over the other texts.
    const bool executing = core_.Initialized() && core_.Monitor().ExecuteCount() > 0;
    const bool pinging = core_.Initialized() && core_.Monitor().PingCount() > 0;
    Status(GetItem(executing ? QStringLiteral("Executing")
                             : pinging ? QStringLiteral("Pinging") : QStringLiteral("RightClickToAdd")));
    const TMap* map = CurrentMap();
    const QString caption = ProductName + QStringLiteral(" [") + (map ? ExtractName(map->FileName) : QString()) + u']';
    setWindowTitle(caption);
    if (trayIcon_)
        trayIcon_->setToolTip(caption + (sentrel_ ? sentrel_->TrayHint() : QString()));
    // Every map switch passes here: the tool bar button follows the
    // remembered previous map.
    actBack_->setEnabled(CanGoUpOneMap());
    ReadUnreadLinks(); // links of the maps loaded just now
}

void TTamrixMainForm::TimerCheckTimer()
{
    if (NotReady())
        return;
    PullWindowsBackOnScreen(this);
    ReadUnreadLinks(); // links of maps changed by an edit, undo or paste
    if (mapsServer_)
        mapsServer_->TimerCheck();
    TMonitor& monitor = core_.Monitor();
    panels_[2]->setText(monitor.Counts());
    panels_[3]->setText(TMonitor::FormatCountdown(monitor.RemainingMs()));
}

void TTamrixMainForm::UpdatePauseAction()
{
    const bool paused = core_.Monitor().GetPaused();
    actPause_->setText(GetItem(paused ? QStringLiteral("Continue") : QStringLiteral("Pause")));
    actPause_->setIcon(style()->standardIcon(paused ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
    UpdateTrayIcon();
    TimerCheckTimer();
}

void TTamrixMainForm::UpdateActionsState()
{
    const TMap* map = CurrentMap();
    bool anySelected = false, canSuspend = false, canResume = false;
    if (map) {
        for (const auto& device : map->Devices) {
            if (!device->Selected)
                continue;
            anySelected = true;
            if (device->IsPolled())
                (device->Status.Suspended ? canResume : canSuspend) = true;
        }
    }
    actPingSelected_->setEnabled(anySelected);
    actSuspendPing_->setEnabled(canSuspend);
    actResumePing_->setEnabled(canResume);
    actPing_->setEnabled(!NotReady() && core_.Monitor().PingCount() == 0);
    actBack_->setEnabled(CanGoUpOneMap());
    menuReopen_->setEnabled(MapsHistory().Count() > 0);
    if (traceRoute_)
        traceRoute_->UpdateState();
}

void TTamrixMainForm::RebuildReopenMenu()
{
    for (QMenu* menu : {menuReopen_, popupReopen_}) {
        if (!menu)
            continue;
        // The old items go later: the rebuild may run inside one of them.
        for (QAction* old : menu->actions()) {
            menu->removeAction(old);
            old->deleteLater();
        }
        const auto& items = MapsHistory().Items();
        for (int i = 0; i < int(items.size()); ++i) {
            const QString file = items[std::size_t(i)].FileName;
            QAction* item = menu->addAction(TMapsHistory::MenuCaption(i, file));
            item->setStatusTip(QStringLiteral("Reopen a recently closed map"));
            // The file is read again: it may have changed since it was opened.
            connect(item, &QAction::triggered, this, [this, file] {
                if (!NotReady()) {
                    Load(file, true);
                    Reset();
                }
            });
        }
        menu->setEnabled(!items.empty());
    }
}

void TTamrixMainForm::ShowNotifiedDevice(const TMessageItem& item)
{
    Checkpoint("MNU.TMNF.LabelClick");
    TMap* map = Maps().Find(item.MapId);
    if (NotReady() || !map || map != CurrentMap())
        return;
    if (TDevice* device = map->Devices.FindById(item.DeviceId))
        ShowDeviceSelected(*device);
}

void TTamrixMainForm::ShowDeviceSelected(TDevice& device)
{
    TMap* map = CurrentMap();
    if (NotReady() || !map)
        return;
    ShowAppMainForm();
    for (const auto& other : map->Devices)
        other->SetSelected(other.get() == &device);
    MapView()->RepaintDeviceWindow();
}

void TTamrixMainForm::RefreshMapView()
{
    if (core_.Initialized())
        core_.LinkNotifications(); // maps closed or created
    MapView()->UpdateMaxPos();
    MapView()->RepaintDeviceWindow();
    mapPanel_->Tabs()->UpdateMapsTabs();
    Reset();
}

// ---- document commands

void TTamrixMainForm::SelectMap(TMap* map, bool reload)
{
    if (map)
        mapPanel_->SelectMap(map, reload);
}

// The window's part of switching maps, after the view and the tabs.
void TTamrixMainForm::MapSelected(TMap* map, bool changed, bool force, bool wasClosed)
{
    Checkpoint("M.TTMF.MapSelected");
    if (editCommands_)
        editCommands_->MapSwitched();
    if (force || wasClosed)
        UpdateMaps();
    for (const auto& loaded : Maps())
        documents::MeasureDevices(*loaded); // maps read just now (linked ones too)
    if (force || wasClosed)
        MapView()->RepaintDeviceWindow();
    if (force || !map->UndoList || map->UndoList->empty())
        ClearUndo(*map);
    core_.LinkNotifications(); // maps loaded or reloaded: new device objects
    if (mapsServer_ && map)
        mapsServer_->MapShown(*map);
    Reset();
    if (changed && initialized_ && !minimized_)
        core_.Monitor().PingTotally();
}

bool TTamrixMainForm::CheckForSave()
{
    Checkpoint("M.TTMF.CheckForSave");
    TMap* map = CurrentMap();
    if (!map || !NeedSave(*map))
        return true;
    Status(GetItem(QStringLiteral("ThereAreChanges")));
    TModalScope modal(*this);
    switch (AskQuestion(GetItem(QStringLiteral("SaveChanges")), QuestionButtons::YesNoCancel, Answer::Yes)) {
    case Answer::Yes:
        return Save();
    case Answer::No:
        ClearUndo(*map); // the changes are given up
        return true;
    default:
        return false;
    }
}

bool TTamrixMainForm::Save()
{
    Checkpoint("M.TTMF.Save");
    TMap* map = CurrentMap();
    if (!map)
        return false;
    if (!map->HasFile)
        return SaveAs();
    if (IsFtpName(map->FileName)) {
        StartUpload(*map); // true: under way; a failure is shown when it returns
        return true;
    }
    Status(GetItem(QStringLiteral("Saving")));
    const bool saved = map->Save();
    Reset();
    return saved;
}

bool TTamrixMainForm::SaveAs()
{
    Checkpoint("M.TTMF.SaveAs");
    TMap* map = CurrentMap();
    if (!map)
        return false;
    Status(GetItem(QStringLiteral("SavingAs")));
    const QString current = AbsoluteFileName(map->FileName);
    QString name;
    TModalScope modal(*this);
    if (saveChooser_) {
        name = saveChooser_(current);
    } else {
        QFileDialog dialog(this, QString(), AbsoluteFolder(QStringLiteral("Maps")),
                           QStringLiteral("Network maps (*.map);;All files (*)"));
        dialog.setObjectName(QStringLiteral("SaveDialog1"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("map"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(QFileInfo(current).fileName());
        while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            const QString chosen = dialog.selectedFiles().constFirst();
            if (QFileInfo::exists(chosen)
                && !AskUser(Fill(GetItem(QStringLiteral("Rewrite")), chosen), true))
                continue;
            name = chosen;
            break;
        }
    }
    if (name.isEmpty()) {
        Reset();
        return false;
    }
    return SaveAsFile(name);
}

bool TTamrixMainForm::SaveAsFile(const QString& fileName)
{
    Checkpoint("M.TTMF.SaveAsFile");
    TMap* map = CurrentMap();
    if (!map)
        return false;
    const QString name = RelativeFileName(fileName);
    if (IsFtpName(name)) {
        map->SetFileName(name);
        StartUpload(*map, true);
        RefreshMapView();
        return true;
    }
    const bool saved = documents::SaveAs(*map, name);
    if (saved && Maps().Contains(map))
        core_.MapFileNameChanged(*map);
    RefreshMapView();
    return saved;
}

void TTamrixMainForm::Open()
{
    Checkpoint("M.TTMF.Open");
    if (NotReady())
        return;
    Status(GetItem(QStringLiteral("Opening")));
    const TMap* map = CurrentMap();
    std::optional<TModalScope> modal(std::in_place, *this);
    const QString name = QFileDialog::getOpenFileName(
        this, QString(), map && map->HasFile ? AbsoluteFileName(map->FileName) : AbsoluteFolder(QStringLiteral("Maps")),
        QStringLiteral("Network maps (*.map);;All files (*)"));
    modal.reset();
    if (!name.isEmpty())
        Load(name, true);
    Reset();
}

namespace {

// The map files the devices of a map text link to.
QStringList LinkedMapFiles(const QString& text)
{
    static const QRegularExpression mapFile(QStringLiteral("^\\s*MapFile\\s*=\\s*(.*?)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::MultilineOption);
    QStringList files;
    for (auto it = mapFile.globalMatch(text); it.hasNext();)
        files.append(it.next().captured(1));
    return files;
}

bool LinksUnreadFtpMap(const QString& text)
{
    const QStringList linked = LinkedMapFiles(text);
    return std::any_of(linked.begin(), linked.end(),
                       [](const QString& name) { return IsFtpName(name) && !Maps().FindLoaded(name); });
}

} // namespace

void TTamrixMainForm::Load(const QString& fileName, bool reload)
{
    Checkpoint("M.TTMF.Load");
    const QString name = RelativeFileName(fileName);
    if (IsFtpName(name) && (reload || !Maps().FindLoaded(name))) {
        // The server may be slow or gone: the file is read on a worker and
        // the map shown when it arrives.
        Status(GetItem(QStringLiteral("Opening")));
        downloads_->Start(name, reload);
        return;
    }
    if (reload || !Maps().FindLoaded(name)) {
        // A local map that links to maps on FTP servers: those are read
        // ahead on workers and the map shown when they have arrived.
        TMyFile file;
        QByteArray bytes;
        if (file.Open(name, TMyFile::ModeRead) && file.ReadAll(bytes)) {
            const QString text = DecodeText(bytes);
            if (LinksUnreadFtpMap(text)) {
                Status(GetItem(QStringLiteral("Opening")));
                ShowDownloadedMap(name, reload, true, text, {});
                return;
            }
        }
    }
    const TShownMap shown = LoadMapForShow(name, reload);
    if (shown.IsNew && shown.Map)
        ClearUndo(*shown.Map);
    for (const auto& loaded : Maps())
        documents::MeasureDevices(*loaded);
    SelectMap(shown.Map, false);
}

void TTamrixMainForm::ShowDownloadedMap(const QString& name, bool reload, bool ok, const QString& text,
                                        const QString& error)
{
    // An unreadable file leaves its one "Unable to read file" entry when the
    // map is created (as a local map does); the transfer's error text is not
    // added to it.  The start map's entry has it.
    Checkpoint("M.TTMF.ShowDownloadedMap");
    if (NotReady())
        return; // the maps are going away
    const QString key = AbsoluteFileName(name).toLower();
    if (linkedFills_.erase(key) > 0) {
        FillLinkedMap(name, ok, text);
        return;
    }
    if (key == remoteStartKey_) {
        remoteStartKey_.clear();
        if (!ok) {
            StartMapUnreadable(name, error);
            return;
        }
    }
    readAhead_.insert(key);
    if (linkedReads_.erase(key) > 0)
        Maps().Preload(name, ok ? &text : nullptr);
    else
        pendingShows_.push_back({name, reload, ok, text});
    if (ok)
        ReadLinkedMapsAhead(text);
    if (linkedReads_.empty())
        ShowPendingMaps();
}

// Showing a map loads the maps its devices link to: those on FTP servers are
// read ahead on workers too, so that loading them later reads nothing here.
void TTamrixMainForm::ReadLinkedMapsAhead(const QString& text)
{
    for (const QString& linked : LinkedMapFiles(text)) {
        if (!IsFtpName(linked) || Maps().FindLoaded(linked))
            continue;
        const QString key = AbsoluteFileName(linked).toLower();
        if (linkedFills_.count(key) > 0)
            continue; // already on its way; linked when it arrives
        if (!readAhead_.insert(key).second)
            continue; // each file once: link cycles end
        linkedReads_.insert(key);
        downloads_->Start(linked, false);
    }
}

void TTamrixMainForm::ShowPendingMaps()
{
    if (NotReady() || pendingShows_.empty())
        return;
    if (ModalOpen()) {
        // A question is open about the shown map: it must not change under it.
        QTimer::singleShot(50, this, [this] {
            if (linkedReads_.empty())
                ShowPendingMaps();
        });
        return;
    }
    // Looked up by name now: a map of that file loaded or freed meanwhile is
    // found (or not) as it is at this moment.
    TMap* last = nullptr;
    for (const TPendingShow& show : std::exchange(pendingShows_, {})) {
        const TShownMap shown = LoadMapTextForShow(show.Name, show.Reload, show.Ok ? &show.Text : nullptr);
        if (shown.IsNew && shown.Map)
            ClearUndo(*shown.Map);
        last = shown.Map;
    }
    Maps().ClearPreloaded();
    readAhead_.clear();
    for (const auto& loaded : Maps())
        documents::MeasureDevices(*loaded);
    SelectMap(last, false);
    Reset();
}

void TTamrixMainForm::NewProject()
{
    Checkpoint("M.TTMF.NewProject");
    if (NotReady() || !CheckForSave())
        return;
    Status(GetItem(QStringLiteral("CreatingTheNewMap")));
    documents::NewProject();
    RefreshMapView();
}

void TTamrixMainForm::CloseMap()
{
    Checkpoint("M.TTMF.actCloseMapExecute");
    if (NotReady() || !CheckForSave())
        return;
    TMap* before = CurrentMap();
    TMap* shown = documents::CloseCurrent();
    RefreshMapView();
    if (shown != before && !minimized_)
        core_.Monitor().PingTotally();
}

void TTamrixMainForm::CloseAllMaps()
{
    Checkpoint("M.TTMF.actCloseAllExecute");
    if (NotReady() || !CheckAllToClose())
        return;
    documents::CloseAll();
    RefreshMapView();
}

bool TTamrixMainForm::CheckAllToClose()
{
    Checkpoint("M.TTMF.CheckAllToClose");
    api_->ApplyPendingChanges(); // requests not ended with "apply" are offered too
    TMap* shown = CurrentMap();
    for (TMap* map : documents::MapsNeedingSave()) {
        // Saving an earlier map onto this map's file frees this one (the
        // loaded copies of a file are merged); its pointer is only compared.
        if (!Maps().Contains(map) || !NeedSave(*map))
            continue;
        SelectMap(map, false);
        if (!CheckForSave())
            return false;
    }
    if (shown && Maps().Contains(shown) && CurrentMap() != shown)
        SelectMap(shown, false);
    if (mapsServer_)
        mapsServer_->UnlockAll(); // locks on the maps server end with the program
    return true;
}

void TTamrixMainForm::Exit()
{
    Checkpoint("M.TTMF.actExitExecute");
    if (runAsService_) {
        ShowMessage(MessageKind::Error, Fill(GetItem(QStringLiteral("UnableToCloseService")), {}));
        return;
    }
    exitRequested_ = true;
    close();
}

// ---- window events

void TTamrixMainForm::closeEvent(QCloseEvent* event)
{
    Checkpoint("M.TTMF.FormCloseQuery");
    if (closing_) {
        event->accept();
        return;
    }
    if (waitingForUploads_) {
        event->ignore(); // the close under way decides
        return;
    }
    const bool allowed = exitRequested_ || (!Config().MinimizeOnClose && !runAsService_);
    if (!allowed || NotReady()) {
        event->ignore();
        if (!NotReady())
            MinimizeMainForm();
        return;
    }
    Status(GetItem(QStringLiteral("Closing")));
    MapView()->RememberPosition(); // the shown map's scroll position joins the recent maps
    core_.SaveSettings();
    // Maps saved to FTP servers are written before the close goes on; one
    // that could not be written keeps the program with its changes.
    if (!CheckAllToClose() || !WaitForUploads()) {
        exitRequested_ = false;
        Reset();
        event->ignore();
        return;
    }
    if (!closing_)
        CloseDown();
    event->accept();
}

bool TTamrixMainForm::EndSession(bool mayAsk)
{
    Checkpoint("M.TTMF.WMQueryEndSession");
    if (NotReady() || runAsService_)
        return true;
    exitRequested_ = true;
    if (mayAsk) {
        close(); // the close sequence with its questions; "Cancel" keeps the program
        return closing_;
    }
    if (ModalOpen()) {
        // A question is open on the stack below: the close must not pull
        // the maps away under it.  It runs once the question has returned.
        endSessionDeferred_ = true;
        deferTimer_.start();
        RunDeferred();
        return true;
    }
    // Nobody to ask: the settings and the device states are kept, the maps
    // stay as they were last saved.
    Status(GetItem(QStringLiteral("Closing")));
    core_.SaveSettings();
    CloseDown();
    hide();
    return true;
}

void TTamrixMainForm::CloseDown()
{
    closing_ = true;
    timerCheck_->Stop();
    trayAnimation_.stop();
    trayIcon_->setContextMenu(nullptr);
    trayIcon_->hide();
    MapView()->SetAnimated(false);
    core_.SetHost(nullptr);
    core_.SetStatusSink({});
    trayNotify_.stop();
    if (notifyPresenter_) {
        notifyPresenter_->Close();
        if (core_.NotificationDispatch())
            core_.NotificationDispatch()->SetPresenter(nullptr);
    }
    ErrorList().SetIndicator(nullptr);
    WaitForWorkers();
    toolBars_->CloseCustomize();
    toolBars_->SaveIfChanged();
    // The settings once more: the map questions may have changed the shown map.
    core_.SaveSettings();
    core_.Release();
    QCoreApplication::quit();
}

void TTamrixMainForm::WaitForWorkers()
{
    core_.StopWorkers();
    const QDeadlineTimer deadline(core_.WorkerStopWaitMs());
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if ((core_.WorkersIdle() && !downloads_->Busy() && !uploads_->Busy()) || deadline.hasExpired())
            loop.quit();
    });
    poll.start(20);
    if (!(core_.WorkersIdle() && !downloads_->Busy() && !uploads_->Busy()))
        loop.exec(); // everything else sees Closing and stays out
}

void TTamrixMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || NotReady())
        return;
    if (isMinimized() && !minimized_) {
        if (Config().MinimizeInTray && TrayUsable())
            QTimer::singleShot(0, this, &TTamrixMainForm::MinimizeMainForm);
        else {
            minimized_ = true;
            MapView()->SetAnimated(false);
            timerCheck_->Stop();
            UpdateTrayIcon();
        }
    } else if (!isMinimized() && minimized_ && isVisible()) {
        ShowAppMainForm();
    }
}

void TTamrixMainForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !NotReady() && Config().MinimizeByESC) {
        MinimizeMainForm();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TTamrixMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TTamrixMainForm::dropEvent(QDropEvent* event)
{
    Checkpoint("M.TTMF.WMDropFiles");
    if (NotReady())
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    Load(urls.first().toLocalFile(), true);
    Reset();
}

// ---- local channel

TChannelAnswer TTamrixMainForm::HandleChannel(const TChannelRequest& request)
{
    Checkpoint("M.TTMF.HandleChannel");
    TChannelAnswer answer;
    switch (request.Message) {
    case RestoreMessage:
        if (NotReady())
            return answer;
        answer.Result = 1;
        break;
    case OpenFileMessage:
        // A map that cannot be read is refused: the shown map stays.
        if (NotReady() || !QFileInfo(request.Text).isAbsolute() || !documents::CanReadMap(request.Text))
            return answer;
        answer.Result = 1;
        break;
    case ApiRequestMessage:
    case AddressQueryMessage:
        return api_->Handle(request);
    case CloseRequestMessage:
        if (NotReady() || closeRequestReceived_)
            return answer;
        closeRequestReceived_ = true;
        answer.Result = 1;
        break;
    default:
        return answer;
    }
    if (ModalOpen() || !deferredRequests_.empty()) {
        deferredRequests_.push_back(request); // in the order they came
        deferTimer_.start();
    } else {
        RunChannelRequest(request);
    }
    return answer;
}

bool TTamrixMainForm::ModalOpen() const { return modalDepth_ > 0 || QApplication::activeModalWidget() != nullptr; }

void TTamrixMainForm::RunChannelRequest(const TChannelRequest& request)
{
    switch (request.Message) {
    case RestoreMessage:
        ShowAppMainForm();
        break;
    case OpenFileMessage:
        Load(request.Text, true);
        Reset();
        break;
    case CloseRequestMessage:
        // After the answer went out: the close sequence may ask questions.
        QTimer::singleShot(0, this, [this] {
            if (runAsService_ || NotReady())
                return;
            exitRequested_ = true;
            close();
        });
        break;
    default:
        break;
    }
}

void TTamrixMainForm::RunDeferred()
{
    if (NotReady()) {
        deferTimer_.stop();
        deferredRequests_.clear();
        return;
    }
    if (ModalOpen()) {
        // The end of the session does not wait for the user: an open dialog
        // is closed (its "Cancel"), then the program ends.
        if (endSessionDeferred_)
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        return;
    }
    deferTimer_.stop();
    if (std::exchange(endSessionDeferred_, false)) {
        deferredRequests_.clear();
        EndSession(false);
        return;
    }
    // One at a time: a request may itself show a message (a map that cannot
    // be read), and the rest waits for that too.
    while (!deferredRequests_.empty() && !NotReady()) {
        if (ModalOpen()) {
            deferTimer_.start();
            return;
        }
        const TChannelRequest request = deferredRequests_.front();
        deferredRequests_.pop_front();
        RunChannelRequest(request);
    }
}

// ---- start-up extras

void TTamrixMainForm::GeneralInit()
{
    Checkpoint("M.TTMF.GeneralInit");
    if (Config().CheckNewVersion && !TAppCore::VersionPageUrl().isEmpty()) {
        versionCheck_ = new TVersionCheck(this);
        connect(versionCheck_, &TVersionCheck::NewerVersion, this, [this](const QString& line) {
            if (NotReady())
                return;
            if (minimized_)
                pendingNewVersion_ = line; // told when the window is next shown
            else
                ShowNewerVersion(line);
        });
        versionCheck_->Start(TAppCore::VersionPageUrl());
    }
    if (!runAsService_ && (Config().LaunchOnStartup || QFileInfo::exists(AutostartFileName())))
        SetLaunchOnStartup(Config().LaunchOnStartup);
}

bool TTamrixMainForm::RunModal(const std::function<bool()>& dialog)
{
    TModalScope modal(*this);
    return dialog();
}

bool TTamrixMainForm::ShowOptions(int page)
{
    Checkpoint("M.TTMF.actOptionsExecute");
    if (NotReady())
        return false;
    Status(GetItem(QStringLiteral("Configuring")));
    // OK has stored, saved and applied the logon start already; what the
    // running program keeps in its own objects follows here.
    TProgramOptionsHost host(core_.Notifications(), core_.MetricsEndpoint());
    bool confirmed = false;
    {
        TModalScope modal(*this);
        confirmed = ChangeData(host, this, page);
    }
    if (confirmed && !NotReady()) {
        core_.ApplySettings();
        if (hotKey_)
            hotKey_->Apply();
        UpdateTrayIcon();
        RefreshMapView(); // colours, background and names as now set
        core_.Monitor().PingTotally();
    }
    Reset();
    return confirmed;
}

void TTamrixMainForm::ShowNewerVersion(const QString& line)
{
    if (NotReady())
        return;
    const QString question = Fill(GetItem(QStringLiteral("NewerVersion")), line);
    TModalScope modal(*this);
    if (AskUser(question, true))
        QDesktopServices::openUrl(QUrl(TAppCore::VersionPageUrl()));
}

} // namespace corvix
