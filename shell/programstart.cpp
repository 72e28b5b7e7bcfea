#include "shell/programstart.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "platform/localchannel.h"
#include "platform/programfolder.h"
#include "platform/sdnotify.h"
#include "shell/commandline.h"
#include "shell/desktopintegration.h"
#include "shell/headlessinstance.h"
#include "shell/sendcommand.h"
#include "shell/serviceinstaller.h"
#include "shell/setupkit.h"
#include "shell/singleinstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace corvix {
namespace {

TServiceResult Report(const TServiceResult& result, QTextStream& out, QTextStream& err, bool silent)
{
    if (!result.Ok)
        err << "Corvix: " << result.Message << Qt::endl;
    else if (!silent)
        out << result.Message << Qt::endl;
    return result;
}

// "/uninstall": the service and the desktop integration, each when it is
// installed; an error only when neither is or a removal fails.
int Uninstall(const TCommandLine& line, const TCommandRunner& runner, QTextStream& out, QTextStream& err)
{
    TServiceInstaller service(DefaultServicePlacement(), runner);
    TDesktopIntegration desktop(UserDataHome(), runner);
    const bool hasService = QFile::exists(service.UnitPath());
    const bool hasDesktop = desktop.Installed();
    if (!hasService && !hasDesktop) {
        err << "Corvix: nothing to remove: neither the service (" << service.UnitPath()
            << ") nor the desktop integration (" << desktop.DesktopFilePath() << ") is installed." << Qt::endl;
        return 1;
    }
    bool ok = true;
    if (hasService)
        ok = Report(service.Uninstall(), out, err, line.Silent).Ok && ok;
    if (hasDesktop)
        ok = Report(desktop.Uninstall(), out, err, line.Silent).Ok && ok;
    return ok ? 0 : 1;
}

int InstallOrUninstall(const TCommandLine& line, QTextStream& out, QTextStream& err)
{
    const TCommandRunner runner = [](const QString& program, const QStringList& arguments) {
        return RunCommand(program, arguments);
    };
    if (line.Uninstall)
        return Uninstall(line, runner, out, err);
    if (line.InstallDesktop) {
        TDesktopIntegration desktop(UserDataHome(), runner);
        const bool ok = Report(desktop.Install(QCoreApplication::applicationFilePath(),
                                               ExecutableFolder() + QStringLiteral("Icons/hicolor")),
                               out, err, line.Silent)
                            .Ok;
        if (!ok || !line.Install)
            return ok ? 0 : 1;
    }
    TServiceInstaller installer(DefaultServicePlacement(), runner);
    const TServiceResult result = installer.Install(QCoreApplication::applicationFilePath(), ProgramFolder());
    if (!result.Ok)
        err << "Corvix: " << result.Message << Qt::endl;
    else if (!line.Silent)
        out << result.Message << Qt::endl;
    return result.Ok ? 0 : 1;
}

// "/createsetup": a kit named after the program in the program folder,
// without settings files.  The exit status tells a script whether it worked.
int CreateSetupFromCommandLine(QTextStream& out, QTextStream& err)
{
    Checkpoint("CSU.CSFCLCreateSetupFromCommandLine");
    const QString name = CommandLineKitName();
    QString error;
    if (!BuildKit(ProgramFolder() + name, TKitChoices{}, error)) {
        err << "Corvix: " << QString(error).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << Qt::endl;
        return 1;
    }
    out << FormatMessage(GetItem(QStringLiteral("SuccessfullyCreated")), {name}) << Qt::endl;
    return 0;
}

} // namespace

bool NeedsWindows(const QStringList& arguments)
{
    const TCommandLine line = ParseCommandLine(arguments);
    return line.Error.isEmpty() && !line.Help && !line.Send && !line.CreateSetup && !line.UpdateLng && !line.Install
        && !line.InstallDesktop && !line.Uninstall && !line.AsService;
}

int RunProgram(const QStringList& arguments, QTextStream& out, QTextStream& err, const TWindowedStart& runWindowed,
               const std::function<bool()>& updateLanguageFiles)
{
    Checkpoint("M.RPRunProgram");
    const TCommandLine line = ParseCommandLine(arguments);
    if (!line.Error.isEmpty()) {
        err << "Corvix: " << line.Error << "\nTry \"Corvix --help\"." << Qt::endl;
        return 2;
    }
    if (line.Help) {
        out << UsageText() << Qt::flush;
        return 0;
    }
    if (line.Send)
        return RunSendCommand(line, out, err);
    if (line.UpdateLng && updateLanguageFiles)
        return updateLanguageFiles() ? 0 : 1;
    if (line.CreateSetup)
        return CreateSetupFromCommandLine(out, err);
    if (line.UpdateLng) {
        err << "Corvix: " << arguments[0] << " is not available in this version yet." << Qt::endl;
        return 1;
    }
    if (line.Install || line.InstallDesktop || line.Uninstall)
        return InstallOrUninstall(line, out, err);

    // Binding the channel decides which process is the instance.
    QString error;
    const QString folder = ChannelFolder(&error);
    TLocalChannelServer channel;
    const auto claim = folder.isEmpty() ? TLocalChannelServer::ClaimResult::Failed : channel.Claim(folder);
    if (claim == TLocalChannelServer::ClaimResult::Failed)
        err << "Corvix: no local channel, other programs cannot reach this instance: "
            << (folder.isEmpty() ? error : channel.ErrorText()) << Qt::endl;
    if (claim == TLocalChannelServer::ClaimResult::OtherInstance) {
        error.clear();
        if (CheckOnlyOneCopy(folder, arguments, &error)) {
            if (!error.isEmpty())
                err << "Corvix: " << error << Qt::endl;
            if (line.AsService) {
                // A clean end for systemd rather than a failed start.
                SdNotify("READY=1\nSTATUS=Another instance of Corvix is running.");
                SdNotify("STOPPING=1");
            }
            return 0;
        }
    }

    if (line.AsService) {
        THeadlessInstance instance(out, err);
        return instance.Run(channel, arguments);
    }
    if (!runWindowed) {
        err << "Corvix: this build has no windows; start it with /asservice." << Qt::endl;
        return 1;
    }
    return runWindowed(arguments, channel);
}

} // namespace corvix
