#include "shell/serviceinstaller.h"

#include "core/atomicsave.h"
#include "core/checkpoint.h"
#include "shell/servicesafety.h"
#include "shell/serviceunit.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <unistd.h>

namespace corvix {

TServicePlacement DefaultServicePlacement()
{
    const bool root = ::geteuid() == 0;
    return {root ? SystemUnitFolder() : UserUnitFolder(), root};
}

TServiceInstaller::TServiceInstaller(TServicePlacement placement, TCommandRunner runner)
    : placement_(std::move(placement)), runner_(std::move(runner))
{
    if (!placement_.UnitFolder.endsWith(u'/'))
        placement_.UnitFolder += u'/';
}

QString TServiceInstaller::UnitPath() const { return placement_.UnitFolder + ServiceUnitName; }

QString TServiceInstaller::Systemctl(const QStringList& arguments)
{
    QStringList all;
    if (!placement_.SystemUnit)
        all << QStringLiteral("--user");
    all << arguments;
    const TCommandResult result = runner_(QStringLiteral("systemctl"), all);
    const QString command = QStringLiteral("systemctl ") + all.join(u' ');
    if (!result.Started)
        return QStringLiteral("Cannot run %1: %2 This system does not seem to run systemd.")
            .arg(command, result.Output);
    if (result.TimedOut)
        return QStringLiteral("%1 did not end in time.").arg(command);
    if (result.ExitCode != 0)
        return QStringLiteral("%1 failed (exit status %2): %3").arg(command).arg(result.ExitCode).arg(result.Output);
    return {};
}

TServiceResult TServiceInstaller::Install(const QString& programPath, const QString& programFolder)
{
    Checkpoint("M.TTS.Install");
    if (placement_.SystemUnit) {
        const QString risk = SystemServiceRisk(programPath, programFolder);
        if (!risk.isEmpty())
            return {false, risk};
    }
    const QString text = ServiceUnitText({programPath, programFolder, placement_.SystemUnit});
    if (text.isEmpty())
        return {false, QStringLiteral("The program path %1 or the folder %2 cannot go into a systemd unit: "
                                          "no control characters, and no quotes or backslashes in the program path.")
                           .arg(programPath, programFolder)};

    QSaveFile file(UnitPath());
    if (!QDir().mkpath(placement_.UnitFolder) || !file.open(QIODevice::WriteOnly)
        || file.write(text.toUtf8()) < 0
        || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)
        || !CommitAtomically(file))
        return {false, QStringLiteral("Cannot write %1: %2").arg(UnitPath(), file.errorString())};

    for (const QStringList& step : {QStringList{QStringLiteral("daemon-reload")},
                                    QStringList{QStringLiteral("enable"), QString(ServiceUnitName)}}) {
        const QString error = Systemctl(step);
        if (!error.isEmpty())
            return {false, QStringLiteral("The unit %1 was written, but the service is not enabled. %2")
                               .arg(UnitPath(), error)};
    }
    const QString user = placement_.SystemUnit ? QString() : QStringLiteral("--user ");
    return {true, QStringLiteral("The service %1 is installed and enabled (%2).\nStart it now with: systemctl %3start %1")
                      .arg(ServiceUnitName, UnitPath(), user)};
}

TServiceResult TServiceInstaller::Uninstall()
{
    Checkpoint("M.TTS.Uninstall");
    if (!QFile::exists(UnitPath()))
        return {false, QStringLiteral("The service %1 is not installed (%2 does not exist).").arg(ServiceUnitName, UnitPath())};

    QString error = Systemctl({QStringLiteral("disable"), QStringLiteral("--now"), QString(ServiceUnitName)});
    if (!error.isEmpty())
        return {false, QStringLiteral("The service was not removed. %1").arg(error)};
    if (!QFile::remove(UnitPath()))
        return {false, QStringLiteral("The service is stopped and disabled, but %1 cannot be removed.").arg(UnitPath())};
    error = Systemctl({QStringLiteral("daemon-reload")});
    if (!error.isEmpty())
        return {false, QStringLiteral("The unit file was removed, but the service manager was not reloaded. %1").arg(error)};
    return {true, QStringLiteral("The service %1 is stopped and removed.").arg(ServiceUnitName)};
}

} // namespace corvix
