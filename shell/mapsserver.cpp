#include "shell/mapsserver.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "map/map.h"
#include "map/maphooks.h"
#include "map/maps.h"
#include "map/undo.h"
#include "shell/mapsserverstore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

namespace corvix {
namespace {

constexpr qint64 KeepAliveMs = 20000;

qint64 NowMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

TMap* FindOpenMap(const QString& key)
{
    for (const auto& map : Maps())
        if (!map->Closed && map->LowerName == key)
            return map.get();
    return nullptr;
}

QString KeyOf(const TMap& map) { return map.LowerName; }

} // namespace

// The maps-server state of one map, owned by the map.
class TMapsServer::TLink : public IMapServerLink {
public:
    explicit TLink(TMapsServer& server) : Server(&server) {}
    ~TLink() override
    {
        // A map freed while locked (the close unlocks before): let go now.
        if (Lock) {
            QString ignored;
            Lock->Release(ignored);
        }
    }
    bool MapSaved(TMap& map) override { return Server ? Server->SaveMapFile(map) : true; }

    QPointer<TMapsServer> Server;
    std::shared_ptr<TServerLock> Lock; // while the map is locked on the server
    bool Latest = true;                // the last check found nothing to do
    qint64 LastKeepAlive = 0;
    bool KeepAliveRunning = false;
};

TMapsServer::TMapsServer(IMapsServerUi& ui, QObject* parent) : QObject(parent), ui_(ui)
{
    MapHooks().CreateServerLink = [this](TMap&) -> std::unique_ptr<IMapServerLink> {
        return std::make_unique<TLink>(*this);
    };
}

TMapsServer::~TMapsServer() { MapHooks().CreateServerLink = nullptr; }

TMapsServer::TLink* TMapsServer::Link(TMap& map)
{
    if (!map.Server)
        map.Server = std::make_unique<TLink>(*this);
    return dynamic_cast<TLink*>(map.Server.get());
}

const TMapsServer::TLink* TMapsServer::FindLink(const TMap& map) const
{
    return dynamic_cast<const TLink*>(map.Server.get());
}

bool TMapsServer::TakesPart(const TMap& map, bool upload, TServerMapNames* names) const
{
    const TMapsServerSettings& settings = Config().MapsServer;
    if (upload && settings.Type != TMapsServerType::Upload)
        return false;
    TServerMapNames found;
    if (!map.HasFile || !GetLocalAndRemoteMap(map.FileName, settings.Type, upload ? settings.Upload : settings.Update, found))
        return false;
    if (names)
        *names = found;
    return true;
}

bool TMapsServer::IsLocked(const TMap& map) const
{
    const TLink* link = FindLink(map);
    return link && link->Lock;
}

bool TMapsServer::CheckRunning(const TMap& map) const
{
    const auto it = running_.find(KeyOf(map));
    return it != running_.end() && it->second > 0;
}

void TMapsServer::CheckMapForUpdate(TMap& map)
{
    Checkpoint("MS.TMS.CheckMapForUpdate");
    Link(map)->Latest = true;
    if (TakesPart(map, false) && !CheckRunning(map))
        StartCheck(map);
}

QString TMapsServer::ServerKey(const TFtpAddress& address)
{
    return address.User + u'@' + address.Host.toLower() + u':' + QString::number(address.Port);
}

QString TMapsServer::WithKnownPassword(const QString& folder) const
{
    TFtpAddress address;
    if (!IsFtpName(folder) || !ParseFtpAddress(folder, address) || !address.Password.isEmpty())
        return folder;
    const auto it = passwords_.find(ServerKey(address));
    if (it == passwords_.end())
        return folder;
    address.Password = it->second;
    return BuildFtpAddress(address);
}

void TMapsServer::StartCheck(TMap& map)
{
    TServerMapNames names;
    if (!TakesPart(map, false, &names))
        return;
    names.Folder = WithKnownPassword(names.Folder);
    const QString key = KeyOf(map);
    ++running_[key];
    auto result = std::make_shared<TUpdateCheck>();
    jobs_.Run(
        [names, result] {
            QThread::msleep(50 + QRandomGenerator::global()->bounded(100)); // the workers' start delay
            *result = CheckMapOnServer(names);
        },
        [this, key, result] { CheckFinished(key, result); });
}

void TMapsServer::CheckFinished(const QString& key, const std::shared_ptr<TUpdateCheck>& result)
{
    if (--running_[key] <= 0)
        running_.erase(key);
    if (result->Result != TUpdateCheck::Outcome::Nothing) {
        if (TMap* map = FindOpenMap(key))
            Link(*map)->Latest = false; // a lock waiting for this check must not go ahead
        ShowCheckResult(key, result);
    }
    Q_EMIT CheckDone(key);
}

void TMapsServer::ShowCheckResult(const QString& key, std::shared_ptr<TUpdateCheck> result)
{
    Checkpoint("MS.TMS.ShowCheckResult");
    if (ui_.Closing())
        return;
    if (ui_.Minimized() || ui_.ModalOpen() || waiting_ > 0) {
        // Shown once the window is up and nothing else is asking.
        QTimer::singleShot(100, this, [this, key, result] { ShowCheckResult(key, result); });
        return;
    }
    TMap* map = FindOpenMap(key);
    TServerMapNames names;
    if (!map || !TakesPart(*map, false, &names))
        return; // closed or no longer taking part meanwhile
    if (result->Result == TUpdateCheck::Outcome::Error) {
        ShowError(TServerErrorKind::Check, result->Reason, names.Remote);
        return;
    }
    if (Config().MapsServer.Confirm || NeedSave(*map)) {
        const QString question = FormatMessage(GetItem(QStringLiteral("NewMap")), {names.Short});
        if (AskQuestion(question, QuestionButtons::YesNo, Answer::Yes) != Answer::Yes)
            return;
        map = FindOpenMap(key); // the question ran the event loop
        if (!map)
            return;
    }
    QString backup, reason;
    if (!ApplyServerMap(names, result->RemoteBytes, result->RemoteTime, AbsoluteFileName(QStringLiteral("Maps\\Backup")),
                        backup, reason)) {
        ShowError(TServerErrorKind::Update, reason, names.Local);
        return;
    }
    ui_.ReloadMap(*map);
    ShowMessage(MessageKind::Information, FormatMessage(GetItem(QStringLiteral("MSOK")), {backup}));
}

void TMapsServer::WaitForCheck(TMap& map)
{
    const QString key = KeyOf(map);
    auto busy = [this, key] {
        const auto it = running_.find(key);
        return it != running_.end() && it->second > 0 && !ui_.Closing();
    };
    if (!busy())
        return;
    ++waiting_;
    QEventLoop loop;
    connect(this, &TMapsServer::CheckDone, &loop, [&] {
        if (!busy())
            loop.quit();
    });
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!busy())
            loop.quit();
    });
    poll.start(100);
    loop.exec();
    --waiting_;
}

