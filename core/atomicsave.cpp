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
    // Buffered bytes that cannot reach the disk (a full disk) must cancel the
    // commit: QSaveFile's own commit does not look at its final flush.
    if (!file.flush()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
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
