#include "notify/programstart.h"

#include "core/userinterface.h"
#include "platform/shellext.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace corvix {

namespace {

bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                   QString* error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

bool IsRunnable(const QString& program)
{
    const QFileInfo info(program);
    if (program.contains(QLatin1Char('/')))
        return info.isFile() && info.isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

bool StartProgram(const TProgramCommand& command, QString* error)
{
    if (command.Program.isEmpty()) {
        if (error)
            *error = QStringLiteral("No program");
        return false;
    }
    if (command.Arguments.isEmpty() && !IsRunnable(command.Program))
        return OpenDocument(command.Program, false, error);
    const QString folder =
        command.Program.contains(QLatin1Char('/')) ? QFileInfo(command.Program).absolutePath() : QString();
    return StartDetached(command.Program, command.Arguments, folder, error);
}

bool OpenDocument(const QString& file, bool showError, QString* error)
{
    const QString target = ExpandEnvironment(file);
    QString reason;
    // A local file goes straight to the program registered for its type;
    // anything else (web addresses, types without a program) to xdg-open.
    const QFileInfo local(target);
    if (!target.contains(QLatin1String("://")) && local.isFile()) {
        TShellExt shell;
        shell.SetExtension(QLatin1Char('.') + local.suffix());
        const QStringList command = shell.ReadAssociation() ? shell.CommandFor(local.absoluteFilePath()) : QStringList();
        if (!command.isEmpty() && StartDetached(command.first(), command.mid(1), QString(), &reason))
            return true;
    }
    if (StartDetached(QStringLiteral("xdg-open"), {target}, QString(), &reason))
        return true;
    if (error)
        *error = reason;
    if (showError)
        ShowMessage(MessageKind::Error, reason + QStringLiteral("\r\n\"") + target + QLatin1Char('"'));
    return false;
}

void ExecuteProgram(const TProgramCommand& command)
{
    QString error;
    if (!StartProgram(command, &error))
        ShowMessage(MessageKind::Error, error);
}

} // namespace corvix
