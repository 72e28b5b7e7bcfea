#include "watcher/sambatools.h"

#include <QFileInfo>
#include <QDateTime>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace corvix {

namespace {

constexpr int RunTimeoutMs = 15000;
constexpr qint64 MaxOutput = 32 * 1024 * 1024;

QString FirstLine(const QByteArray& text)
{
    const QString all = QString::fromUtf8(text).trimmed();
    return all.section(u'\n', 0, 0).trimmed().left(300);
}

QString NotInstalled()
{
    return QStringLiteral("Samba is not installed");
}

} // namespace

namespace {

QString HelperFolder()
{
    const QString folder = qEnvironmentVariable("CORVIX_WATCHER_HELPER_DIR");
    return folder.isEmpty() ? QStringLiteral("/usr/local/libexec") : folder;
}

} // namespace

QString WatcherHelperPath()
{
    return HelperFolder() + QStringLiteral("/corvix-watcher-helper");
}

QString WatcherStatusHelperPath()
{
    return HelperFolder() + QStringLiteral("/corvix-watcher-status");
}

QString FindSambaTool(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                     QStringLiteral("/sbin"), QStringLiteral("/bin")});
    return path;
}

TSambaTools::TSambaTools(QObject* parent) : QObject(parent) {}

TSambaTools::~TSambaTools() = default;

bool TSambaTools::Direct() const
{
    return geteuid() == 0;
}

bool TSambaTools::ReadsQuietly() const
{
    return Direct()
           || (QFileInfo(WatcherStatusHelperPath()).isExecutable() && !FindSambaTool(QStringLiteral("pkexec")).isEmpty());
}

void TSambaTools::Run(const QString& program, const QStringList& args, TRunDone done)
{
    auto* process = new QProcess(this);
    auto* timer = new QTimer(process);
    auto output = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    auto finish = [process, finished, done](int code, QByteArray out, QString error) {
        if (*finished)
            return;
        *finished = true;
        process->disconnect();
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(1000);
        }
        process->deleteLater();
        done(code, std::move(out), std::move(error));
    };
    process->setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, output, finish] {
        output->append(process->readAllStandardOutput());
        if (output->size() > MaxOutput)
            finish(-1, {}, QStringLiteral("too much output"));
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            finish(-1, {}, process->errorString());
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, output, finish](int code, QProcess::ExitStatus status) {
                         output->append(process->readAllStandardOutput());
                         const QByteArray err = process->readAllStandardError();
                         if (status != QProcess::NormalExit)
                             finish(-1, {}, QStringLiteral("%1 stopped").arg(process->program()));
                         else
                             finish(code, *output, FirstLine(err));
                     });
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, process,
                     [finish, program] { finish(-1, {}, QStringLiteral("%1 did not answer").arg(program)); });
    timer->start(RunTimeoutMs);
    process->start(program, args, QIODevice::ReadOnly);
}