void TMapsServer::RunAndWait(std::function<void()> job)
{
    ++waiting_;
    std::unique_ptr<QThread> thread(QThread::create(std::move(job)));
    QEventLoop loop;
    // finished comes from the worker: queued to this thread, so it reaches
    // the loop even when the job ends before exec starts.
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    --waiting_;
}

void TMapsServer::ShowError(TServerErrorKind kind, const QString& reason, const QString& file)
{
    ui_.PleaseWait(false);
    ShowMessage(MessageKind::Error, MapsServerErrorText(kind, reason, file));
}

void TMapsServer::UpdateTheMap(TMap& map)
{
    Checkpoint("MS.TMS.UpdateTheMap");
    UnlockMapFile(map);
    TServerMapNames names;
    if (!TakesPart(map, false, &names))
        return;
    const QString key = KeyOf(map);
    Link(map)->Latest = true;
    ui_.PleaseWait(true);
    if (!CheckRunning(map))
        StartCheck(map);
    WaitForCheck(map);
    ui_.PleaseWait(false);
    TMap* still = FindOpenMap(key);
    if (still && Link(*still)->Latest && !ui_.Closing())
        ShowError(TServerErrorKind::Update, GetItem(QStringLiteral("MSAlreadyLatestVersion")), names.Local);
}

