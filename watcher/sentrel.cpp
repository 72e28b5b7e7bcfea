#include "watcher/sentrel.h"

#include "core/checkpoint.h"
#include "core/clock.h"
#include "core/errorlist.h"
#include "core/strholder.h"
#include "core/userinterface.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace corvix {

namespace {

const QString HistoryFile = QStringLiteral("Sentrel.log");
constexpr qint64 ErrorRefreshMs = 60000;
constexpr qsizetype NotifyTextLimit = 400;

} // namespace

QString RemoteWatchUnavailable(const QString& computer)
{
    return QStringLiteral("The connections of another computer (%1) cannot be shown: the watcher reads the Samba "
                          "server of this computer only. Untick \"View connections of another computer\" in the "
                          "Sentrel options.")
        .arg(computer.isEmpty() ? QStringLiteral("?") : computer);
}

TSentrel::TSentrel(IClock& clock, std::unique_ptr<ISambaSource> source, QObject* parent)
    : QObject(parent), clock_(clock), source_(std::move(source))
{
    if (!source_) {
        auto tools = std::make_unique<TSambaTools>();
        tools_ = tools.get();
        source_ = std::move(tools);
    }
    running_ = [] { return RunningProgramNames(); };
    timer_ = clock_.CreateTimer(IClock::TimerKind::SingleShot, [this] {
        Checkpoint("SU.TS.SentrelTimerTimer");
        // Unattended, a read that may ask for a password waits for the window.
        if (attended_ || source_->ReadsQuietly())
            Refresh();
        else
            Arm();
    });
}

TSentrel::~TSentrel()
{
    timer_.reset();
}

void TSentrel::Init()
{
    Checkpoint("SU.TS.Init");
    options_.Load();
    ApplyOptions();
    history_ = LoadHistory(HistoryFile);
    TrimHistory();
    Arm();
}

void TSentrel::Release()
{
    Checkpoint("SU.TS.Destroy");
    if (released_)
        return;
    released_ = true;
    timer_->Stop();
    SaveHistory(HistoryFile, history_);
    options_.Save();
}

void TSentrel::ApplyOptions()
{
    if (tools_)
        tools_->SetConfig(options_.SambaConfig);
    if (timer_->IsActive())
        Arm();
}

THistoryLimits TSentrel::Limits() const
{
    return {options_.ConnectionsToRemember, options_.FilesToRemember, options_.RememberWithFilesOnly};
}

void TSentrel::TrimHistory()
{
    corvix::TrimHistory(history_, Limits());
}

void TSentrel::ClearHistory()
{
    history_.clear();
}

void TSentrel::Arm()
{
    if (released_)
        return;
    qint64 interval = std::max(options_.RefreshRate, 100);
    if (error_)
        interval = std::max(interval, ErrorRefreshMs);
    timer_->Start(interval);
}

void TSentrel::Refresh()
{
    if (released_)
        return;
    if (refreshing_) {
        again_ = true;
        return;
    }
    refreshing_ = true;
    timer_->Stop();
    QPointer<TSentrel> self(this);
    if (options_.Remote && !options_.RemoteComputer.isEmpty()) {
        // Shown like a failing status tool: once per opening of the window.
        TSambaReading reading;
        reading.Error = RemoteWatchUnavailable(options_.RemoteComputer);
        QMetaObject::invokeMethod(
            this, [self, reading] { if (self) self->OnReading(reading); }, Qt::QueuedConnection);
        return;
    }
    source_->Read([self](TSambaReading reading) {
        if (self)
            self->OnReading(std::move(reading));
    });
}

bool TSentrel::Check(const TSambaReading& reading)
{
    if (reading.Ok) {
        error_ = false;
        return true;
    }
    error_ = true;
    lastError_ = reading.Error;
    if (released_ || ErrorList().Closing())
        return false;
    // One message per opening of the window; the background refresh goes on
    // silently (a computer without Samba never fills the error list).
    if (showErrors_) {
        showErrors_ = false;
        const bool remote = options_.Remote && reading.Error == RemoteWatchUnavailable(options_.RemoteComputer);
        ShowMessage(MessageKind::Error, remote ? reading.Error
                                               : FormatMessage(GetItem(QStringLiteral("SentrelError")), {reading.Error}));
    }
    return false;
}

