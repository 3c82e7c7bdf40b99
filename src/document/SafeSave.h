#pragma once
// Saving a file the user keeps without ever leaving it half-written: the new content goes to
// a temporary file in the same folder, which is flushed, synced and checked; then the old file
// becomes path + ".bak" (replacing an older one) and the new file takes its name. An existing
// file's permissions are kept.
//
// At every moment the file's name holds the old or the new content whole, and the old ".bak"
// stays until the new one is complete. Where hard links are missing (FAT, exFAT) the backup is
// a synced copy. Where no temporary file can be made beside the file (a folder the user cannot
// write), the backup is made where it can be and the file is rewritten in place and synced.
// Files left behind by an interrupted save of the same file are removed by the next one.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

class QTemporaryFile;

enum class TBackup { Keep, None };

// write gets the open temporary file and returns whether it wrote everything. False on any
// failure; the old file and its ".bak" are then as they were, and no temporary file is left.
bool SafeSaveFile(const QString& path, const std::function<bool(QIODevice&)>& write, TBackup backup = TBackup::Keep);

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
