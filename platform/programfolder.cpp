#include "platform/programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <unistd.h>

namespace corvix {
namespace {

QString WithSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QMutex folderLock;
QString cachedFolder;

QString FindProgramFolder()
{
    const QString home = qEnvironmentVariable("CORVIX_HOME");
    if (!home.isEmpty())
        return WithSlash(QDir::cleanPath(QDir(home).absolutePath()));

    const QString exeFolder = ExecutableFolder();
    if (!exeFolder.isEmpty() && ::access(QFile::encodeName(exeFolder).constData(), W_OK) == 0)
        return exeFolder;

    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return WithSlash(QDir::cleanPath(data + QStringLiteral("/Corvalis")));
}

} // namespace

QString ExecutableFolder()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.canonicalFilePath();
    if (target.isEmpty())
        return {};
    return WithSlash(QFileInfo(target).absolutePath());
}

QString ProgramFolder()
{
    QMutexLocker lock(&folderLock);
    if (cachedFolder.isEmpty())
        cachedFolder = FindProgramFolder();
    return cachedFolder;
}

void ResetProgramFolder()
{
    QMutexLocker lock(&folderLock);
    cachedFolder.clear();
}

} // namespace corvix
