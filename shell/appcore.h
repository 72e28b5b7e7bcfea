#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace corvix {

class IClock;
class IMonitorHost;
class TMap;
class TMonitor;
class TMapExporter;
class TNotificationDispatch;
class TNotificationModule;
class TPingDispatcher;
class THistoryRecorder;
class TMetrics;
class TMetricsEndpoint;

// The program without its windows: the program-wide stores and engines in
// their start-up order, the monitoring cycle and its workers, and their
// orderly release.  The main window and the headless service both run on
// it, so monitoring behaves the same with and without a display.
// Main thread only.
class TAppCore : public QObject {
    Q_OBJECT
public:
    explicit TAppCore(QObject* parent = nullptr);
    // The monitor and the windows on it read time and arm their timers
    // through the clock (the system clock by default).
    explicit TAppCore(IClock& clock, QObject* parent = nullptr);
    ~TAppCore() override; // releases what Start created, if Release did not run

    // Start-up, in order: the read-only folders the program folder lacks
    // copied from the installation, recent maps and plug-ins, the settings with the
    // device types, line types and map keys (through the settings hooks),
    // the map named on the command line (replaces "MapFile"), the maps with
    // their last states from Status.dat, the language, the monitoring cycle
    // with its dispatcher.  The check timer is not armed yet.
    // RemoteMaps::ReadLater: a start map on an FTP server is not read here
    // but left as an empty map under its name, for the window to read on a
    // worker (RemoteStartMap names it) while it serves the user.
    enum class RemoteMaps { ReadAtStart, ReadLater };
    void Start(const QStringList& arguments, RemoteMaps remoteMaps = RemoteMaps::ReadAtStart);
    // With RemoteMaps::ReadLater the FTP maps linked from the maps loaded
    // are not read either: Maps().TakeUnreadRemoteLinks() names them.
    // The start map left unread by RemoteMaps::ReadLater; empty if none.
    const QString& RemoteStartMap() const { return remoteStartMap_; }

    // Monitoring begins: a cycle at once, or one ping period from now.
    void StartMonitoring(bool immediately);
    // Pauses or continues monitoring: the Pause command, and SIGUSR1 /
    // SIGUSR2 in the service and the windowed program.  Asked for the state
    // it is in, nothing changes.
    void SetPaused(bool paused);
    // The cycle's settings from Config() (after start and after the options).
    void ApplySettings();

    // Close sequence, after the maps were offered for saving: settings,
    // device states, the workers (waited for) before the plug-ins they call,
    // then the maps.  Safe to call more than once.
    void Release();
    // The first step of the close for a caller that keeps its event loop
    // running meanwhile: the period timer stops and the workers are told to
    // stop.  WorkersIdle says when the last one has returned; Release still
    // waits (bounded) for any that has not.
    void StopWorkers();
    bool WorkersIdle() const;
    int WorkerStopWaitMs() const;
    // "SaveConfig" and "Notification.ini"; false (with an error-list entry)
    // when either failed.
    bool SaveSettings();

    TMonitor& Monitor() { return *monitor_; }
    // Map pictures by hand and after each completed cycle (exists from construction).
    TMapExporter& Exporter() { return *exporter_; }
    // After each completed cycle: the [Export] pictures of the current map.
    void DoPeriodicallyExport();
    // The notification rules, their settings and the log; exists from
    // construction (empty until Start reads "Notification.ini").
    TNotificationModule& Notifications() { return *notifications_; }
    // What the monitor hands confirmed changes to (exists after Start); the
    // window installs its presenter (message window, sound, tray) on it.
    TNotificationDispatch* NotificationDispatch() const { return dispatch_.get(); }
    // The rules linked to the devices anew: after a map was loaded, reloaded,
    // selected or closed and after undo, redo and paste, so that no device
    // keeps rule links from before (nothing while closing).
    void LinkNotifications();
    // The shown map was saved under a new file name: its device rules follow.
    void MapFileNameChanged(TMap& map);
    // Every verdict recorded in History.db (exists after Start).
    THistoryRecorder* History() const { return history_.get(); }
    // The metrics endpoint ("MetricsListen"; exists after Start).
    TMetricsEndpoint* MetricsEndpoint() const { return metricsEndpoint_.get(); }
    IClock& Clock() const { return clock_; }
    void SetHost(IMonitorHost* host);
    // Where the workers' progress texts go (the status bar); empty: nowhere.
    void SetStatusSink(std::function<void(const QString&)> sink);

    bool Initialized() const { return initialized_; }
    bool Closing() const { return closing_; }
    // Corvix.ini was missing or shorter than 40 bytes at start.
    bool FirstRun() const { return firstRun_; }
    bool SettingsLoaded() const { return settingsLoaded_; }

    // How Start switches to the "Language" setting: the window layer installs
    // the switch that also translates the windows; without one only the
    // messages are loaded.  The switch returns false when the file is missing.
    using TLanguageSwitch = std::function<bool(const QString& name)>;
    static void SetLanguageSwitch(TLanguageSwitch languageSwitch);

    // "NewVersionURL" of [Config]: the page the version check reads; empty
    // means no check.
    static QString VersionPageUrl();

private:
    void CreateDispatcher();

    IClock& clock_;
    std::unique_ptr<TNotificationModule> notifications_;
    std::unique_ptr<TMonitor> monitor_;
    std::unique_ptr<TMapExporter> exporter_;
    std::unique_ptr<TNotificationDispatch> dispatch_;
    std::unique_ptr<TPingDispatcher> dispatcher_;
    std::unique_ptr<THistoryRecorder> history_;
    std::unique_ptr<TMetrics> metrics_;
    std::unique_ptr<TMetricsEndpoint> metricsEndpoint_;
    bool initialized_ = false;
    bool closing_ = false;
    bool released_ = false;
    bool firstRun_ = false;
    QString remoteStartMap_;
    bool settingsLoaded_ = false;
};

} // namespace corvix
