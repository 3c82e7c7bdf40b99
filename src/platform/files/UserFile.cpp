#include "platform/files/UserFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool OpenUserFile(QFile& file, const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // Looked at before it is opened: opening a pipe waits for a writer, opening a device may
    // act on it.
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    // The name may have been replaced in between: what was opened counts.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool ReadUserFile(const QString& path, qint64 maxBytes, QByteArray& out)
{
    out.clear();
    QFile file;
    if (!OpenUserFile(file, path) || file.size() > maxBytes)
        return false;
    QByteArray bytes;
    bytes.reserve(qsizetype(file.size()));
    // Read to its end, yet never more than the limit: the file may grow meanwhile.
    char chunk[65536];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (bytes.size() + n > maxBytes)
            return false;
        bytes.append(chunk, qsizetype(n));
    }
    out = std::move(bytes);
    return true;
}
