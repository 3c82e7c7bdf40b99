#pragma once
// Saving a file the user keeps without ever leaving it half-written: the new content goes to
// a temporary file in the same folder, which is flushed, synced and checked; then the old file
// becomes path + ".bak" (replacing an older one) and the new file takes its name. An existing
// file's permissions are kept where the file system holds them.
//
// At every moment the file's name holds the old or the new content whole, and the old ".bak"
// stays until the new one is complete. Where hard links are missing (FAT, exFAT) the backup is
// a synced copy. Where no temporary file can be made beside the file (a folder the user cannot
// write), the file is rewritten in place, but only once a whole, checked copy of its previous
// content exists: its ".bak", or else a recovery copy in the user's cache folder. A failed
// in-place write is undone from that copy. Files left behind by an interrupted save of the same
// file are removed by the next one.
#include "document/FileStamp.h"

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <functional>

class QTemporaryFile;

enum class TBackup { Keep, None };

struct TSaveOptions {
    TBackup Backup = TBackup::Keep;
    // The file as this program last read or wrote it. When the file on disk is another one now,
    // ConfirmOverwrite decides; without an answer of yes nothing is written.
    const TFileStamp* Expected = nullptr;
    std::function<bool()> ConfirmOverwrite;
};

enum class TSaveResult { Saved, Failed, Declined };

struct TSaveOutcome {
    TSaveResult Result = TSaveResult::Failed;
    // Saved, but path + ".bak" could not be renewed: it still holds an older version.
    bool BackupStale = false;
    // Where the previous content is kept when it is not in path + ".bak" (a recovery copy); on a
    // failure, where a whole copy of the previous content is, if the file itself may not hold it.
    QString KeptCopy;
    TFileStamp Written;   // on success: the saved file as it now is

    bool Saved() const { return Result == TSaveResult::Saved; }
};

// write gets the open temporary file and returns whether it wrote everything. On failure the old
// file and its ".bak" are as they were, and no temporary file is left, except on the in-place
// path, where KeptCopy says what holds the previous content.
TSaveOutcome SafeSave(const QString& path, const std::function<bool(QIODevice&)>& write, const TSaveOptions& options = {});
bool SafeSaveFile(const QString& path, const std::function<bool(QIODevice&)>& write, TBackup backup = TBackup::Keep);

// The folder for recovery copies (the user's cache folder); tests put their own in place.
QString RecoveryFolder();
void SetRecoveryFolder(const QString& folder);   // empty: the default again

// The file-system calls a save makes. Tests put their own in place (TSaveFileSystemScope) to
// inject the errors other file systems return, or to stop a save half-way as a kill would.
class TSaveFileSystem {
public:
    virtual ~TSaveFileSystem() = default;
    // Creates and opens the temporary file (its template set); false when none can be made.
    virtual bool CreateTemp(QTemporaryFile& file);
    virtual bool Link(const QString& from, const QString& to);
    virtual bool Rename(const QString& from, const QString& to);
    virtual bool Remove(const QString& path);
    // Copies from into the new file to and syncs it; on failure to is removed.
    virtual bool Copy(const QString& from, const QString& to);
    // Replaces the whole content of the existing file path by bytes, in place, and syncs it.
    virtual bool Overwrite(const QString& path, const QByteArray& bytes);
    // Gives an open file the mode; a file system without modes refuses (ENOSYS, EPERM).
    virtual bool SetPermissions(QFileDevice& file, QFileDevice::Permissions permissions);
};

TSaveFileSystem& SaveFileSystem();

class TSaveFileSystemScope {
public:
    explicit TSaveFileSystemScope(TSaveFileSystem& fs);
    ~TSaveFileSystemScope();
    TSaveFileSystemScope(const TSaveFileSystemScope&) = delete;
    TSaveFileSystemScope& operator=(const TSaveFileSystemScope&) = delete;

private:
    TSaveFileSystem* FPrevious;
};
