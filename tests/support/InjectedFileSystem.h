#pragma once
// Saves under the errors of other file systems, for the tests of saving.
#include "document/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace testsupport {

// The real file system with the errors of others injected: no hard links (FAT, exFAT refuse
// link()), no new file in one folder (one the user cannot write), no modes (FAT through FUSE
// refuses fchmod), a full disk (a file cannot grow; a new one gets no room), a rename onto one
// name that fails, and a kill after a number of calls, from which on nothing reaches the disk
// any more; a kill that falls inside an in-place rewrite leaves it half done.
class TInjectedFileSystem : public TSaveFileSystem {
public:
    bool NoLinks = false;
    QStringList NoNewFilesIn; // folders
    bool NoModes = false;
    QString FullDiskUnder;    // a folder: files there cannot grow, new ones get no room
    QString FailRenameTo;
    QString FailCopyTo;       // a name ending
    int KillAfter = -1;
    int Calls = 0;
    QStringList Overwritten;  // every in-place rewrite asked for

    bool CreateTemp(QTemporaryFile& file) override
    {
        return Live() && !Refused(file.fileTemplate()) && TSaveFileSystem::CreateTemp(file);
    }
    bool Link(const QString& from, const QString& to) override
    {
        return Live() && !NoLinks && !Refused(to) && TSaveFileSystem::Link(from, to);
    }
    bool Rename(const QString& from, const QString& to) override
    {
        return Live() && to != FailRenameTo && !Refused(to) && TSaveFileSystem::Rename(from, to);
    }
    bool Remove(const QString& path) override { return Live() && !Refused(path) && TSaveFileSystem::Remove(path); }
    bool Copy(const QString& from, const QString& to) override
    {
        return Live() && !Refused(to) && !Full(to) && !(!FailCopyTo.isEmpty() && to.endsWith(FailCopyTo)) &&
               TSaveFileSystem::Copy(from, to);
    }
    bool Overwrite(const QString& path, const QByteArray& bytes) override
    {
        Overwritten << QFileInfo(path).fileName();
        if (!Live()) {
            if (Calls == KillAfter + 1)   // the kill came during this write
                TSaveFileSystem::Overwrite(path, bytes.left(bytes.size() / 2));
            return false;
        }
        if (Full(path)) {
            const qint64 room = QFileInfo(path).size();
            if (bytes.size() > room) {
                QFile f(path);
                if (f.open(QIODevice::ReadWrite))
                    f.write(bytes.left(room));
                return false;
            }
        }
        return TSaveFileSystem::Overwrite(path, bytes);
    }
    bool SetPermissions(QFileDevice& file, QFileDevice::Permissions permissions) override
    {
        return Live() && !NoModes && TSaveFileSystem::SetPermissions(file, permissions);
    }

private:
    bool Live() { return KillAfter < 0 || Calls++ < KillAfter; }
    static bool Under(const QString& folder, const QString& path)
    {
        return !folder.isEmpty() && QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath();
    }
    bool Refused(const QString& path) const
    {
        for (const QString& folder : NoNewFilesIn)
            if (Under(folder, path))
                return true;
        return false;
    }
    bool Full(const QString& path) const { return Under(FullDiskUnder, path); }
};

// Recovery copies go to a folder of the test's own.
struct RecoveryScope {
    QTemporaryDir Dir;
    RecoveryScope() { SetRecoveryFolder(Dir.filePath("recovery")); }
    ~RecoveryScope() { SetRecoveryFolder(QString()); }
    QString Folder() const { return Dir.filePath("recovery"); }
    QStringList Copies() const { return QDir(Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

} // namespace testsupport
