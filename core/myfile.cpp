#include "core/myfile.h"

#include "core/atomicsave.h"
#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/ftpaddress.h"
#include "core/ftpsession.h"
#include "core/regularfile.h"
#include "core/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

#include <unistd.h>

namespace corvix {

TMyFile::TMyFile() = default;

TMyFile::~TMyFile() { Close(); }

bool TMyFile::IsOpen() const { return ftp_ || local_ || metadataOnly_; }

void TMyFile::SetTimeouts(int connectSeconds, int stallSeconds)
{
    connectTimeout_ = connectSeconds;
    stallTimeout_ = stallSeconds;
}

void TMyFile::AddError(const QString& prefix, const QString& message)
{
    if (!errorText_.isEmpty())
        errorText_ += QStringLiteral("\r\n");
    errorText_ += prefix + RedactFtpPassword(message);
}

bool TMyFile::Open(const QString& name, unsigned mode)
{
    Checkpoint("MFU.TMF.Open");
    Close();
    errorText_.clear();
    fileName_ = AbsoluteFileName(name);
    if (IsFtpName(fileName_))
        return OpenFtp();
    return OpenLocal(mode);
}

bool TMyFile::OpenLocal(unsigned mode)
{
    const bool read = mode & ModeRead;
    const bool write = mode & ModeWrite;
    writeFailed_ = false;
    if (fileName_.isEmpty())
        return false;

    if (mode & ModeCreateAlways) {
        // The new content goes to a temporary file that replaces the old one on Close.
        auto file = std::make_unique<QSaveFile>(fileName_);
        file->setDirectWriteFallback(false);
        if (!file->open(QIODevice::WriteOnly)) {
            errorText_ = file->errorString();
            return false;
        }
        // The temporary file takes the mode it will keep before any content
        // reaches it; the rename gives the final name that mode.
        if ((mode & ModeOwnerOnly) && !file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            errorText_ = file->errorString();
            file->cancelWriting();
            return false;
        }
        local_ = std::move(file);
        return true;
    }

    const bool exists = QFileInfo::exists(fileName_);
    if (!read && !write) {
        if (!exists && (mode & ModeOpenAlways)) {
            QFile create(fileName_);
            if (!create.open(QIODevice::WriteOnly))
                return false;
        } else if (!exists) {
            return false;
        }
        metadataOnly_ = true;
        return true;
    }

    const int fd = OpenRegularFile(fileName_, read, write, mode & ModeOpenAlways, errorText_);
    if (fd < 0)
        return false;
    QIODevice::OpenMode openMode;
    if (read)
        openMode |= QIODevice::ReadOnly;
    if (write)
        openMode |= QIODevice::WriteOnly;
    if (mode & ModeUnbuffered)
        openMode |= QIODevice::Unbuffered;
    auto file = std::make_unique<QFile>(fileName_);
    if (!file->open(fd, openMode, QFileDevice::AutoCloseHandle)) {
        errorText_ = file->errorString();
        ::close(fd);
        return false;
    }
    local_ = std::move(file);
    return true;
}

bool TMyFile::OpenFtp()
{
    TFtpAddress address;
    if (!ParseFtpAddress(fileName_, address)) {
        AddError(QStringLiteral("Unable to connect to FTP server: "),
                 QStringLiteral("not a valid FTP address"));
        return false;
    }
    // The address's folder is the remote path: directory part and file name.
    const QString remotePath = address.Folder;
    address.Folder.clear();
    auto session = std::make_unique<FtpSession>(address, connectTimeout_, stallTimeout_);
    QString error;
    if (!session->Connect(error)) {
        AddError(QStringLiteral("Unable to connect to FTP server: "),
                 error + QStringLiteral(" (") + address.Host + u':' +
                     QString::number(address.Port) + u')');
        return false;
    }
    const QString directory = ExtractPath(remotePath);
    if (!directory.isEmpty() && !session->ChangeDirectory(directory, error)) {
        AddError(QStringLiteral("Unable to change directory on FTP server: "),
                 error + QStringLiteral(" (") + directory + u')');
        return false;
    }
    ftp_ = std::move(session);
    remoteName_ = ExtractName(remotePath);
    append_ = false;
    return true;
}

bool TMyFile::Close()
{
    bool ok = true;
    if (ftp_) {
        ftp_.reset();
        append_ = false;
        errorText_.clear();
    }
    if (local_) {
        if (auto* save = qobject_cast<QSaveFile*>(local_.get())) {
            // Buffered bytes that cannot reach the disk (disk full, file too
            // large) must cancel the commit: QSaveFile's own commit does not
            // look at the result of its final flush.
            if (!writeFailed_ && !save->flush()) {
                writeFailed_ = true;
                errorText_ = save->errorString();
            }
            if (writeFailed_) {
                save->cancelWriting();
                save->commit();
                ok = false;
            } else if (!CommitAtomically(*save)) {
                if (errorText_.isEmpty())
                    errorText_ = save->errorString();
                ok = false;
            }
        } else {
            local_->close();
        }
        local_.reset();
        if (ok && pendingTime_.isValid()) {
            QFile file(fileName_);
            ok = file.open(QIODevice::ReadWrite) &&
                 file.setFileTime(pendingTime_, QFileDevice::FileModificationTime);
        }
    }
    pendingTime_ = QDateTime();
    metadataOnly_ = false;
    writeFailed_ = false;
    return ok;
}

bool TMyFile::SeekStart()
{
    if (ftp_) {
        append_ = false;
        return true;
    }
    return local_ && local_->seek(0);
}

bool TMyFile::SeekEnd()
{
    if (ftp_) {
        append_ = true;
        return true;
    }
    return local_ && local_->seek(local_->size());
}

bool TMyFile::Seek(Origin origin, qint64 offset)
{
    if (!local_)
        return false;
    qint64 base = 0;
    if (origin == Origin::Current)
        base = local_->pos();
    else if (origin == Origin::End)
        base = local_->size();
    return base + offset >= 0 && local_->seek(base + offset);
}

bool TMyFile::ReadAll(QByteArray& bytes)
{
    Checkpoint("MFU.TMF.ReadAll");
    bytes.clear();
    if (ftp_) {
        QString error;
        if (ftp_->Download(remoteName_, bytes, error))
            return true;
        AddError(QStringLiteral("Unable to read from FTP server: "), error);
        return false;
    }
    if (!local_ || !local_->isReadable())
        return false;
    if (!local_->seek(0))
        return false;
    bytes = local_->readAll();
    if (local_->error() != QFileDevice::NoError) {
        errorText_ = local_->errorString();
        bytes.clear();
        return false;
    }
    return true;
}

bool TMyFile::ReadAll(QString& text)
{
    QByteArray bytes;
    const bool ok = ReadAll(bytes);
    text = DecodeText(bytes);
    return ok;
}

bool TMyFile::Write(const QByteArray& bytes)
{
    if (ftp_) {
        if (!Upload(bytes))
            return false;
        append_ = true;
        return true;
    }
    if (!local_)
        return false;
    if (bytes.isEmpty())
        return true;
    if (local_->write(bytes) != bytes.size()) {
        writeFailed_ = true;
        errorText_ = local_->errorString();
        return false;
    }
    // A replaced file is committed on Close; others reach the disk now, so
    // a log line is not lost when the program ends abruptly.
    if (!qobject_cast<QSaveFile*>(local_.get()) && !local_->flush()) {
        errorText_ = local_->errorString();
        return false;
    }
    return true;
}

bool TMyFile::Write(const QString& text) { return Write(EncodeText(text)); }

bool TMyFile::WriteLine(const QString& text) { return Write(text + QStringLiteral("\r\n")); }

bool TMyFile::Upload(const QByteArray& bytes)
{
    if (!ftp_)
        return false;
    QString error;
    if (ftp_->Upload(remoteName_, bytes, append_, error))
        return true;
    AddError(QStringLiteral("Unable to write to FTP server: "), error);
    return false;
}

qint64 TMyFile::GetSize() const
{
    if (local_)
        return local_->size();
    if (metadataOnly_)
        return QFileInfo(fileName_).size();
    return -1;
}

bool TMyFile::GetTime(QDateTime& time) const
{
    if (!local_ && !metadataOnly_)
        return false;
    time = QFileInfo(fileName_).lastModified();
    return time.isValid();
}

bool TMyFile::SetTime(const QDateTime& time)
{
    if (auto* file = qobject_cast<QFile*>(local_.get()))
        return file->setFileTime(time, QFileDevice::FileModificationTime);
    if (local_) { // a replaced file takes its time when committed
        pendingTime_ = time;
        return true;
    }
    if (metadataOnly_) {
        QFile file(fileName_);
        return file.open(QIODevice::ReadWrite) &&
               file.setFileTime(time, QFileDevice::FileModificationTime);
    }
    return false;
}

bool TMyFile::Truncate()
{
    if (auto* file = qobject_cast<QFile*>(local_.get()))
        return file->resize(file->pos());
    if (auto* save = qobject_cast<QSaveFile*>(local_.get()))
        return save->resize(save->pos());
    return false;
}

void PutStream(const QString& name, const QByteArray& bytes)
{
    TMyFile file;
    bool ok = file.Create(name) && (file.IsFtp() ? file.Upload(bytes) : file.Write(bytes));
    const QString error = file.ErrorText();
    if (!file.IsFtp())
        ok = file.Close() && ok;
    if (!ok)
        throw std::runtime_error((error.isEmpty() ? file.ErrorText() : error).toStdString());
}

} // namespace corvix
