/*
 * Checks a path twice, first by name and then through the descriptor, and hands the descriptor to
 * the caller's QFile once both checks have passed.
 */
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFileResult openRegularFile(const QString& path, QFile* file, qint64* size)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0)
        return REGULAR_FILE_MISSING;
    if (!S_ISREG(st.st_mode))
        return REGULAR_FILE_NOT_REGULAR;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return REGULAR_FILE_NOT_OPENED;
    // Refills st from the descriptor, so the size reported below belongs to the opened file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return REGULAR_FILE_NOT_REGULAR;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // With AutoCloseHandle the QFile closes the descriptor from here on.
    if (!file || !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return REGULAR_FILE_NOT_OPENED;
    }
    if (size)
        *size = qint64(st.st_size);
    return REGULAR_FILE_OPEN;
}
