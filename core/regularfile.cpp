#include "core/regularfile.h"

#include <QFile>

#include <algorithm>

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
    // Read what the file holds, not the limit: a buffer of maxBytes would be
    // taken for every file however small.  One byte past the limit shows a
    // file that grew beyond it meanwhile.
    qint64 chunk = file.size() + 1;
    for (;;) {
        const qsizetype have = bytes.size();
        bytes.resize(have + std::min(chunk, maxBytes + 1 - have));
        const qint64 got = file.read(bytes.data() + have, bytes.size() - have);
        bytes.resize(have + std::max<qint64>(got, 0));
        if (got < 0) {
            error = file.errorString();
            bytes.clear();
            return false;
        }
        if (bytes.size() > maxBytes) {
            error = QStringLiteral("the file is too large");
            bytes.clear();
            return false;
        }
        if (got == 0)
            return true;
        chunk = 64 * 1024; // it grew: read on to its end
    }
}

} // namespace corvix
