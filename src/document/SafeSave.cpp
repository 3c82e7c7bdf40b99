#include "document/SafeSave.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>
#include <future>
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

QString CustomRecoveryFolder;

// Whether the file at path now holds exactly bytes: what was written is read back.
bool Holds(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    const QByteArray now = file.readAll();
    return file.error() == QFileDevice::NoError && now == bytes;
}

// A checked copy of the file at path, holding previous, in the recovery folder; its name, or
// empty when none could be made.
QString MakeRecoveryCopy(TSaveFileSystem& fs, const QString& path, const QByteArray& previous)
{
    const QString folder = RecoveryFolder();
    if (!QDir().mkpath(folder))
        return {};
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString stem = folder + QLatin1Char('/') + QFileInfo(path).fileName() + QLatin1Char('.') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stem + QLatin1Char('-') + QString::number(n);
    if (!fs.Copy(path, name))
        return {};
    if (!Holds(name, previous)) {
        fs.Remove(name);
        return {};
    }
    return name;
}

// No new file can be made beside the file, so it is rewritten in place; but only once a whole,
// checked copy of its previous content exists (its ".bak", else a recovery copy), from which a
// failed write is undone. The new content is made in memory first, so a failing writer leaves
// everything untouched.
TSaveOutcome SaveInPlace(TSaveFileSystem& fs, const QString& requestedPath, const QString& path,
                         const std::function<bool(QIODevice&)>& write, TBackup backup)
{
    TSaveOutcome out;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    THashingDevice hashing(buffer);
    if (!WriteAll(write, hashing) || !hashing.Flush())
        return out;
    const QByteArray hash = hashing.Hash();
    buffer.close();

    QByteArray previous;
    {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly))
            return out;
        previous = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return out;
    }

    QString copy;
    QString recovery;
    if (backup == TBackup::Keep) {
        const QString bak = path + QStringLiteral(".bak");
        const QFileInfo info(bak);
        bool kept = false;
        if (info.exists() || info.isSymLink())
            kept = info.isFile() && !info.isSymLink() && fs.Overwrite(bak, previous) && Holds(bak, previous);
        else
            kept = fs.Copy(path, bak) && Holds(bak, previous);
        if (kept)
            copy = bak;
        else
            out.BackupStale = true;
    }
    if (copy.isEmpty()) {
        recovery = MakeRecoveryCopy(fs, path, previous);
        if (recovery.isEmpty())
            return out;   // the file itself was not touched
        copy = recovery;
    }

    if (fs.Overwrite(path, bytes) && Holds(path, bytes)) {
        out.Result = TSaveResult::Saved;
        out.Written.Path = requestedPath;
        out.Written.Size = bytes.size();
        out.Written.Hash = hash;
        // Without a backup wanted, the recovery copy was only for the time of the write.
        if (!recovery.isEmpty() && backup == TBackup::None)
            fs.Remove(recovery);
        else
            out.KeptCopy = recovery;
        return out;
    }
    // Undone from the copy's content; where even that fails, the user must learn where it is.
    if (fs.Overwrite(path, previous) && Holds(path, previous)) {
        if (!recovery.isEmpty())
            fs.Remove(recovery);
    } else {
        out.KeptCopy = copy;
    }
    return out;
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
    // A file system without modes keeps the copy all the same.
    SetPermissions(out, in.permissions());
    bool ok = true;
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

bool TSaveFileSystem::SetPermissions(QFileDevice& file, QFileDevice::Permissions permissions)
{
    return file.setPermissions(permissions);
}

TSaveFileSystem& SaveFileSystem() { return *CurrentFileSystem; }

QString RecoveryFolder()
{
    if (!CustomRecoveryFolder.isEmpty())
        return CustomRecoveryFolder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Mirtanel 2000/Recovery");
}

void SetRecoveryFolder(const QString& folder) { CustomRecoveryFolder = folder; }

TSaveFileSystemScope::TSaveFileSystemScope(TSaveFileSystem& fs) : FPrevious(CurrentFileSystem) { CurrentFileSystem = &fs; }

TSaveFileSystemScope::~TSaveFileSystemScope() { CurrentFileSystem = FPrevious; }

bool SafeSaveFile(const QString& path, const std::function<bool(QIODevice&)>& write, TBackup backup)
{
    TSaveOptions options;
    options.Backup = backup;
    return SafeSave(path, write, options).Saved();
}

TSaveOutcome SafeSave(const QString& requestedPath, const std::function<bool(QIODevice&)>& write, const TSaveOptions& options)
{
    TSaveFileSystem& fs = SaveFileSystem();
    TSaveOutcome out;
    // Through a symbolic link the file it points at is saved, and the link stays.
    QString path = requestedPath;
    const QFileInfo info(requestedPath);
    if (info.isSymLink() && info.exists())
        path = info.canonicalFilePath();
    const QFileInfo target(path);
    const bool existed = target.exists();
    if (existed && !target.isFile())
        return out;
    // Another program's version is overwritten only when the user says so. Telling reads the
    // whole file, so it runs while the new content is written; the answer comes before that
    // content takes the file's place.
    std::future<bool> changed;
    if (options.Expected)
        changed = std::async(std::launch::async, [stamp = *options.Expected] { return ChangedOnDisk(stamp); });
    auto declined = [&] {
        if (!changed.valid() || !changed.get())
            return false;
        return !(options.ConfirmOverwrite && options.ConfirmOverwrite());
    };
    const TBackup backup = options.Backup;
    const QString bak = path + QStringLiteral(".bak");

    RemoveLeftovers(fs, target);
    QTemporaryFile temp(target.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    // Removal goes through fs as well, so an interrupted save leaves what a killed one would.
    temp.setAutoRemove(false);
    if (!fs.CreateTemp(temp)) {
        if (declined()) {
            out.Result = TSaveResult::Declined;
            return out;
        }
        if (existed && target.isWritable())
            return SaveInPlace(fs, requestedPath, path, write, backup);
        return out;
    }
    const QString tempName = temp.fileName();
    bool ok = false;
    QByteArray hash;
    {
        THashingDevice hashing(temp);
        ok = WriteAll(write, hashing) && hashing.Flush();
        hash = hashing.Hash();
    }
    ok = ok && temp.pos() == temp.size() && Synced(temp);
    // Best effort: a file system that holds no modes (FAT through FUSE) still takes the save.
    if (ok)
        fs.SetPermissions(temp, existed ? QFile::permissions(path) : DefaultPermissions());
    const qint64 size = temp.size();
    temp.close();
    if (!ok) {
        fs.Remove(tempName);
        return out;
    }
    if (declined()) {
        fs.Remove(tempName);
        out.Result = TSaveResult::Declined;
        return out;
    }
    out.Written.Path = requestedPath;
    out.Written.Size = size;
    out.Written.Hash = hash;

    if (!existed || backup == TBackup::None) {
        if (!fs.Rename(tempName, path)) {
            fs.Remove(tempName);
            out.Written = {};
            return out;
        }
        out.Result = TSaveResult::Saved;
        return out;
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
        out.Written = {};
        return out;
    }
    out.Result = TSaveResult::Saved;
    // The document is saved; without a held copy only its backup could not be renewed.
    if (!held || !fs.Rename(hold, bak)) {
        if (held)
            fs.Remove(hold);
        out.BackupStale = true;
    }
    return out;
}
