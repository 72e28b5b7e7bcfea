#include "shell/programstart.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/inifile.h"
#include "platform/localchannel.h"
#include "platform/sdnotify.h"
#include "shell/commandline.h"
#include "shell/headlessinstance.h"
#include "shell/sendcommand.h"
#include "shell/serviceinstaller.h"
#include "shell/singleinstance.h"

#include <QCoreApplication>
#include <QTextStream>

namespace corvix {
namespace {

int InstallOrUninstall(const TCommandLine& line, QTextStream& out, QTextStream& err)
{
    TServiceInstaller installer(DefaultServicePlacement(), [](const QString& program, const QStringList& arguments) {
        return RunCommand(program, arguments);
    });
    const TServiceResult result = line.Install
        ? installer.Install(QCoreApplication::applicationFilePath(), ProgramFolder())
        : installer.Uninstall();
    if (!result.Ok)
        err << "Corvix: " << result.Message << Qt::endl;
    else if (!line.Silent)
        out << result.Message << Qt::endl;
    return result.Ok ? 0 : 1;
}

// Until the main window exists, a windowed start reports what it found and ends.
int ReportStart(const QStringList& arguments, QTextStream& out)
{
    TMyIniFile ini(QStringLiteral("Corvix.ini"));
    const bool loaded = ini.Load();
    out << "Corvix " << CORVIX_VERSION << "\n"
        << "Program folder: " << ProgramFolder() << "\n"
        << "Settings: " << ini.FileName() << (loaded ? " (loaded)" : " (defaults)") << "\n";
    QString mapFile;
    if (CheckFileName(arguments, mapFile))
        out << "Map: " << mapFile << "\n";
    out.flush();
    return 0;
}

} // namespace

int RunProgram(const QStringList& arguments, QTextStream& out, QTextStream& err)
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
    if (line.CreateSetup || line.UpdateLng) {
        err << "Corvix: " << arguments[0] << " is not available in this version yet." << Qt::endl;
        return 1;
    }
    if (line.Install || line.Uninstall)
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
        return instance.Run(channel);
    }
    return ReportStart(arguments, out);
}

} // namespace corvix
