#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

class QFileDevice;

namespace corvix {

class FtpSession;

// One object through which whole text files are read and written, on the
// local disk or on an FTP server ("ftp://user:password@host:port/folder/name").
//
// Local files opened with "create always" are written to a temporary file in
// the same folder, which replaces the old file only when Close succeeds: a
// failed write never leaves a truncated file behind.  FTP uploads that replace
// a file go to a temporary name first and are renamed on the server.
//
// FTP failures leave a message in ErrorText (passwords never appear in it).
// Every FTP operation has a connect and a low-speed time-out.
class TMyFile {
public:
    enum ModeBits : unsigned {
        ModeRead = 1,
        ModeWrite = 2,
        ModeOpenAlways = 4,
        ModeCreateAlways = 8,
        ModeUnbuffered = 16,
        // With ModeCreateAlways: the new local file is readable and writable
        // by its owner only from its first byte (secrets in settings files).
        ModeOwnerOnly = 32,
    };
    static constexpr unsigned ModeReplace = ModeRead | ModeWrite | ModeCreateAlways;
    enum class Origin { Begin, Current, End };

    TMyFile();
    ~TMyFile(); // closes (and so commits) what is open
    TMyFile(const TMyFile&) = delete;
    TMyFile& operator=(const TMyFile&) = delete;

    bool Open(const QString& name, unsigned mode);
    bool Create(const QString& name) { return Open(name, ModeReplace); }
    // Closes the file.  A replaced local file is committed here: false when
    // its new content could not be completely written (the old file stays).
    bool Close();
    bool IsOpen() const;
    bool IsFtp() const { return ftp_ != nullptr; }

    bool SeekStart();
    bool SeekEnd();
    bool Seek(Origin origin, qint64 offset);

    bool ReadAll(QByteArray& bytes);
    bool ReadAll(QString& text); // decoded as DecodeText does
    bool Write(const QByteArray& bytes);
    bool Write(const QString& text); // UTF-8
    bool WriteLine(const QString& text);

    qint64 GetSize() const; // -1 when unknown or FTP
    bool GetTime(QDateTime& time) const;
    bool SetTime(const QDateTime& time);
    bool Truncate();

    // The FTP upload Write uses (replacing or appending by the append mode).
    bool Upload(const QByteArray& bytes);

    const QString& ErrorText() const { return errorText_; }
    const QString& FileName() const { return fileName_; }

    // Time-outs of FTP operations, in seconds.
    void SetTimeouts(int connectSeconds, int stallSeconds);
    static constexpr int DefaultConnectTimeout = 15;
    static constexpr int DefaultStallTimeout = 30;

private:
    bool OpenLocal(unsigned mode);
    bool OpenFtp();
    void AddError(const QString& prefix, const QString& message);

    QString fileName_;
    QString errorText_;
    std::unique_ptr<QFileDevice> local_;
    bool metadataOnly_ = false; // opened with neither read nor write access
    bool writeFailed_ = false;
    QDateTime pendingTime_;
    std::unique_ptr<FtpSession> ftp_;
    QString remoteName_;
    bool append_ = false;
    int connectTimeout_ = DefaultConnectTimeout;
    int stallTimeout_ = DefaultStallTimeout;
};

// Creates the file and uploads (writes) the bytes; throws std::runtime_error
// with the error text when either fails.
void PutStream(const QString& name, const QByteArray& bytes);

} // namespace corvix
