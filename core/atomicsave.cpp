#include "core/atomicsave.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace corvix {

bool CommitAtomically(QSaveFile& file)
{
    const QString fileName = file.fileName();
    if (!file.commit())
        return false;
    SyncFolderOf(fileName);
    return true;
}

void SyncFolderOf(const QString& fileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace corvix