bool TMapsServer::LockMapFile(TMap& map)
{
    Checkpoint("MS.TMS.LockMapFile");
    UnlockMapFile(map);
    TServerMapNames names;
    if (!TakesPart(map, true, &names))
        return true;
    const QString key = KeyOf(map);
    TFtpAddress address;
    if (IsFtpName(names.Folder)) {
        if (!ParseFtpAddress(WithKnownPassword(names.Folder), address)) {
            ShowError(TServerErrorKind::Lock,
                      QStringLiteral("invalid format of FTP server address: '") + RedactFtpPassword(names.Folder) + u'\'',
                      names.Remote);
            return false;
        }
        if (address.Password.isEmpty()) {
            // The login first: the check below reads the same server.
            const QString stored = ServerKey(address);
            if (!ui_.AskFtpLogin(address) || ui_.Closing() || FindOpenMap(key) != &map)
                return false;
            if (ServerKey(address) == stored)
                passwords_[stored] = address.Password;
        }
    }
    // A newer copy on the server comes first: editing an old map would
    // overwrite it.  A check under way may have gone without the login just
    // typed: this one is made afresh after it.
    ui_.PleaseWait(true);
    WaitForCheck(map);
    if (FindOpenMap(key) != &map) {
        ui_.PleaseWait(false);
        return false;
    }
    Link(map)->Latest = true;
    StartCheck(map);
    WaitForCheck(map);
    TMap* still = FindOpenMap(key);
    if (!still || still != &map || !Link(map)->Latest || ui_.Closing()) {
        ui_.PleaseWait(false);
        return false;
    }
    auto lock = std::make_shared<std::shared_ptr<TServerLock>>();
    auto outcome = std::make_shared<TServerLock::Acquired>(TServerLock::Acquired::Failed);
    auto holder = std::make_shared<TLockRecord>();
    auto reason = std::make_shared<QString>();
    RunAndWait([=] {
        *lock = std::make_shared<TServerLock>(names, LocalLockHolder(), address);
        *outcome = (*lock)->Acquire(*holder, *reason);
    });
    ui_.PleaseWait(false);
    if (FindOpenMap(key) != &map || ui_.Closing()) {
        if (*outcome == TServerLock::Acquired::Locked) {
            QString ignored;
            (*lock)->Release(ignored);
        }
        return false;
    }
    switch (*outcome) {
    case TServerLock::Acquired::Locked: {
        TLink* link = Link(map);
        link->Lock = *lock;
        link->LastKeepAlive = NowMs();
        ShowMessage(MessageKind::Information,
                    FormatMessage(GetItem(QStringLiteral("MSLocked")), {RedactFtpPassword(names.Remote)}));
        return true;
    }
    case TServerLock::Acquired::NotOnServer:
        return true; // not on the server yet: nothing to lock
    case TServerLock::Acquired::HeldByOther:
        ShowError(TServerErrorKind::Lock, AlreadyLockedText(*holder), names.Remote);
        return false;
    case TServerLock::Acquired::Failed:
        break;
    }
    ShowError(TServerErrorKind::Lock, *reason, names.Remote);
    return false;
}

bool TMapsServer::UnlockMapFile(TMap& map)
{
    Checkpoint("MS.TMS.UnlockMapFile");
    TLink* link = map.Server ? Link(map) : nullptr;
    if (!link || !link->Lock)
        return true;
    std::shared_ptr<TServerLock> lock = std::move(link->Lock);
    link->Lock.reset();
    auto ok = std::make_shared<bool>(false);
    auto reason = std::make_shared<QString>();
    ui_.PleaseWait(true);
    RunAndWait([=] { *ok = lock->Release(*reason); });
    ui_.PleaseWait(false);
    if (!*ok)
        ShowError(TServerErrorKind::Upload, *reason, RedactFtpPassword(lock->Names().Remote));
    return *ok;
}

bool TMapsServer::SaveMapFile(TMap& map)
{
    Checkpoint("MS.TMS.SaveMapFile");
    TLink* link = map.Server ? Link(map) : nullptr;
    if (!link || !link->Lock)
        return true;
    std::shared_ptr<TServerLock> lock = link->Lock;
    TServerMapNames names;
    if (!TakesPart(map, true, &names) || names.Local != lock->Names().Local) {
        // Saved under another name: the shared map is no longer this one's.
        UnlockMapFile(map);
        return true;
    }
    const QString local = lock->Names().Local;
    auto ok = std::make_shared<bool>(false);
    auto reason = std::make_shared<QString>();
    auto remoteError = std::make_shared<bool>(true);
    ui_.PleaseWait(true);
    RunAndWait([=] {
        QFile file(local);
        if (!file.open(QIODevice::ReadOnly)) {
            *reason = QStringLiteral("unable to read the map");
            *remoteError = false;
            return;
        }
        const QByteArray bytes = file.readAll();
        const QDateTime time = QFileInfo(local).lastModified();
        *ok = lock->Write(bytes, time, *reason);
    });
    ui_.PleaseWait(false);
    if (!*ok)
        ShowError(TServerErrorKind::Upload, *reason, *remoteError ? lock->Names().Remote : local);
    return *ok;
}

void TMapsServer::KeepAlive()
{
    const qint64 now = NowMs();
    for (const auto& map : Maps()) {
        TLink* link = map->Server ? dynamic_cast<TLink*>(map->Server.get()) : nullptr;
        if (!link || !link->Lock || !link->Lock->IsFtp() || link->KeepAliveRunning ||
            now - link->LastKeepAlive <= KeepAliveMs)
            continue;
        link->KeepAliveRunning = true;
        link->LastKeepAlive = now;
        std::shared_ptr<TServerLock> lock = link->Lock;
        const QString key = KeyOf(*map);
        jobs_.Run([lock] { lock->Noop(); },
                  [key] {
                      if (TMap* still = FindOpenMap(key))
                          if (auto* l = dynamic_cast<TLink*>(still->Server.get()))
                              l->KeepAliveRunning = false;
                  });
    }
}

} // namespace corvix
