#include "shell/appcore.h"

#include "core/checkpoint.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/errorlist.h"
#include "core/filenames.h"
#include "core/programassets.h"
#include "core/strholder.h"
#include "map/appearance.h"
#include "map/configio.h"
#include "map/linetype.h"
#include "map/linkedmaps.h"
#include "map/maps.h"
#include "map/maphooks.h"
#include "map/mapsettings.h"
#include "map/mapshistory.h"
#include "monitor/addresscache.h"
#include "monitor/historyrecorder.h"
#include "monitor/metrics.h"
#include "monitor/monitorcycle.h"
#include "monitor/pingdispatcher.h"
#include "monitor/pluginlookup.h"
#include "monitor/plugins.h"
#include "notify/dispatch.h"
#include "notify/extcmdhook.h"
#include "notify/notifymodule.h"
#include "notify/smtpconfig.h"
#include "shell/commandline.h"
#include "shell/documents.h"
#include "shell/mapexporter.h"
#include "shell/metricsendpoint.h"
#include "shell/shellsettings.h"


#include <QFileInfo>

namespace corvix {
namespace {

TAppCore::TLanguageSwitch& LanguageSwitch()
{
    static TAppCore::TLanguageSwitch languageSwitch;
    return languageSwitch;
}

// The messages alone, for a program without windows to translate.
bool LoadMessages(const QString& name)
{
    if (!Strings().Load(name))
        return false;
    Strings().SetLanguageName(name);
    return true;
}

// The map remembered for the start could not be read (deleted, moved, on an
// unreachable server): InitMaps reported it once.  Rather than one empty tab
// under that name, the program opens its default map with its linked maps,
// which then becomes the map remembered.
void OpenDefaultMapIfUnreadable()
{
    TMap* current = CurrentMap();
    const QString fallback = TMapSettings::DefaultMapFile();
    if (!current || !current->LoadFailed || current->LowerName == AbsoluteFileName(fallback).toLower())
        return;
    SetCurrentMap(nullptr);
    Maps().Extract(Maps().IndexOf(current));
    MapSettings().MapFile = fallback;
    SetCurrentMap(Maps().GetMap(fallback, true));
}

} // namespace

void TAppCore::SetLanguageSwitch(TLanguageSwitch languageSwitch) { LanguageSwitch() = std::move(languageSwitch); }

TAppCore::TAppCore(QObject* parent) : TAppCore(SystemClock(), parent) {}

TAppCore::TAppCore(IClock& clock, QObject* parent)
    : QObject(parent), clock_(clock), notifications_(std::make_unique<TNotificationModule>()),
      exporter_(std::make_unique<TMapExporter>())
{
}

TAppCore::~TAppCore()
{
    if (initialized_)
        Release();
    if (!initialized_)
        return;
    // The program-wide stores the start filled go back to their first state,
    // so that another start in the same process begins as a new program
    // would (the settings of the file read then, an empty error list shown
    // again).
    ResetConfig();
    MapSettings() = TMapSettings{};
    ShellSettings() = TShellSettings{};
    NewLineDefaults() = TNewLineDefaults{};
    DefaultAppearance() = TAppearance{};
    EMailCfg() = TEMailCfg{};
    if (!Strings().Language().isEmpty()) { // the built-in English again
        Strings() = TStrHolder();
        Strings().Init();
    }
    // Open again first: a closing list hands nothing back, and the errors of
    // this run would greet the next start.
    ErrorList().SetClosing(false);
    ErrorList().TakeErrors();
}

void TAppCore::Start(const QStringList& arguments, RemoteMaps remoteMaps)
{
    Checkpoint("AC.TAC.Start");
    ErrorList().SetClosing(false);
    MapsHistory().Clear();
    // A new program folder gets the pictures, plug-ins and languages of the
    // installation before anything reads them.
    InstallProgramAssets(ExecutableFolder());
    InitPlugins();
    // Names resolved by the checks are remembered from the first cycle on.
    AddressCache().Init();

    const QString configFile = ConfigFileName();
    // The settings file lives in the program folder, whatever the working folder is.
    const QFileInfo configInfo(AbsoluteFileName(configFile));
    firstRun_ = !configInfo.exists() || configInfo.size() < 40;
    InstallMapConfigHooks(PluginLookup());
    InstallExtCmdConfigHook();
    InstallShellConfigHooks();
    settingsLoaded_ = Init(configFile);

    // A map named on the command line is the one opened now (and remembered).
    QString mapFile;
    if (CheckFileName(arguments, mapFile))
        MapSettings().MapFile = RelativeFileName(mapFile);
    remoteStartMap_.clear();
    // The window reads linked FTP maps on workers too, from the start map's
    // links on (directly or through local maps).
    Maps().SetReadRemoteLinksLater(remoteMaps == RemoteMaps::ReadLater);
    const QString startMap = MapSettings().MapFile;
    if (remoteMaps == RemoteMaps::ReadLater && IsFtpName(startMap)) {
        // The server may be slow or gone: the map starts empty (it links to
        // nothing yet) and its text is read later, off this thread.
        const QString nothing;
        Maps().Preload(startMap, &nothing);
        remoteStartMap_ = startMap;
    }
    InitMaps();
    OpenDefaultMapIfUnreadable();
    if (const TMap* current = CurrentMap())
        RegisterRecentMap(*current); // also drops dead entries read from Corvix.ini
    UpdateMaps(); // linked maps are loaded and monitored too
    for (const auto& map : Maps())
        documents::MeasureDevices(*map);

    const QString language = Config().Language.trimmed();
    const bool switched = language.isEmpty()
        || (LanguageSwitch() ? LanguageSwitch()(language) : LoadMessages(language));
    if (!switched)
        AddError(QStringLiteral("Language file not found: %1").arg(language));

    // The rules and their settings (with the mail server section) and the
    // log, before any map is monitored; then the rules find their devices.
    notifications_->Init(TEMailSectionIo{[](TMyIniFile& ini) { LoadEMailCfg(ini); },
                                         [](TMyIniFile& ini) { SaveEMailCfg(ini); }});
    // Undo, redo and paste put new device objects into the shown map.
    MapHooks().DevicesChanged = [this](TMap&) { LinkNotifications(); };

    monitor_ = std::make_unique<TMonitor>(Maps(), [] { return CurrentMap(); }, clock_);
    dispatch_ = std::make_unique<TNotificationDispatch>(*notifications_, Maps());
    monitor_->SetNotifications(dispatch_.get());
    // Programs started by rules count as running while their start is under way.
    dispatch_->SetStartHooks(
        [this] {
            if (monitor_ && !closing_)
                monitor_->IncExecuteCount();
        },
        [this] {
            if (monitor_ && !closing_)
                monitor_->DecExecuteCount();
        });
    // The writer reports from its own thread; the error list lives on this one.
    history_ = std::make_unique<THistoryRecorder>(
        THistoryRecorder::DefaultFileName(), Config().HistoryDays, [this](const QString& text) {
            QMetaObject::invokeMethod(this, [text] { AddError(text); }, Qt::QueuedConnection);
        });
    monitor_->AddObserver(history_.get());
    metrics_ = std::make_unique<TMetrics>();
    monitor_->AddObserver(metrics_.get());
    metricsEndpoint_ = std::make_unique<TMetricsEndpoint>(Maps(), *metrics_);
    ApplySettings();
    CreateDispatcher();
    initialized_ = true;
    LinkNotifications();
}

void TAppCore::LinkNotifications()
{
    if (!closing_)
        notifications_->LinkNotifications();
}

void TAppCore::MapFileNameChanged(TMap& map)
{
    TNotifications::OnMapFileNameChanged(map);
    LinkNotifications();
}

void TAppCore::CreateDispatcher()
{
    // Unparented: the core decides when it goes, before the plug-ins.
    dispatcher_ = std::make_unique<TPingDispatcher>(*monitor_, nullptr);
    monitor_->SetDispatcher(dispatcher_.get());
}

void TAppCore::ApplySettings()
{
    Checkpoint("AC.TAC.ApplySettings");
    TMonitorSettings& settings = monitor_->Settings();
    const TConfig& config = Config();
    settings.PingPeriod = config.PingPeriod;
    settings.PingTimeOut = config.PingTimeOut;
    settings.EcomonyPingMode = config.EcomonyPingMode;
    settings.EasyPingMode = config.EasyPingMode;
    settings.EchoRetries = config.EchoRetries;
    settings.ExportToBitmap = config.Export.ExportToBitmap;
    settings.ExportToGif = config.Export.ExportToGif;
    if (history_)
        history_->Store().SetRetentionDays(config.HistoryDays);
    if (metricsEndpoint_)
        metricsEndpoint_->Apply(config.MetricsListen);
}

void TAppCore::StartMonitoring(bool immediately)
{
    Checkpoint("AC.TAC.StartMonitoring");
    if (!monitor_)
        return;
    if (immediately)
        monitor_->PingTotally();
    else
        monitor_->PeriodTimer().Start(std::max(1, monitor_->Settings().PingPeriod) * 1000);
}

void TAppCore::SetPaused(bool paused)
{
    Checkpoint("AC.TAC.SetPaused");
    if (monitor_ && !closing_ && monitor_->GetPaused() != paused)
        monitor_->SetPaused(paused);
}

void TAppCore::SetStatusSink(std::function<void(const QString&)> sink)
{
    if (dispatcher_)
        dispatcher_->SetStatusSink(std::move(sink));
}

void TAppCore::SetHost(IMonitorHost* host)
{
    if (monitor_)
        monitor_->SetHost(host);
}

bool TAppCore::SaveSettings()
{
    Checkpoint("AC.TAC.SaveSettings");
    const bool config = SaveConfig();
    // Rules switched off after firing once, the message window's place...
    const bool notifications = !initialized_ || notifications_->Save();
    return config && notifications;
}

void TAppCore::StopWorkers()
{
    Checkpoint("AC.TAC.StopWorkers");
    if (monitor_)
        monitor_->PeriodTimer().Stop();
    if (dispatcher_)
        dispatcher_->RequestStop();
}

bool TAppCore::WorkersIdle() const { return !dispatcher_ || dispatcher_->WorkersIdle(); }

int TAppCore::WorkerStopWaitMs() const { return dispatcher_ ? dispatcher_->StopWaitMs() : 0; }

void TAppCore::Release()
{
    Checkpoint("AC.TAC.Release");
    if (released_)
        return;
    released_ = true;
    closing_ = true;
    AddressCache().SetClosing(true); // late deferred lookups are dropped
    // Nothing is served from maps that are going.
    metricsEndpoint_.reset();
    if (monitor_) {
        monitor_->PeriodTimer().Stop();
        monitor_->SetHost(nullptr);
        monitor_->SetNotifications(nullptr); // late reports notify nobody
    }
    SaveStatus();
    MapHooks().DevicesChanged = {};
    // The rules go before the maps (taken out of every device and type first).
    notifications_->Rules().Clear();
    // The workers call the plug-ins: they end (and are waited for) first.
    if (monitor_)
        monitor_->SetDispatcher(nullptr);
    dispatcher_.reset();
    // No verdict comes any more: the history writes what it holds and ends.
    if (monitor_ && history_)
        monitor_->RemoveObserver(history_.get());
    history_.reset();
    if (monitor_)
        monitor_->RemoveObserver(metrics_.get());
    DestroyPlugins();
    ErrorList().SetClosing(true);
    DestroyMaps();
    monitor_.reset();
    AddressCache().Destroy();
    ErrorList().SetIndicator(nullptr);
    ErrorList().SetEcho({});
}

void TAppCore::DoPeriodicallyExport()
{
    if (!closing_)
        exporter_->DoPeriodicallyExport(CurrentMap(), Config().Export);
}

QString TAppCore::VersionPageUrl() { return ShellSettings().NewVersionURL; }

} // namespace corvix
