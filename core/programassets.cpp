#include "core/programassets.h"

#include "core/checkpoint.h"
#include "core/errorlist.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace corvix {
namespace {

// Copies the files below from into to (created); the first failure is returned.
QString CopyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return to;
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return target;
        // Copies are the user's own: writable even when the installation is not.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return {};
}

} // namespace

QStringList ProgramAssetFolders()
{
    return {QStringLiteral("Images"),    QStringLiteral("Plugins"), QStringLiteral("Languages"),
            QStringLiteral("Templates"), QStringLiteral("Sounds"),  QStringLiteral("Help"),
            QStringLiteral("Maps")};
}

QStringList InstallProgramAssets(const QString& installFolder)
{
    Checkpoint("PA.IPAInstallProgramAssets");
    QStringList copied;
    if (installFolder.isEmpty())
        return copied;
    const QDir install(installFolder);
    const QDir program(ProgramFolder());
    if (install.canonicalPath().isEmpty() || install.canonicalPath() == program.canonicalPath())
        return copied;
    for (const QString& folder : ProgramAssetFolders()) {
        const QString source = install.absoluteFilePath(folder);
        const QString target = program.absoluteFilePath(folder);
        if (!QFileInfo(source).isDir() || QFileInfo::exists(target))
            continue;
        const QString failed = CopyTree(source, target);
        if (failed.isEmpty())
            copied << folder;
        else
            AddError(QStringLiteral("The program file %1 could not be copied from the installation (%2).")
                         .arg(failed, source));
    }
    return copied;
}

} // namespace corvix
