#include "core/configfile.h"

#include "core/filenames.h"
#include "core/inifile.h"

#include <QFile>
#include <QFileInfo>

namespace corvix {
namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The replacement written by TMyIniFile::Save takes over the permissions
// of the file it replaces; a file that does not exist yet is first created
// empty with owner-only access.
void PrepareOwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile()) {
        QFile::setPermissions(path, OwnerOnly);
        return;
    }
    if (info.exists() || info.isSymLink())
        return; // not a file (a folder in the way): the save will fail on its own
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly);
}

} // namespace

bool SaveOwnerOnly(TMyIniFile& ini)
{
    const QString path = AbsoluteFileName(ini.FileName());
    const bool local = !IsFtpName(path);
    if (local)
        PrepareOwnerOnly(path);
    const bool saved = ini.Save(false);
    if (local && saved && QFileInfo(path).isFile())
        QFile::setPermissions(path, OwnerOnly);
    return saved;
}

} // namespace corvix
