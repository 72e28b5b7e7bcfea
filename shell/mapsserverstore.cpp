#include "shell/mapsserverstore.h"

#include "core/filenames.h"
#include "core/ftpsession.h"
#include "core/myfile.h"
#include "core/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvix {
namespace {

QString MapFileName(const TServerMapNames& names) { return names.Short + QStringLiteral(".map"); }

QString NoFolderText(const QString& folder)
{
    return QStringLiteral("directory '") + folder + QStringLiteral("' does not exist");
}

QString InvalidAddressText(const QString& address)
{
    return QStringLiteral("invalid format of FTP server address: '") + RedactFtpPassword(address) + u'\'';
}

QString ConnectText(const QString& error)
{
    return QStringLiteral("unable to connect to Maps Server.\r\nCode: ") + error;
}


bool ReadLocal(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

QDateTime LocalTime(const QString& path) { return QFileInfo(path).lastModified(); }

// The same map, lock keys aside.
bool SameMapText(const QByteArray& a, const QByteArray& b)
{
    return RemoveModifierInfo(DecodeText(a)) == RemoveModifierInfo(DecodeText(b));
}

std::unique_ptr<FtpSession> OpenFtp(const TFtpAddress& address, QString& reason)
{
    auto session = std::make_unique<FtpSession>(address, TMyFile::DefaultConnectTimeout, TMyFile::DefaultStallTimeout);
    QString error;
    if (!session->Connect(error) || !session->ChangeDirectory(address.Folder, error)) {
        reason = ConnectText(error);
        return nullptr;
    }
    return session;
}

bool FtpHasFile(FtpSession& session, const QString& name, bool& found, QString& reason)
{
    QStringList listed;
    QString error;
    if (!session.List(listed, error)) {
        reason = ConnectText(error);
        return false;
    }
    found = listed.contains(name);
    return true;
}

// Writes the whole text over the open file from its start and cuts it there.
bool RewriteOpenFile(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return ftruncate(fd, off_t(bytes.size())) == 0 && fsync(fd) == 0;
}

bool ReadOpenFile(int fd, QByteArray& bytes)
{
    bytes.clear();
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        bytes.append(buffer, n);
        offset += n;
    }
}

bool SetOpenFileTime(int fd, const QDateTime& time)
{
    if (!time.isValid())
        return false;
    const qint64 ms = time.toMSecsSinceEpoch();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000L;
    return futimens(fd, times) == 0;
}

QDateTime OpenFileTime(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

TUpdateCheck Failure(QString reason)
{
    TUpdateCheck check;
    check.Result = TUpdateCheck::Outcome::Error;
    check.Reason = std::move(reason);
    return check;
}

// Both copies are at hand: offer the remote one, or adopt its time.
TUpdateCheck Compare(const TServerMapNames& names, const QByteArray& remote, const QDateTime& remoteTime)
{
    QByteArray local;
    if (!ReadLocal(names.Local, local))
        return Failure(QStringLiteral("unable to read the map"));
    TUpdateCheck check;
    if (SameMapText(local, remote)) {
        SetFileModificationTime(names.Local, remoteTime);
        return check;
    }
    check.Result = TUpdateCheck::Outcome::Newer;
    check.RemoteBytes = remote;
    check.RemoteTime = remoteTime;
    return check;
}

} // namespace

bool SetFileModificationTime(const QString& path, const QDateTime& time)
{
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool ok = SetOpenFileTime(fd, time);
    close(fd);
    return ok;
}

TUpdateCheck CheckMapOnServer(const TServerMapNames& names)
{
    const QDateTime localTime = LocalTime(names.Local);
    if (IsFtpName(names.Folder)) {
        TFtpAddress address;
        if (!ParseFtpAddress(names.Folder, address))
            return Failure(InvalidAddressText(names.Folder));
        QString reason;
        std::unique_ptr<FtpSession> session = OpenFtp(address, reason);
        if (!session)
            return Failure(reason);
        bool found = false;
        if (!FtpHasFile(*session, MapFileName(names), found, reason))
            return Failure(reason);
        if (!found || !localTime.isValid())
            return {};
        QDateTime remoteTime;
        QString error;
        if (!session->FileTime(MapFileName(names), remoteTime, error))
            return Failure(QStringLiteral("Invalid file time: ") + error);
        if (SameFileTime(localTime, remoteTime))
            return {};
        QByteArray remote;
        if (!session->Download(MapFileName(names), remote, error))
            return Failure(QStringLiteral("unable to read the map"));
        return Compare(names, remote, remoteTime);
    }
    if (!QFileInfo(names.Folder).isDir())
        return Failure(NoFolderText(names.Folder));
    const QDateTime remoteTime = LocalTime(names.Remote);
    if (!remoteTime.isValid() || !localTime.isValid() || SameFileTime(localTime, remoteTime))
        return {};
    QByteArray remote;
    if (!ReadLocal(names.Remote, remote))
        return Failure(QStringLiteral("unable to read the map"));
    return Compare(names, remote, remoteTime);
}

bool ApplyServerMap(const TServerMapNames& names, const QByteArray& bytes, const QDateTime& time,
                    const QString& backupParent, QString& backupFolder, QString& reason)
{
    // 1. The new file, complete, beside the old one.
    const QString temp = names.Local + QStringLiteral(".%1.new").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                     QLatin1Char('0'));
    {
        QFile file(temp);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() ||
            !file.flush() || fsync(file.handle()) != 0) {
            file.remove();
            reason = QStringLiteral("unable to write the map");
            return false;
        }
    }
    SetFileModificationTime(temp, time);
    // 2. The old file into a folder of its own.
    backupFolder = CreateBackupFolder(backupParent, QDateTime::currentDateTime());
    if (backupFolder.isEmpty()) {
        QFile::remove(temp);
        reason = QStringLiteral("unable to create backup folder");
        return false;
    }
    const QString backup = QDir(backupFolder).filePath(QFileInfo(names.Local).fileName());
    if (QFileInfo::exists(names.Local) && !QFile::rename(names.Local, backup)) {
        QFile::remove(temp);
        reason = QStringLiteral("unable to create backup of the map");
        return false;
    }
    // 3. The new file takes the map's name.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(names.Local).constData()) != 0) {
        QFile::rename(backup, names.Local);
        QFile::remove(temp);
        reason = QStringLiteral("unable to write the map");
        return false;
    }
    return true;
}

