#include "shell/window/serviceoptions.h"

#include "platform/programfolder.h"
#include "shell/serviceunit.h"

#include <QCoreApplication>

namespace corvix {

namespace {

TOptionsOutcome Outcome(const TServiceResult& result) { return {result.Ok, result.Message}; }

} // namespace

TServiceOptionsHost::TServiceOptionsHost()
    : TServiceOptionsHost(DefaultServicePlacement(), [](const QString& program, const QStringList& arguments) {
          return RunCommand(program, arguments);
      })
{
}

TServiceOptionsHost::TServiceOptionsHost(TServicePlacement placement, TCommandRunner runner)
    : placement_(std::move(placement)), runner_(std::move(runner))
{
}

TOptionsOutcome TServiceOptionsHost::InstallService()
{
    return Outcome(TServiceInstaller(placement_, runner_).Install(QCoreApplication::applicationFilePath(),
                                                                   ProgramFolder()));
}

TOptionsOutcome TServiceOptionsHost::UninstallService()
{
    return Outcome(TServiceInstaller(placement_, runner_).Uninstall());
}

TOptionsOutcome TServiceOptionsHost::ServiceStatus()
{
    QStringList arguments;
    if (!placement_.SystemUnit)
        arguments << QStringLiteral("--user");
    arguments << QStringLiteral("--no-pager") << QStringLiteral("status") << QString(ServiceUnitName);
    const TCommandResult result = runner_(QStringLiteral("systemctl"), arguments);
    if (!result.Started)
        return {false, QStringLiteral("Cannot run systemctl: %1").arg(result.Output)};
    const QString report = result.Output.trimmed();
    return {true, report.isEmpty() ? QStringLiteral("The service %1 is not installed.").arg(ServiceUnitName) : report};
}

} // namespace corvix
