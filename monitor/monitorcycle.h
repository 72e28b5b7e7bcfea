#pragma once

#include "core/clock.h"
#include "monitor/pinginfo.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace corvix {

class TDevice;
class TMap;
class TMaps;

// What the monitoring cycle needs from the program around it.  The main
// window fills it in; the service and tests use the defaults.
class IMonitorHost {
public:
    virtual ~IMonitorHost() = default;
    // Closing, or the program is not fully created: reports are discarded.
    virtual bool NotReady() const { return false; }
    virtual bool Closing() const { return false; }
    // The main window is hidden or minimised.
    virtual bool Minimized() const { return false; }
    virtual void ShowStatus(const QString& text) {}
    // Status text back to "Pinging..." or the idle hint; caption and tray hint.
    virtual void Reset(bool pinging) {}
    virtual void UpdateTrayIcon() {}
    // Redraws during a cycle: only devices whose state changed on the current
    // map while the window is visible, between LockCanvas and UnlockCanvas.
    virtual void LockCanvas() {}
    virtual void UnlockCanvas() {}
    virtual void RedrawDevice(TMap& map, TDevice& device) {}
    virtual void RedrawExtraAddress(TMap& map, TDevice& device, int index) {}
    // One full repaint after each cycle or pass.
    virtual void RepaintMapView() {}
    virtual void DoPeriodicallyExport() {}
};

// The phase transitions of the notification module.  Without one, a device
// whose state changed settles at once, as when no rule matches.
class INotificationDispatch {
public:
    virtual ~INotificationDispatch() = default;
    virtual void Process(TDevice& device) = 0;
    // Performs the actions of every device in phase 3 and returns them to phase 1.
    virtual void DoNotify() = 0;
    // The device has rules of its own or of its type, or a rule is pending.
    virtual bool HasNotification(const TDevice& device) const = 0;
};

// Starts the checks of a request list; every request comes back exactly once
// through TMonitor::DecPingCount on the main thread.
class IPingDispatcher {
public:
    virtual ~IPingDispatcher() = default;
    virtual void MultyPing(TPingInfos& infos) = 0;
};

// Hears the monitor's results: the history and the metrics.  Main thread.
class IMonitorObserver {
public:
    virtual ~IMonitorObserver() = default;
    // The verdict of a device's main address (info carries RoundTripMs).
    virtual void DeviceChecked(const TMap& map, const TDevice& device, const TPingInfo& info, bool alive,
                               const QString& text) {}
    // A cycle with its verification passes ended; durationMs from its start.
    virtual void CycleCompleted(qint64 durationMs) {}
};

// The settings the cycle reads.
struct TMonitorSettings {
    int PingPeriod = 60;  // seconds between cycle starts
    int PingTimeOut = 3;  // seconds
    bool EcomonyPingMode = true;
    bool EasyPingMode = false; // "Raw-socket" mode: one raw-socket worker per cycle
    int EchoRetries = 0;       // echo batch: echoes sent again after a time-out
    bool ExportToBitmap = false;
    bool ExportToGif = false;
};

// The monitoring cycle: decides when devices are checked and which, counts
// outstanding checks, applies each verdict, runs verification passes,
// derives bound devices and hands confirmed changes to notification
// dispatch.  Main thread only.
class TMonitor : public QObject {
    Q_OBJECT
public:
    enum PingKind { PingSelected = 0, PingPeriodic = 1, PingVerify = 2 };

    // Time and the period timer come from the clock (the system clock by default).
    TMonitor(TMaps& maps, std::function<TMap*()> currentMap, QObject* parent = nullptr);
    TMonitor(TMaps& maps, std::function<TMap*()> currentMap, IClock& clock, QObject* parent = nullptr);
    ~TMonitor() override;

    void SetHost(IMonitorHost* host) { host_ = host ? host : &defaultHost_; }
    void SetNotifications(INotificationDispatch* dispatch);
    void SetDispatcher(IPingDispatcher* dispatcher) { dispatcher_ = dispatcher; }
    // Observers are not owned; one removes itself before it goes.
    void AddObserver(IMonitorObserver* observer);
    void RemoveObserver(IMonitorObserver* observer);
    TMonitorSettings& Settings() { return settings_; }

    // Starts one cycle (see PingKind).
    void PingAll(bool checkPaused, PingKind kind, bool economy);
    // Periodic tick: a cycle unless one is running or the program is not ready.
    void Timer1Timer();
    // A full periodic cycle unless one is running (window shown, map switched, options changed).
    void PingTotally();
    // "&Ping": a full cycle now, also while paused.
    void PingNow();

    void IncPingCount(int n);
    // One request reported back (it is freed here in every case).
    void DecPingCount(bool isError, std::unique_ptr<TPingInfo> info, const QString& text, bool alive);
    void OnPingComplete();

    // Derives the state of devices of a "Bind to other devices" type.
    void UpdateBoundDevices(TMap& map, bool notify);

    void IncExecuteCount();
    void DecExecuteCount();

    void SetPaused(bool paused);
    bool GetPaused() const { return paused_; }

    // Suspend and resume checking of the selected devices of the current map.
    void SuspendSelected();
    void ResumeSelected();

    int PingCount() const { return pingCount_; }
    int ExecuteCount() const { return executeCount_; }
    // The clock's time (IClock::NowMs) when the last cycle started; -1 before the first.
    qint64 LastPingMs() const { return lastPingMs_; }
    // Milliseconds until the next periodic cycle as the countdown shows them.
    qint64 RemainingMs() const;
    // "up/pingable/devices" of the current map.
    QString Counts() const;
    // "hh:mm:ss" of RemainingMs.
    static QString FormatCountdown(qint64 ms);

    IClockTimer& PeriodTimer() { return *timer1_; }

private:
    TMap* FindMap(int mapId) const;
    bool HasNotification(const TDevice& device) const;
    bool AnyDeviceInPhase(unsigned char phase) const;
    void CollectRequests(TMap& map, bool current, PingKind kind, bool economy,
                         std::vector<std::unique_ptr<TPingInfo>>& infos);
    // A device whose type names a plug-in that is not loaded: off, with a
    // status text naming the plug-in, never checked.  True when it changed.
    bool MarkUnchecked(TDevice& device);

    TMaps& maps_;
    std::function<TMap*()> currentMap_;
    IMonitorHost defaultHost_;
    IMonitorHost* host_ = &defaultHost_;
    std::unique_ptr<INotificationDispatch> defaultNotifications_;
    INotificationDispatch* notifications_ = nullptr;
    IPingDispatcher* dispatcher_ = nullptr;
    TMonitorSettings settings_;

    int pingCount_ = 0;
    int executeCount_ = 0;
    IClock& clock_;
    qint64 lastPingMs_ = -1;
    qint64 cycleStartMs_ = -1;              // when the requests of the running cycle went out
    std::vector<IMonitorObserver*> observers_;
    bool paused_ = false;
    bool uncheckedChanged_ = false;         // a device was marked unchecked in this collection
    QSet<QString> missingPluginsReported_; // each missing plug-in goes to the error list once
    std::unique_ptr<IClockTimer> timer1_;
};

} // namespace corvix
