#include "document/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QFileDevice::Permissions DefaultPermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

bool Rename(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool Link(const QString& from, const QString& to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void Unlink(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }

} // namespace

bool SafeSaveFile(const QString& requestedPath, const std::function<bool(QIODevice&)>& write, TBackup backup)
{
    // Through a symbolic link the file it points at is saved, and the link stays.
    QString path = requestedPath;
    const QFileInfo info(requestedPath);
    if (info.isSymLink() && info.exists())
        path = info.canonicalFilePath();
    const QFileInfo target(path);
    const bool existed = target.exists();
    if (existed && !target.isFile())
        return false;
    const QString bak = path + QStringLiteral(".bak");

    QTemporaryFile temp(target.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(true);
    if (!temp.open())
        return false;
    bool ok = false;
    try {
        ok = write(temp);
    } catch (...) {
        ok = false;
    }
    ok = ok && temp.flush() && temp.error() == QFileDevice::NoError && temp.pos() == temp.size() &&
         ::fsync(temp.handle()) == 0;
    if (!ok)
        return false;
    if (!temp.setPermissions(existed ? QFile::permissions(path) : DefaultPermissions()))
        return false;
    const QString tempName = temp.fileName();
    temp.close();

    if (!existed || backup == TBackup::None) {
        if (!Rename(tempName, path))
            return false;
        temp.setAutoRemove(false);
        return true;
    }

    // Keep the old file under a second name until the new one is in place, so that a failure
    // at any step leaves both the old file and the old ".bak" as they were.
    const QString hold = tempName + QStringLiteral(".old");
    if (Link(path, hold)) {
        if (!Rename(tempName, path)) {
            Unlink(hold);
            return false;
        }
        temp.setAutoRemove(false);
        if (!Rename(hold, bak))
            Unlink(hold);  // the document is saved; only its backup could not be renewed
        return true;
    }
    // No hard links here (some file systems): old file → .bak, then the new one into place.
    if (!Rename(path, bak))
        return false;
    if (!Rename(tempName, path)) {
        Rename(bak, path);
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}