void TSambaTools::Read(std::function<void(TSambaReading)> done)
{
    QString program;
    QStringList args;
    if (Direct()) {
        program = FindSambaTool(QStringLiteral("smbstatus"));
        if (program.isEmpty()) {
            done({false, NotInstalled(), {}, {}});
            return;
        }
        // smbstatus falls back on the default files when it cannot load the
        // configuration: it would report another server.
        if (!config_.isEmpty() && !QFileInfo(config_).isReadable()) {
            done({false, QStringLiteral("Cannot read the Samba configuration %1").arg(config_), {}, {}});
            return;
        }
        if (!config_.isEmpty())
            args << QStringLiteral("-s") << config_;
        args << QStringLiteral("--json");
    } else {
        const QString pkexec = FindSambaTool(QStringLiteral("pkexec"));
        // The status helper reads without a password; the full helper asks for one.
        const QString helper = QFileInfo(WatcherStatusHelperPath()).isExecutable() ? WatcherStatusHelperPath()
                                                                                    : WatcherHelperPath();
        if (!QFileInfo(helper).isExecutable() || pkexec.isEmpty()) {
            done({false,
                  QStringLiteral("Reading the Samba status needs administrator rights: install the watcher helper "
                                 "(sudo Corvix /install-watcher-helper, see the README)"),
                  {},
                  {}});
            return;
        }
        program = pkexec;
        args << helper << QStringLiteral("status");
    }
    QPointer<TSambaTools> self(this);
    Run(program, args, [self, done](int code, QByteArray out, QString error) {
        if (!self)
            return;
        TSambaReading reading;
        if (code != 0) {
            reading.Error = error.isEmpty() ? QStringLiteral("smbstatus failed (exit code %1)").arg(code) : error;
            if (code == 126 || code == 127)
                reading.Error = QStringLiteral("Permission denied: %1").arg(reading.Error);
            done(std::move(reading));
            return;
        }
        QString parseError;
        if (!ParseSmbStatus(out, reading.Status, parseError)) {
            reading.Error = QStringLiteral("Unreadable Samba status: %1").arg(parseError);
            done(std::move(reading));
            return;
        }
        reading.Ok = true;
        self->listed_.clear();
        for (const TSmbSession& s : reading.Status.Sessions)
            self->listed_.push_back(s.Pid);
        self->ReadShares(std::move(reading), std::move(done));
    });
}

void TSambaTools::ReadShares(TSambaReading reading, std::function<void(TSambaReading)> done)
{
    // testparm needs no rights; its answer is kept while smb.conf is unchanged.
    const QString conf = config_.isEmpty() ? QStringLiteral("/etc/samba/smb.conf") : config_;
    const QFileInfo info(conf);
    const qint64 stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() ^ info.size() : -2;
    const QString testparm = FindSambaTool(QStringLiteral("testparm"));
    if ((stamp == sharesStamp_ && conf == sharesConfig_) || testparm.isEmpty()) {
        reading.Shares = shares_;
        done(std::move(reading));
        return;
    }
    QStringList args{QStringLiteral("-s")};
    if (!config_.isEmpty())
        args << config_;
    QPointer<TSambaTools> self(this);
    auto shared = std::make_shared<TSambaReading>(std::move(reading));
    Run(testparm, args, [self, shared, done, stamp, conf](int code, QByteArray out, QString) {
        if (!self)
            return;
        if (code == 0) {
            self->shares_ = ParseShares(out);
            self->sharesStamp_ = stamp;
            self->sharesConfig_ = conf;
        }
        shared->Shares = self->shares_;
        done(std::move(*shared));
    });
}

void TSambaTools::Kick(qint64 pid, std::function<void(QString)> done)
{
    if (pid <= 0) {
        done(QStringLiteral("no such session"));
        return;
    }
    QString program;
    QStringList args;
    if (Direct()) {
        // Only a process the last reading listed as serving a client.
        if (std::find(listed_.begin(), listed_.end(), pid) == listed_.end()) {
            done(QStringLiteral("no such session"));
            return;
        }
        program = FindSambaTool(QStringLiteral("smbcontrol"));
        if (program.isEmpty()) {
            done(NotInstalled());
            return;
        }
        if (!config_.isEmpty())
            args << QStringLiteral("-s") << config_;
        args << QString::number(pid) << QStringLiteral("shutdown");
    } else {
        const QString pkexec = FindSambaTool(QStringLiteral("pkexec"));
        if (!QFileInfo(WatcherHelperPath()).isExecutable() || pkexec.isEmpty()) {
            done(QStringLiteral("the watcher helper is not installed"));
            return;
        }
        program = pkexec;
        args << WatcherHelperPath() << QStringLiteral("kick") << QString::number(pid);
    }
    Run(program, args, [done](int code, QByteArray, QString error) {
        done(code == 0 ? QString() : (error.isEmpty() ? QStringLiteral("exit code %1").arg(code) : error));
    });
}

} // namespace corvix
