#include "document/TreeClipboardFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString FolderName = QStringLiteral("Mirtanel 2000");
const QString FileName = QStringLiteral("TreeClip.MC2");

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// A folder that is the user's own, a real folder (no link), and private.
bool IsPrivateFolder(const QString& path)
{
    struct stat st{};
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// The folder of the file, opened without following a link; created (0700) when create is set.
// A folder of ours that others may read is made private again. -1 when it cannot be had.
int OpenFolder(const QString& filePath, bool create)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    const QByteArray native = Native(folder);
    if (create && ::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class TFolder {
public:
    TFolder(const QString& filePath, bool create) : Fd(OpenFolder(filePath, create)) {}
    ~TFolder()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;
    const int Fd;
};

QByteArray LeafName(const QString& path) { return Native(QFileInfo(path).fileName()); }

} // namespace

QString TreeClipboardPath()
{
    // The runtime folder when it is usable (absolute, the user's own, private); otherwise a
    // folder in the user's cache folder, which OpenFolder creates private.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir::isAbsolutePath(base) || !IsPrivateFolder(base))
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(QDir(base).absoluteFilePath(FolderName + QLatin1Char('/') + FileName));
}

bool TreeClipboardExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat st{};
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteTreeClipboard(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    if (path.isEmpty())
        return false;
    // The cache folder itself may not exist yet.
    QDir().mkpath(QFileInfo(QFileInfo(path).absolutePath()).absolutePath());
    TFolder folder(path, true);
    if (folder.Fd < 0)
        return false;
    const QByteArray leaf = LeafName(path);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = '.' + leaf + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        fd = ::openat(folder.Fd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = false;
    {
        QFile file;
        if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            try {
                ok = write(file);
            } catch (...) {
                ok = false;
            }
            ok = ok && file.flush() && file.error() == QFileDevice::NoError && ::fsync(fd) == 0;
            file.close();
        } else {
            ::close(fd);
        }
    }
    // The rename replaces whatever has the name, a planted link included, without following it.
    if (!ok || ::renameat(folder.Fd, temp.constData(), folder.Fd, leaf.constData()) != 0) {
        ::unlinkat(folder.Fd, temp.constData(), 0);
        return false;
    }
    return true;
}

std::unique_ptr<QIODevice> OpenTreeClipboard(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    TFolder folder(path, false);
    if (folder.Fd < 0)
        return nullptr;
    // Non-blocking, so a pipe planted there cannot hold the open; a link fails.
    const int fd = ::openat(folder.Fd, LeafName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

void RemoveTreeClipboard(const QString& path)
{
    if (path.isEmpty())
        return;
    TFolder folder(path, false);
    if (folder.Fd >= 0)
        ::unlinkat(folder.Fd, LeafName(path).constData(), 0);
}
