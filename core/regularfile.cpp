#include "core/regularfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvix {

int OpenRegularFile(const QString& name, bool read, bool write, bool create, QString& error)
{
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    flags |= read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
    if (create)
        flags |= O_CREAT;
    const QByteArray path = QFile::encodeName(name);
    int fd = -1;
    do
        fd = ::open(path.constData(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A pipe without a reader refuses a non-blocking writer with ENXIO.
        error = errno == ENXIO ? QStringLiteral("not a regular file") : qt_error_string(errno);
        return -1;
    }
    struct stat info {};
    const bool refused = ::fstat(fd, &info) != 0 || (read ? !S_ISREG(info.st_mode) : S_ISDIR(info.st_mode));
    if (refused) {
        error = S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder") : QStringLiteral("not a regular file");
        ::close(fd);
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        error = qt_error_string(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadRegularFile(const QString& name, qint64 maxBytes, QByteArray& bytes, QString& error)
{
    bytes.clear();
    const int fd = OpenRegularFile(name, true, false, false, error);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = file.errorString();
        ::close(fd);
        return false;
    }
    if (file.size() > maxBytes) {
        error = QStringLiteral("the file is too large (%1 bytes; at most %2)").arg(file.size()).arg(maxBytes);
        return false;
    }
    bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxBytes) {
        error = bytes.size() > maxBytes ? QStringLiteral("the file is too large") : file.errorString();
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace corvix
