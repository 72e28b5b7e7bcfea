#pragma once

#include "core/ftpaddress.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace corvix {

// One FTP connection (libcurl underneath, kept alive between operations).
// Names are relative to the folder set by ChangeDirectory.  Every operation
// is bounded by the connect and stall time-outs; failures return false with
// a message that never contains the password.
class FtpSession {
public:
    FtpSession(TFtpAddress address, int connectTimeoutSeconds, int stallTimeoutSeconds);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    bool Connect(QString& error);
    // Sets the folder (may be empty for the login folder) after checking that it exists.
    bool ChangeDirectory(const QString& folder, QString& error);

    bool Download(const QString& name, QByteArray& bytes, QString& error);
    // Replacing uploads go to a temporary name that is then renamed.
    bool Upload(const QString& name, const QByteArray& bytes, bool append, QString& error);
    bool Delete(const QString& name, QString& error);
    bool Rename(const QString& from, const QString& to, QString& error);
    // MKD fails when the folder exists: an atomic test-and-set on the server.
    bool MakeDirectory(const QString& name, QString& error);
    bool RemoveDirectory(const QString& name, QString& error);
    // Keeps an idle connection from being dropped by the server.
    bool Noop(QString& error);
    bool FileTime(const QString& name, QDateTime& time, QString& error);
    bool List(QStringList& names, QString& error);

    const TFtpAddress& Address() const { return address_; }
    // The largest file Download accepts.
    static constexpr qint64 MaxDownload = qint64(512) * 1024 * 1024;

private:
    struct Curl;
    QString Url(const QString& name) const;
    bool Perform(QString& error);
    void Prepare(const QString& url);
    // Runs FTP commands in the current folder.
    bool Commands(const QStringList& commands, QString& error);

    TFtpAddress address_;
    QString folder_;
    int connectTimeout_;
    int stallTimeout_;
    std::unique_ptr<Curl> curl_;
};

} // namespace corvix
