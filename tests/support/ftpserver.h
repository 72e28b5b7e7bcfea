#pragma once

#include <QProcess>
#include <QString>

#include <memory>

namespace corvix::test {

// A real FTP server (Debian's pyftpdlib) on 127.0.0.1 and a free port, serving
// a temporary folder to two users.  Started by Start, stopped by the destructor.
class FtpServer {
public:
    FtpServer();
    ~FtpServer();

    // Returns false (with a reason) when the server did not come up in time.
    bool Start(QString* reason = nullptr);
    void Stop();
    // Freezes and thaws the server process (a server that stops answering).
    void Pause();
    void Resume();

    int Port() const { return port_; }
    QString Root() const { return root_; } // the served folder, with a trailing "/"
    QString User() const { return QStringLiteral("corvix"); }
    QString Password() const { return QStringLiteral("s3cret-Pw"); }
    // "ftp://corvix:s3cret-Pw@127.0.0.1:PORT/" + path
    QString Url(const QString& path = {}) const;
    // The second account, on the same folder.
    QString SecondUser() const { return QStringLiteral("corvix2"); }
    QString SecondPassword() const { return QStringLiteral("s3cret-Pw2"); }
    QString SecondUrl(const QString& path = {}) const;
    // Before Start: the server takes uploads at most this fast (a slow link).
    void SetUploadLimit(int bytesPerSecond) { uploadLimit_ = bytesPerSecond; }
    // Before Start: the server sends downloads at most this fast.
    void SetDownloadLimit(int bytesPerSecond) { downloadLimit_ = bytesPerSecond; }
    // What the server printed so far (read without waiting): a line
    // "RETR <path>" or "STOR <path>" as each transfer starts.
    QByteArray Output();

private:
    std::unique_ptr<QProcess> process_;
    QString root_;
    int port_ = 0;
    int uploadLimit_ = 0;
    int downloadLimit_ = 0;
    QByteArray output_;
};

} // namespace corvix::test