TServerLock::TServerLock(TServerMapNames names, TLockRecord self, TFtpAddress address)
    : names_(std::move(names)), self_(std::move(self)), address_(std::move(address)), ftp_(IsFtpName(names_.Folder))
{
}

TServerLock::~TServerLock()
{
    if (fd_ >= 0)
        close(fd_);
}

bool TServerLock::Held() const
{
    std::lock_guard lock(mutex_);
    return fd_ >= 0 || session_ != nullptr;
}

QString TServerLock::LockFolderName() const { return u'.' + MapFileName(names_) + QStringLiteral(".lock"); }

TServerLock::Acquired TServerLock::Acquire(TLockRecord& holder, QString& reason)
{
    std::lock_guard lock(mutex_);
    return ftp_ ? AcquireFtp(holder, reason) : AcquireFolder(holder, reason);
}

TServerLock::Acquired TServerLock::AcquireFolder(TLockRecord& holder, QString& reason)
{
    if (!QFileInfo(names_.Folder).isDir()) {
        reason = NoFolderText(names_.Folder);
        return Acquired::Failed;
    }
    const QByteArray path = QFile::encodeName(names_.Remote);
    if (!QFileInfo::exists(names_.Remote))
        return Acquired::NotOnServer;
    const int fd = open(path.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    struct flock request {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET; // whole file: start 0, length 0
    if (fd < 0 || fcntl(fd, F_OFD_SETLK, &request) != 0) {
        // Another copy holds it (or we may not write it): say who, if the file tells.
        if (fd >= 0)
            close(fd);
        QByteArray bytes;
        const TLockRecord record = ReadLocal(names_.Remote, bytes) ? ReadLockRecord(DecodeText(bytes)) : TLockRecord{};
        if (record.Locked) {
            holder = record;
            return Acquired::HeldByOther;
        }
        reason = QStringLiteral("you have no rights to edit the map");
        return Acquired::Failed;
    }
    QByteArray bytes;
    const QDateTime time = OpenFileTime(fd);
    const QString text = ReadOpenFile(fd, bytes) ? AddModifierInfo(DecodeText(bytes), self_) : QString();
    if (text.isEmpty() || !RewriteOpenFile(fd, EncodeText(text))) {
        close(fd);
        reason = QStringLiteral("unable to set last modifier information (write error)");
        return Acquired::Failed;
    }
    SetOpenFileTime(fd, time);
    fd_ = fd;
    remoteText_ = text;
    return Acquired::Locked;
}

TServerLock::Acquired TServerLock::AcquireFtp(TLockRecord& holder, QString& reason)
{
    session_ = OpenFtp(address_, reason);
    if (!session_)
        return Acquired::Failed;
    bool found = false;
    if (!FtpHasFile(*session_, MapFileName(names_), found, reason)) {
        DropFtp();
        return Acquired::Failed;
    }
    if (!found) {
        DropFtp();
        return Acquired::NotOnServer;
    }
    QString error;
    // The claim: only one copy creates the lock folder.
    const bool claimedNow = session_->MakeDirectory(LockFolderName(), error);
    QByteArray bytes;
    if (!session_->Download(MapFileName(names_), bytes, error)) {
        if (claimedNow)
            session_->RemoveDirectory(LockFolderName(), error);
        DropFtp();
        reason = QStringLiteral("unable to read the map");
        return Acquired::Failed;
    }
    const TLockRecord record = ReadLockRecord(DecodeText(bytes));
    const bool ours = record.Locked && record.SameHolder(self_);
    if (!claimedNow && !ours) {
        // Claimed by another copy, which may still be writing its keys.
        holder = record;
        if (!record.Locked) {
            holder.Locked = true;
            holder.User = holder.User.isEmpty() ? QStringLiteral("?") : holder.User;
        }
        DropFtp();
        return Acquired::HeldByOther;
    }
    if (claimedNow && record.Locked && !ours) {
        // Locked by a copy that does not use the lock folder.
        session_->RemoveDirectory(LockFolderName(), error);
        holder = record;
        DropFtp();
        return Acquired::HeldByOther;
    }
    claimed_ = true;
    const QString text = AddModifierInfo(DecodeText(bytes), self_);
    if (!session_->Upload(MapFileName(names_), EncodeText(text), false, error)) {
        session_->RemoveDirectory(LockFolderName(), error);
        DropFtp();
        reason = QStringLiteral("unable to write the map");
        return Acquired::Failed;
    }
    remoteText_ = text;
    // Read back: the server's copy must name us.
    if (!ConfirmFtpLock(reason)) {
        DropFtp();
        return Acquired::Failed;
    }
    return Acquired::Locked;
}

bool TServerLock::ConfirmFtpLock(QString& reason)
{
    QByteArray bytes;
    QString error;
    if (!session_->Download(MapFileName(names_), bytes, error)) {
        reason = QStringLiteral("unable to read the map");
        return false;
    }
    const TLockRecord record = ReadLockRecord(DecodeText(bytes));
    if (!record.Locked || !record.SameHolder(self_)) {
        reason = QStringLiteral("the map is no longer locked by this computer");
        return false;
    }
    return true;
}

void TServerLock::DropFtp()
{
    session_.reset();
    claimed_ = false;
}

bool TServerLock::Write(const QByteArray& localBytes, const QDateTime& localTime, QString& reason)
{
    std::lock_guard lock(mutex_);
    const QString text = AddModifierInfo(DecodeText(localBytes), self_);
    if (fd_ >= 0) {
        if (!RewriteOpenFile(fd_, EncodeText(text))) {
            reason = QStringLiteral("unable to write the map");
            return false;
        }
        SetOpenFileTime(fd_, localTime);
        remoteText_ = text;
        return true;
    }
    if (!session_)
        return true; // nothing locked: nothing to hand over
    if (!ConfirmFtpLock(reason))
        return false;
    QString error;
    if (!session_->Upload(MapFileName(names_), EncodeText(text), false, error)) {
        reason = QStringLiteral("unable to write the map");
        return false;
    }
    remoteText_ = text;
    return true;
}

bool TServerLock::Release(QString& reason)
{
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) {
        const QDateTime time = OpenFileTime(fd_);
        const bool ok = RewriteOpenFile(fd_, EncodeText(UnlockText(remoteText_)));
        SetOpenFileTime(fd_, time);
        close(fd_);
        fd_ = -1;
        if (!ok)
            reason = QStringLiteral("connection was broken during the locking");
        return ok;
    }
    if (!session_)
        return true;
    bool ok = true;
    QString error;
    // Only a lock that is still ours is written back; the claim goes in any case.
    if (ConfirmFtpLock(error)) {
        ok = session_->Upload(MapFileName(names_), EncodeText(UnlockText(remoteText_)), false, error);
    }
    if (claimed_)
        session_->RemoveDirectory(LockFolderName(), error);
    DropFtp();
    if (!ok)
        reason = QStringLiteral("connection was broken during the locking");
    return ok;
}

bool TServerLock::Noop()
{
    std::lock_guard lock(mutex_);
    QString error;
    return !session_ || session_->Noop(error);
}

} // namespace corvix