void TSentrel::KickPass(const TSmbStatus& status)
{
    if (options_.KickStatus == TKickStatus::Nobody)
        return;
    // A kick that may ask for a password is made only while the window is open.
    if (!attended_ && !source_->KicksQuietly())
        return;
    const bool byApp = options_.KickAllWhileExecutedApp && running_ && ApplicationRuns(options_.AppList, running_());
    for (const TSmbSession& session : status.Sessions) {
        if (byApp || options_.KickStatus == TKickStatus::Everybody
            || options_.NeedKick(session.Computer, session.User, session.Ip))
            source_->Kick(session.Pid, [](const QString&) {}); // a client that stays is tried again
    }
}

void TSentrel::OnReading(TSambaReading reading)
{
    Checkpoint("SU.TS.Process");
    refreshing_ = false;
    if (released_)
        return;
    bool event = false;
    if (Check(reading)) {
        KickPass(reading.Status);
        const TWatchConnections snapshot =
            BuildSnapshot(reading.Status, reading.Shares, WatchTimeText(QDateTime::currentDateTime()));
        const TMergeOutcome outcome = MergeSnapshot(snapshot, current_, history_, Limits());
        event = Decide(outcome, snapshot);
        if (!outcome.Fresh.empty())
            MakeNotifyText(outcome.Fresh);
    } else {
        current_.clear();
    }
    Arm();
    Q_EMIT Refreshed(event);
    if (event)
        Q_EMIT Notify(notifyTitle_, notifyText_, options_.PlaySound);
    if (again_) {
        again_ = false;
        Refresh();
    }
}

bool TSentrel::Decide(const TMergeOutcome& outcome, const TWatchConnections& snapshot)
{
    if (options_.AccordingToKicklick) {
        const bool any = std::any_of(snapshot.begin(), snapshot.end(), [&](const TWatchConnection& c) {
            return options_.NeedKick(c.Computer, c.User, c.Ip);
        });
        if (!any)
            return false;
    }
    if (options_.SoundOnConnection && outcome.NewConnection)
        return true;
    if (options_.SoundOnAnyShareOpened && outcome.NewShare)
        return true;
    if (options_.SoundOnAnyFileOpened && outcome.NewFiles)
        return true;
    if (options_.SoundOnFirstShareOpened) {
        for (TWatchConnection& c : current_)
            if (!c.Shares.empty() && !c.FirstShareNotified) {
                c.FirstShareNotified = true;
                return true;
            }
    }
    if (options_.SoundOnFirstFileOpened) {
        for (TWatchConnection& c : current_)
            if (!c.FirstFileNotified && c.FilesExists()) {
                c.FirstFileNotified = true;
                return true;
            }
    }
    return false;
}

void TSentrel::MakeNotifyText(const TWatchConnections& fresh)
{
    const TWatchConnection& first = fresh.front();
    notifyTitle_ = first.Comment();
    QString text;
    for (const TWatchShare& share : first.Shares) {
        text += share.Name + QStringLiteral("\r\n");
        for (const TWatchFile& file : share.Files) {
            if (text.size() > NotifyTextLimit)
                break;
            text += QStringLiteral("  ") + file.Path + QStringLiteral("\r\n");
        }
        if (text.size() > NotifyTextLimit)
            break;
    }
    notifyText_ = text;
}

void TSentrel::Kick(const TWatchConnection& connection)
{
    Checkpoint("SU.TS.Kick");
    QPointer<TSentrel> self(this);
    auto left = std::make_shared<size_t>(connection.Pids.size());
    for (const qint64 pid : connection.Pids)
        source_->Kick(pid, [self, left](const QString&) {
            if (--*left == 0 && self)
                self->Refresh();
        });
}

void TSentrel::AddToKickList(const TWatchConnection& connection)
{
    for (TKick& kick : options_.Kicks)
        if (kick.Compare(connection.Computer, connection.User, false, connection.Ip)) {
            kick.Use = true;
            Refresh();
            return;
        }
    options_.Kicks.push_back({true, false, connection.Computer, false, connection.User});
    Refresh();
}

void TSentrel::DeleteFromKickList(const TWatchConnection& connection)
{
    for (TKick& kick : options_.Kicks)
        if (kick.Compare(connection.Computer, connection.User, true, connection.Ip))
            kick.Use = false;
    Refresh();
}

} // namespace corvix
