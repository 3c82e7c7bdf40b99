#include "document/SafeSave.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TSaveFileSystem SystemFileSystem;
TSaveFileSystem* CurrentFileSystem = &SystemFileSystem;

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

bool Synced(QFile& file) { return file.flush() && file.error() == QFileDevice::NoError && ::fsync(file.handle()) == 0; }

// The temporary names a save of fileName uses: "." + fileName + "." + six characters, and the
// same followed by ".old".
bool IsLeftoverOf(const QString& name, const QString& fileName)
{
    const QString prefix = QLatin1Char('.') + fileName + QLatin1Char('.');
    if (!name.startsWith(prefix))
        return false;
    QStringView rest = QStringView(name).mid(prefix.size());
    if (rest.endsWith(QLatin1String(".old")))
        rest.chop(4);
    if (rest.size() != 6)
        return false;
    for (QChar c : rest)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    return true;
}

void RemoveLeftovers(TSaveFileSystem& fs, const QFileInfo& target)
{
    const QDir dir = target.absoluteDir();
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries)
        if (!e.isSymLink() && IsLeftoverOf(e.fileName(), target.fileName()))
            fs.Remove(e.absoluteFilePath());
}

bool WriteAll(const std::function<bool(QIODevice&)>& write, QIODevice& device)
{
    try {
        return write(device);
    } catch (...) {
        return false;
    }
}

// No new file can be made beside the file: back it up where that can be done, then rewrite it
// in place. The content is made in memory first, so a failing writer leaves the file untouched.
bool SaveInPlace(TSaveFileSystem& fs, const QString& path, const std::function<bool(QIODevice&)>& write, TBackup backup)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!WriteAll(write, buffer))
        return false;
    buffer.close();
    if (backup == TBackup::Keep) {
        const QString bak = path + QStringLiteral(".bak");
        if (QFileInfo(bak).isFile() && !QFileInfo(bak).isSymLink()) {
            QFile old(path);
            if (old.open(QIODevice::ReadOnly)) {
                const QByteArray previous = old.readAll();
                if (old.error() == QFileDevice::NoError)
                    fs.Overwrite(bak, previous);
            }
        } else {
            fs.Copy(path, bak);
        }
    }
    return fs.Overwrite(path, bytes);
}

} // namespace

bool TSaveFileSystem::CreateTemp(QTemporaryFile& file) { return file.open(); }

bool TSaveFileSystem::Link(const QString& from, const QString& to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool TSaveFileSystem::Rename(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool TSaveFileSystem::Remove(const QString& path) { return ::unlink(QFile::encodeName(path).constData()) == 0; }

bool TSaveFileSystem::Copy(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    bool ok = out.setPermissions(in.permissions());
    QByteArray chunk;
    while (ok && !in.atEnd()) {
        chunk = in.read(1 << 16);
        ok = in.error() == QFileDevice::NoError && out.write(chunk) == chunk.size();
    }
    ok = ok && Synced(out);
    out.close();
    if (!ok)
        Remove(to);
    return ok;
}

bool TSaveFileSystem::Overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.write(bytes) == bytes.size() && file.resize(bytes.size()) && Synced(file);
}

TSaveFileSystem& SaveFileSystem() { return *CurrentFileSystem; }

TSaveFileSystemScope::TSaveFileSystemScope(TSaveFileSystem& fs) : FPrevious(CurrentFileSystem) { CurrentFileSystem = &fs; }

TSaveFileSystemScope::~TSaveFileSystemScope() { CurrentFileSystem = FPrevious; }

bool SafeSaveFile(const QString& requestedPath, const std::function<bool(QIODevice&)>& write, TBackup backup)
{
    TSaveFileSystem& fs = SaveFileSystem();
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

    RemoveLeftovers(fs, target);
    QTemporaryFile temp(target.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    // Removal goes through fs as well, so an interrupted save leaves what a killed one would.
    temp.setAutoRemove(false);
    if (!fs.CreateTemp(temp)) {
        if (existed && target.isWritable())
            return SaveInPlace(fs, path, write, backup);
        return false;
    }
    const QString tempName = temp.fileName();
    bool ok = WriteAll(write, temp);
    ok = ok && temp.pos() == temp.size() && Synced(temp) &&
         temp.setPermissions(existed ? QFile::permissions(path) : DefaultPermissions());
    temp.close();
    if (!ok) {
        fs.Remove(tempName);
        return false;
    }

    if (!existed || backup == TBackup::None) {
        if (!fs.Rename(tempName, path)) {
            fs.Remove(tempName);
            return false;
        }
        return true;
    }

    // The old file is kept under a second name (a hard link, or a copy where there are none)
    // until the new one is in place; only then does it replace the old ".bak". A failure at any
    // step leaves the file and the old ".bak" as they were.
    const QString hold = tempName + QStringLiteral(".old");
    const bool held = fs.Link(path, hold) || fs.Copy(path, hold);
    if (!fs.Rename(tempName, path)) {
        fs.Remove(tempName);
        if (held)
            fs.Remove(hold);
        return false;
    }
    // The document is saved; without a held copy only its backup could not be renewed.
    if (held && !fs.Rename(hold, bak))
        fs.Remove(hold);
    return true;
}
