#pragma once

#include "monitor/monitorcycle.h"
#include "notify/desktopnotify.h"
#include "notify/notifypresenter.h"
#include "notify/programstarts.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvix {

class TMaps;
class TNotificationModule;

// The values of a device for the event texts: "%Name", "%Address", "%IP"
// (and "%Time" of the batch).
struct TEventValues {
    QString Time;
    QString Name;
    QString Address;
    QString IP;
    static TEventValues Of(const TDevice& device, const QString& timeText);
};

// "%Time", "%Name", "%Address" and "%IP" (exactly so written) replaced by the
// device's values in one pass: a value that itself holds a placeholder stays
// as it is.  Other "%" texts (such as "%Events") are left alone.
QString FillEventText(const QString& text, const TEventValues& values);

// The notification dispatch of the running program: the event
// confirmation of each device, and at the end of the pass that confirms
// changes one batch with the actions of every due device - log lines (with
// the HTML page of the log when configured), the message window, the sound
// and the tray animation through the presenter, one desktop notification,
// one mail per recipient and the programs to start.  A goes-down event of a rule that asks for it is
// suppressed while a device it depends on is down; the log records it as
// suppressed.  Main thread only.
class TNotificationDispatch : public INotificationDispatch {
public:
    TNotificationDispatch(TNotificationModule& module, TMaps& maps);

    // Null: the actions that need a desktop are skipped (service mode).
    void SetPresenter(INotifyPresenter* presenter) { presenter_ = presenter; }
    // Starts one program of the batch; by default detached from this one on
    // a worker (TProgramStarts), a failure going to the error list.
    using TStarter = std::function<void(const QString& program, const QStringList& arguments)>;
    void SetStarter(TStarter starter) { starter_ = std::move(starter); }
    // Run on the main thread as each default start is handed out and when
    // its attempt is over: the count of running starts.
    void SetStartHooks(TProgramStarts::THook before, TProgramStarts::THook after)
    {
        starts_.SetHooks(std::move(before), std::move(after));
    }
    // The batch time (tests pin it).
    void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    void Process(TDevice& device) override;
    void DoNotify() override;
    bool HasNotification(const TDevice& device) const override;

private:
    TNotificationModule& module_;
    TMaps& maps_;
    INotifyPresenter* presenter_ = nullptr;
    TProgramStarts starts_;
    TStarter starter_;
    std::function<QDateTime()> now_;
    TDesktopNotifier desktop_;
    // Parent of the mail sessions under way: a server that never answers
    // cannot keep one alive past the dispatch (the program's end).
    QObject mailSessions_;
};

// "Test Wakes Up" / "Test Goes Down": runs the device's rules for the event
// as if its state had just changed, the verification passed at once, and
// fires the batch (with any other device that happens to be due).  The
// device's state and pending rule are restored afterwards.  False when no
// rule became due: nothing was notified.
bool TestNotification(INotificationDispatch& dispatch, TDevice& device, bool wakesUp);

// The device a goes-down event of this device is suppressed for: the first
// device of its "depends on" list (same map) that is down; null when none.
const TDevice* DownDependency(const TMap& map, const TDevice& device);

} // namespace corvix
