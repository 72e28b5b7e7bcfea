#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace corvix::test {

// A private Samba server on 127.0.0.1 and a free port (root only): its own
// smb.conf and state folders in a temporary folder, two shares "docs" and
// "docs2" (folders "docs" and "docs2", the second's name extending the
// first's) and the users "root" and "daemon", both with the password "pw".
// Started by Start, stopped by the destructor.
class SmbServer {
public:
    SmbServer();
    ~SmbServer();

    bool Start(QString* reason = nullptr);
    void Stop();

    int Port() const { return port_; }
    QString Config() const;             // the smb.conf
    QString ShareFolder(const QString& share) const; // "<dir>/docs", no trailing "/"
    // Puts a file (readable and writable by everybody) into a share.
    void AddFile(const QString& share, const QString& name, const QByteArray& bytes = "x\n");
    // smbstatus --json of this server.
    QByteArray Status() const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> smbd_;
    int port_ = 0;
};

// An smbclient session to a share of the server, driven through its input.
class SmbClient {
public:
    SmbClient(const SmbServer& server, const QString& share, const QString& user);
    ~SmbClient();

    // Sends one smbclient command ("open a.txt").
    void Command(const QString& command);
    // Waits until the server lists the file as open (by its name).
    bool WaitOpen(const QString& fileName, int ms = 5000);
    // True once the client lost its connection (it says so, or ends).
    bool CutOff(int ms = 5000);
    QString Output() const;

private:
    const SmbServer& server_;
    std::unique_ptr<QProcess> process_;
    mutable QByteArray output_;
};

} // namespace corvix::test
