#include "shell/commandrunner.h"

#include <QProcess>
#include <QStandardPaths>

namespace corvix {

TCommandResult RunCommand(const QString& program, const QStringList& arguments, int timeoutMs)
{
    TCommandResult result;
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        result.Output = QStringLiteral("%1 was not found.").arg(program);
        return result;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(path, arguments);
    if (!process.waitForStarted(10000)) {
        result.Output = process.errorString();
        return result;
    }
    result.Started = true;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        result.TimedOut = true;
    }
    result.Output = QString::fromLocal8Bit(process.readAll()).trimmed();
    result.ExitCode = process.exitStatus() == QProcess::NormalExit && !result.TimedOut ? process.exitCode() : -1;
    return result;
}

} // namespace corvix
