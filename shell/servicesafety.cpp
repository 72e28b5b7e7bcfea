#include "shell/servicesafety.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace corvix {
namespace {

// Who besides root may change the entry; empty when nobody.  A folder
// above the program (such as /tmp) may be writable by all when it is
// sticky: others cannot then rename or remove root's entries in it.
QString OtherWriters(const QString& path, bool stickyAllowed)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("cannot be examined");
    if (info.st_uid != 0)
        return QStringLiteral("is owned by user %1").arg(info.st_uid);
    const bool sticky = stickyAllowed && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX);
    if ((info.st_mode & S_IWOTH) && !sticky)
        return QStringLiteral("is writable by every user");
    if ((info.st_mode & S_IWGRP) && info.st_gid != 0 && !sticky)
        return QStringLiteral("is writable by group %1").arg(info.st_gid);
    return {};
}

// The folders from the root down to the one given (itself excluded).
QStringList FoldersAbove(const QString& canonical)
{
    QStringList folders;
    QString folder = QFileInfo(canonical).absolutePath();
    while (true) {
        folders.prepend(folder);
        if (folder == QStringLiteral("/"))
            break;
        folder = QFileInfo(folder).absolutePath();
    }
    return folders;
}

} // namespace

QString SystemServiceRisk(const QString& programPath, const QString& programFolder)
{
    const QString program = QFileInfo(programPath).canonicalFilePath();
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (program.isEmpty() || folder.isEmpty())
        return QStringLiteral("The program %1 or its folder %2 cannot be found.").arg(programPath, programFolder);

    // What is checked, each with whether a sticky, all-writable folder is acceptable.
    QList<QPair<QString, bool>> entries;
    for (const QString& above : FoldersAbove(program))
        entries.append({above, true});
    entries.append({program, false});
    for (const QString& above : FoldersAbove(folder))
        entries.append({above, true});
    entries.append({folder, false});
    const QString plugins = QDir(folder).filePath(QStringLiteral("Plugins"));
    if (QFileInfo::exists(plugins)) {
        entries.append({plugins, false});
        QDirIterator it(plugins, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append({it.next(), false});
    }

    for (const auto& [path, stickyAllowed] : entries) {
        const QString who = OtherWriters(path, stickyAllowed);
        if (who.isEmpty())
            continue;
        return QStringLiteral(
                   "A system service runs as root, but %1 %2: whoever can change it could run code as root. "
                   "Refusing to install.\n"
                   "Fix: install the program in a folder that only root can change (for example /opt/Corvix: "
                   "owned by root, no write access for group or others, and the same for every folder above "
                   "it and everything in Plugins/), e.g. chown -R root:root <folder> && chmod -R go-w <folder>; "
                   "or run \"Corvix /install\" as the user who owns the folder to install a user service.")
            .arg(path, who);
    }
    return {};
}

} // namespace corvix
