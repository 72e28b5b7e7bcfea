#pragma once

#include "watcher/sambastatus.h"

#include <QObject>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace corvix {

// One reading of the Samba server: its status and its shares' folders, or
// the reason it failed.
struct TSambaReading {
    bool Ok = false;
    QString Error;
    TSmbStatus Status;
    std::vector<std::pair<QString, QString>> Shares; // name -> path
};

// Where the watcher reads Samba from and how it disconnects a client.
class ISambaSource {
public:
    virtual ~ISambaSource() = default;
    // Reads the status; done runs later on this thread.
    virtual void Read(std::function<void(TSambaReading)> done) = 0;
    // Disconnects the client that smbd process serves; done gets the error
    // text (empty on success).
    virtual void Kick(qint64 pid, std::function<void(QString)> done) = 0;
    // Whether reading, and disconnecting, can never bring up a password
    // prompt (the background refresh does only what is quiet).
    virtual bool ReadsQuietly() const { return true; }
    virtual bool KicksQuietly() const { return true; }
};

// The fixed helpers through which a program that is not root reaches Samba
// (installed by "Corvix /install-watcher-helper" into /usr/local/libexec, or
// the folder $CORVIX_WATCHER_HELPER_DIR names): the helper reads the status
// and disconnects clients after an administrator's password; its copy the
// status helper only reads, without a password for the user at the computer.
QString WatcherHelperPath();
QString WatcherStatusHelperPath();

// Samba's own tools, run as separate processes from argument lists (never a
// shell), without waiting: smbstatus for the status, testparm for the share
// folders, smbcontrol to disconnect.  As root they run directly; otherwise
// through pkexec and the fixed helper, which takes no configuration file.
class TSambaTools : public QObject, public ISambaSource {
public:
    explicit TSambaTools(QObject* parent = nullptr);
    ~TSambaTools() override;

    // The smb.conf the tools read (empty: Samba's default).  Only used when
    // running as root.
    void SetConfig(const QString& config) { config_ = config; }

    void Read(std::function<void(TSambaReading)> done) override;
    void Kick(qint64 pid, std::function<void(QString)> done) override;
    bool ReadsQuietly() const override;
    bool KicksQuietly() const override { return Direct(); }

    // Runs a program with arguments; done gets the exit code (-1 when it did
    // not start or run to its end), standard output and an error text.
    // Output beyond maxOutput bytes stops the program.
    using TRunDone = std::function<void(int exitCode, QByteArray out, QString error)>;
    void Run(const QString& program, const QStringList& args, TRunDone done);

private:
    void ReadShares(TSambaReading reading, std::function<void(TSambaReading)> done);
    bool Direct() const;
    QString config_;
    QString sharesConfig_; // what the cached shares were read from
    qint64 sharesStamp_ = -1;
    std::vector<std::pair<QString, QString>> shares_;
    std::vector<qint64> listed_; // smbd processes the last reading listed
};

// The path of one of Samba's tools, or empty when Samba is not installed.
QString FindSambaTool(const QString& name);

} // namespace corvix
