/*
 * Runs the safe-save routines against real temporary folders and checks the bytes, the folder
 * listing and the reported outcome after success, failure and interruption. A typical case
 * prepares a document and its ".bak", passes a writer callback to the save, then reads both files
 * back. Where the disk has to misbehave, an injected file system is configured and put in force by
 * a scope object that lives across the save. Recovery copies kept away from the document are
 * looked up through a separate scope, which must be there before the save starts. Exact listings
 * matter as much as contents, since a stray temporary file counts as a failure.
 */
#include "document/SafeSave.h"

#include "InjectedFileSystem.h"
#include "TestDevices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

using testsupport::RecoveryScope;
using testsupport::TInjectedFileSystem;

namespace {

// WriteOnly truncates, so an existing file is replaced whole. The QFile closes when the function
// returns, which puts the bytes on disk before the next statement of the test reads or saves the
// same path.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened yields "<missing>" instead of an empty array, so an absent file is
// not mistaken for one that was emptied, and the marker shows up in the QCOMPARE message.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Builds a writer that reports success only if the device took the full count. The bytes are
// captured by value because the callback outlives the temporary that callers pass in.
std::function<bool(QIODevice&)> Writes(const QByteArray& bytes)
{
    return [bytes](QIODevice& d) { return d.write(bytes) == bytes.size(); };
}

// Hidden files are included so that a leftover with a leading dot is seen, and sorting by name
// makes the result comparable with a literal list.
QStringList Entries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// QtTest runs the private slots, and a slot whose name ends in _data supplies the rows for its
// namesake. Each test creates its own QTemporaryDir, so no state passes from one test or row to
// the next.
class TestSafeSave : public QObject {
    Q_OBJECT
private slots:
    void NewFileHasNoBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("new.mt2");
        QVERIFY(SafeSaveFile(path, Writes("first")));
        QCOMPARE(ReadFile(path), QByteArray("first"));
        QVERIFY(!QFile::exists(path + ".bak"));
        // Compares the whole folder, not just the two known names, so a temporary file left under
        // an unexpected name also fails the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new.mt2"});
    }

    void SavingTwiceKeepsThePreviousAsBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        // Starts with a ".bak" but no document. The second save has "one" to preserve, and must
        // put it over this older backup instead of stopping because the name is taken.
        QVERIFY(WriteFile(path + ".bak", "ancient"));
        QVERIFY(SafeSaveFile(path, Writes("one")));
        QVERIFY(SafeSaveFile(path, Writes("two")));
        QCOMPARE(ReadFile(path), QByteArray("two"));
        QCOMPARE(ReadFile(path + ".bak"), QByteArray("one"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"doc.mt2", "doc.mt2.bak"}));
    }

    void FailedWriteLeavesOldFileAndBackup_data()
    {
        // The limit is set against a content of 10000 bytes: 0 fails at once, 5000 stops in the
        // middle, and 9999 is a single byte short, which must count as a failure just like the
        // others.
        QTest::addColumn<qint64>("limit");
        QTest::newRow("nothing written") << qint64(0);
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("half") << qint64(5000);
        QTest::newRow("all but the last byte") << qint64(9999);
    }
    void FailedWriteLeavesOldFileAndBackup()
    {
        QFETCH(qint64, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        QVERIFY(WriteFile(path, "old document"));
        QVERIFY(WriteFile(path + ".bak", "old backup"));
        const QByteArray content(10000, 'n');
        // The writer passes its data through the failing device and returns false when the count
        // comes back short. That return value is how the save learns that the new content is
        // incomplete and must not replace the document.
        const bool ok = SafeSaveFile(path, [&](QIODevice& d) {
            testsupport::FailAfterDevice failing(d, limit);
            return failing.write(content) == content.size();
        });
        QVERIFY(!ok);
        QCOMPARE(ReadFile(path), QByteArray("old document"));
        QCOMPARE(ReadFile(path + ".bak"), QByteArray("old backup"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"doc.mt2", "doc.mt2.bak"}));
    }

    void WriterExceptionIsAFailure()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        QVERIFY(WriteFile(path, "old"));
        // The exception must be caught inside the save and turned into a false result. The
        // explicit bool return type is needed because the body has no return statement, and a
        // lambda deduced as void would not convert to the writer type.
        QVERIFY(!SafeSaveFile(path, [](QIODevice&) -> bool { throw std::runtime_error("boom"); }));
        QCOMPARE(ReadFile(path), QByteArray("old"));
        QVERIFY(!QFile::exists(path + ".bak"));
    }

    void PermissionsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("private.mt2");
        QVERIFY(WriteFile(path, "old"));
        // For a file owned by the current user, Qt on Unix reports the rights under both the Owner
        // and the User flags, so both sets are needed for the later equality check. Group and
        // other rights are left out, so a replacement file created with wider default rights would
        // be noticed.
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
        QVERIFY(QFile::setPermissions(path, mode));
        QVERIFY(SafeSaveFile(path, Writes("new")));
        QCOMPARE(QFile::permissions(path), mode);
    }

    void SymlinkSavesItsTarget()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("real.mt2");
        const QString link = dir.filePath("link.mt2");
        QVERIFY(WriteFile(target, "old"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(SafeSaveFile(link, Writes("new")));
        // Renaming a new file onto the link's own path would turn the link into a plain file and
        // leave the target old. The save has to resolve the link first, which is also why the
        // backup is expected beside the target.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadFile(target), QByteArray("new"));
        QCOMPARE(ReadFile(target + ".bak"), QByteArray("old"));
    }

    void UnwritableFolderRewritesInPlaceAfterBackup_data()
    {
        QTest::addColumn<bool>("hadBackup");
        QTest::newRow("old backup rewritten") << true;
        QTest::newRow("no backup can be made") << false;
    }
    void UnwritableFolderRewritesInPlaceAfterBackup()
    {
        QFETCH(bool, hadBackup);
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        // The old text is 33 bytes and the new one 3. A rewrite in place that forgot to cut the
        // file would leave "new" followed by the remaining 30 old bytes.
        QVERIFY(WriteFile(path, "old document, longer than the new"));
        if (hadBackup)
            QVERIFY(WriteFile(path + ".bak", "old backup"));
        // Stays alive to the end of the test, because the folder and the copies in it are read
        // after the save.
        RecoveryScope recovery;
        TInjectedFileSystem fs;
        // Blocks the creation of files in the folder, while files that already exist there can
        // still be rewritten. That closes the usual way through a new file and a rename.
        fs.NoNewFilesIn << dir.path();
        // The scope is declared after fs and so is destroyed before it; the saves do not get to
        // use an injected file system that is already gone.
        TSaveFileSystemScope scope(fs);
        const TSaveOutcome outcome = SafeSave(path, Writes("new"));
        QVERIFY(outcome.Saved());
        QCOMPARE(ReadFile(path), QByteArray("new"));
        // An existing ".bak" can be overwritten without creating a file, so it takes the old
        // document and no recovery copy is needed.
        if (hadBackup) {
            QCOMPARE(ReadFile(path + ".bak"), QByteArray("old document, longer than the new"));
            QVERIFY(outcome.KeptCopy.isEmpty());
            QVERIFY(recovery.Copies().isEmpty());
        } else {
            // No ".bak" can be made beside it: the previous content is kept in the cache folder.
            QVERIFY(!QFile::exists(path + ".bak"));
            QCOMPARE(recovery.Copies().size(), 1);
            QCOMPARE(outcome.KeptCopy, recovery.Folder() + "/" + recovery.Copies().at(0));
            QCOMPARE(ReadFile(outcome.KeptCopy), QByteArray("old document, longer than the new"));
            // The kept copy does not count as a renewed ".bak": the save succeeded, but the caller
            // is still told that the normal backup is not up to date.
            QVERIFY(outcome.BackupStale);
        }
        // The returned hash must match the file on the in-place route too, since callers hand this
        // stamp to a later save to detect foreign changes.
        QCOMPARE(outcome.Written.Hash, StampOfFile(path).Hash);
        // A writer that fails leaves the file as it was.
        QVERIFY(!SafeSaveFile(path, [](QIODevice& d) { d.write("partial"); return false; }));
        // The writer delivered some bytes before it returned false. Even without a temporary file
        // beside the document, "partial" must not remain in it.
        QCOMPARE(ReadFile(path), QByteArray("new"));
    }

    void UnwritableFolderWithoutTheFileFails()
    {
        QTemporaryDir dir;
        TInjectedFileSystem fs;
        fs.NoNewFilesIn << dir.path();
        TSaveFileSystemScope scope(fs);
        // With no document to rewrite and no new file allowed, neither route is open. The save
        // must report failure and leave the folder empty.
        QVERIFY(!SafeSaveFile(dir.filePath("doc.mt2"), Writes("new")));
        QVERIFY(Entries(dir).isEmpty());
    }

    void WithoutHardLinksTheBackupIsACopy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        QVERIFY(WriteFile(path, "one"));
        QVERIFY(WriteFile(path + ".bak", "zero"));
        TInjectedFileSystem fs;
        // Without hard links the old file cannot be given a second name, so its content has to be
        // copied to reach the ".bak", and "zero" must still be replaced by "one".
        fs.NoLinks = true;
        TSaveFileSystemScope scope(fs);
        QVERIFY(SafeSaveFile(path, Writes("two")));
        QCOMPARE(ReadFile(path), QByteArray("two"));
        QCOMPARE(ReadFile(path + ".bak"), QByteArray("one"));
        QCOMPARE(Entries(dir), (QStringList{"doc.mt2", "doc.mt2.bak"}));
    }

    // The final rename fails: the document and the old backup are as they were, nothing is left.
    void FailedFinalRenameKeepsDocumentAndBackup_data()
    {
        QTest::addColumn<bool>("noLinks");
        QTest::newRow("hard links") << false;
        QTest::newRow("no hard links") << true;
    }
    void FailedFinalRenameKeepsDocumentAndBackup()
    {
        QFETCH(bool, noLinks);
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        QVERIFY(WriteFile(path, "old document"));
        QVERIFY(WriteFile(path + ".bak", "old backup"));
        TInjectedFileSystem fs;
        fs.NoLinks = noLinks;
        // Takes the full path of the rename's target, so renames onto the ".bak" are not affected.
        // As the old backup must survive this failure, a save may not give it up for good before
        // the document's own rename has gone through.
        fs.FailRenameTo = path;
        TSaveFileSystemScope scope(fs);
        QVERIFY(!SafeSaveFile(path, Writes("new")));
        QCOMPARE(ReadFile(path), QByteArray("old document"));
        QCOMPARE(ReadFile(path + ".bak"), QByteArray("old backup"));
        QCOMPARE(Entries(dir), (QStringList{"doc.mt2", "doc.mt2.bak"}));
    }

    // A save killed after any number of file-system calls: the name holds the old or the new
    // document, the backup the old backup or the old document; the next save cleans up.
    void KilledSaveLeavesADocumentAndTheNextSaveCleansUp_data()
    {
        QTest::addColumn<bool>("noLinks");
        QTest::addColumn<int>("killAfter");
        // Two link modes times seven kill points give 14 rows. The count starts at 0, which covers
        // a save that is stopped before it has done anything.
        for (bool noLinks : {false, true})
            for (int k = 0; k <= 6; ++k)
                QTest::addRow("%s, kill after %d calls", noLinks ? "no hard links" : "hard links", k) << noLinks << k;
    }
    void KilledSaveLeavesADocumentAndTheNextSaveCleansUp()
    {
        QFETCH(bool, noLinks);
        QFETCH(int, killAfter);
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        QVERIFY(WriteFile(path, "old document"));
        QVERIFY(WriteFile(path + ".bak", "old backup"));
        // Looks like a temporary file, but belongs to a document with another name. The clean-up
        // in the next save has to leave it alone.
        QVERIFY(WriteFile(dir.filePath(".other.mt2.abcdef"), "not ours"));
        {
            // The inner block ends the injected file system together with the kill. The result of
            // the save is ignored, since a killed process would not report one.
            TInjectedFileSystem fs;
            fs.NoLinks = noLinks;
            fs.KillAfter = killAfter;
            TSaveFileSystemScope scope(fs);
            SafeSaveFile(path, Writes("new document"));
        }
        const QByteArray doc = ReadFile(path);
        QVERIFY2(doc == "old document" || doc == "new document", doc.constData());
        const QByteArray bak = ReadFile(path + ".bak");
        // A backup holding "old document" is accepted only when the document is already the new
        // one. Otherwise both names would hold the same version and the old backup would be lost
        // with nothing gained.
        QVERIFY2(bak == "old backup" || (bak == "old document" && doc == "new document"), bak.constData());

        TInjectedFileSystem fs;
        fs.NoLinks = noLinks;
        TSaveFileSystemScope scope(fs);
        QVERIFY(SafeSaveFile(path, Writes("third")));
        QCOMPARE(ReadFile(path), QByteArray("third"));
        // Whatever version survived the kill is the one the next save replaces, so it must be the
        // one that becomes the backup: "old document" or "new document", depending on the kill
        // point.
        QCOMPARE(ReadFile(path + ".bak"), doc);
        QCOMPARE(Entries(dir), (QStringList{".other.mt2.abcdef", "doc.mt2", "doc.mt2.bak"}));
    }

    // No new file beside the document and a full disk: whatever fails, the document stays whole,
    // and it is rewritten only once a checked copy of it exists.
    void InPlaceOnAFullDisk_data()
    {
        QTest::addColumn<QByteArray>("oldBackup");
        QTest::addColumn<QByteArray>("newContent");
        QTest::addColumn<bool>("recoveryHasRoom");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QByteArray>("backupAfter");   // empty: not checked (it may be torn)
        // The ".bak" is big enough for the old document, the new one fits in the old's room.
        QTest::newRow("shrinks") << QByteArray(64, 'b') << QByteArray("new") << false << true << QByteArray("old document");
        // The ".bak" cannot take the old document: the cache copy holds it, the document grows: undone.
        QTest::newRow("grows, copy in the cache") << QByteArray("b") << QByteArray(100, 'n') << true << false << QByteArray();
        // No copy anywhere: the document is never touched.
        QTest::newRow("grows, no copy can be made") << QByteArray("b") << QByteArray(100, 'n') << false << false << QByteArray();
        // The 3 new bytes would fit into the 12 of the old document, yet the save is refused: a
        // one-byte ".bak" cannot take the 12 bytes on a full disk, and the recovery folder accepts
        // no new file.
        QTest::newRow("fits, no copy can be made") << QByteArray("b") << QByteArray("new") << false << false << QByteArray();
    }
    void InPlaceOnAFullDisk()
    {
        QFETCH(QByteArray, oldBackup);
        QFETCH(QByteArray, newContent);
        QFETCH(bool, recoveryHasRoom);
        QFETCH(bool, saved);
        QFETCH(QByteArray, backupAfter);
        QTemporaryDir dir;
        RecoveryScope recovery;
        const QString path = dir.filePath("doc.mt2");
        QVERIFY(WriteFile(path, "old document"));
        QVERIFY(WriteFile(path + ".bak", oldBackup));
        TInjectedFileSystem fs;
        fs.NoNewFilesIn << dir.path();
        fs.FullDiskUnder = dir.path();
        if (!recoveryHasRoom)
            fs.NoNewFilesIn << recovery.Folder();
        // Declared outside the block so that the checks below run after the injected file system
        // has been taken out of use.
        TSaveOutcome outcome;
        {
            TSaveFileSystemScope scope(fs);
            outcome = SafeSave(path, Writes(newContent));
        }
        QCOMPARE(outcome.Saved(), saved);
        QCOMPARE(ReadFile(path), saved ? newContent : QByteArray("old document"));
        if (!backupAfter.isEmpty())
            QCOMPARE(ReadFile(path + ".bak"), backupAfter);
        // Comparing contents cannot tell an untouched document from one that was overwritten and
        // then restored. The list of overwritten names can, and without a copy to restore from,
        // the document must not appear in it.
        if (!saved && !recoveryHasRoom)
            QVERIFY2(!fs.Overwritten.contains("doc.mt2"), qPrintable(fs.Overwritten.join(',')));
        // The document is whole again, so no recovery copy is kept and none is named.
        QVERIFY(outcome.KeptCopy.isEmpty());
        QVERIFY(recovery.Copies().isEmpty());
        QCOMPARE(Entries(dir), (QStringList{"doc.mt2", "doc.mt2.bak"}));
    }

    // A save rewriting in place killed after any number of file-system calls: the document is
    // whole, old or new, or a whole copy of the old one is in the ".bak" or the cache folder.
    void KilledInPlaceSaveLeavesAWholeCopy_data()
    {
        QTest::addColumn<bool>("hadBackup");
        QTest::addColumn<bool>("cacheWritable");
        QTest::addColumn<int>("killAfter");
        // Two backup states, two cache states and five kill points make 20 rows, among them the
        // ones where no copy can be made anywhere.
        for (bool hadBackup : {true, false})
            for (bool cache : {true, false})
                for (int k = 0; k <= 4; ++k)
                    QTest::addRow("%s, %s, kill after %d calls", hadBackup ? "backup" : "no backup",
                                  cache ? "cache" : "no cache", k)
                        << hadBackup << cache << k;
    }
    void KilledInPlaceSaveLeavesAWholeCopy()
    {
        QFETCH(bool, hadBackup);
        QFETCH(bool, cacheWritable);
        QFETCH(int, killAfter);
        QTemporaryDir dir;
        RecoveryScope recovery;
        const QString path = dir.filePath("doc.mt2");
        const QByteArray old = "the old document, whole";
        // The new text is 41 bytes and the old one 23, so a rewrite that is cut off part way gives
        // content equal to neither. The 28-byte backup has room for the old document.
        const QByteArray fresh = "the new document, longer than the old one";
        QVERIFY(WriteFile(path, old));
        if (hadBackup)
            QVERIFY(WriteFile(path + ".bak", "old backup, with room enough"));
        TInjectedFileSystem fs;
        fs.NoNewFilesIn << dir.path();
        if (!cacheWritable)
            fs.NoNewFilesIn << recovery.Folder();
        fs.KillAfter = killAfter;
        {
            TSaveFileSystemScope scope(fs);
            SafeSave(path, Writes(fresh));
        }
        const QByteArray doc = ReadFile(path);
        // A whole document, old or new, is enough, and the copies matter only if it is torn.
        if (doc == old || doc == fresh)
            return;
        QStringList copies;
        for (const QString& name : recovery.Copies())
            copies << ReadFile(recovery.Folder() + "/" + name);
        // With neither a ".bak" nor a writable cache, the first operand reads "<missing>" and the
        // list is empty, so this fails. In those rows a torn document is not acceptable at any
        // kill point.
        QVERIFY2(ReadFile(path + ".bak") == old || copies.contains(old), doc.constData());
    }

    // FAT through FUSE refuses to set a mode (ENOSYS): the save goes on, and without hard links
    // the ".bak" is still a copy of the old file.
    void FileSystemWithoutModesStillSaves()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        QVERIFY(WriteFile(path, "one"));
        QVERIFY(WriteFile(path + ".bak", "zero"));
        TInjectedFileSystem fs;
        fs.NoModes = true;
        fs.NoLinks = true;
        TSaveFileSystemScope scope(fs);
        const TSaveOutcome outcome = SafeSave(path, Writes("two"));
        QVERIFY(outcome.Saved());
        // A refused mode must not be mistaken for a failed copy: the ".bak" did get "one", so it
        // may not be reported as stale.
        QVERIFY(!outcome.BackupStale);
        QCOMPARE(ReadFile(path), QByteArray("two"));
        QCOMPARE(ReadFile(path + ".bak"), QByteArray("one"));
        // A first save has no old file whose mode could be carried over, and must get through on
        // such a file system as well.
        QVERIFY(SafeSaveFile(dir.filePath("fresh.mt2"), Writes("new file")));
        QCOMPARE(Entries(dir), (QStringList{"doc.mt2", "doc.mt2.bak", "fresh.mt2"}));
    }

    // Saved, but the ".bak" could not be renewed: the outcome says so, and the ".bak" holds the
    // version before last.
    void BackupThatCannotBeRenewedIsReported_data()
    {
        QTest::addColumn<QString>("failCopyTo");
        QTest::addColumn<QString>("failRenameTo");
        QTest::newRow("no room for the held copy") << QStringLiteral(".old") << QString();
        QTest::newRow("held copy cannot become the backup") << QString() << QStringLiteral("doc.mt2.bak");
    }
    void BackupThatCannotBeRenewedIsReported()
    {
        QFETCH(QString, failCopyTo);
        QFETCH(QString, failRenameTo);
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        QVERIFY(WriteFile(path, "one"));
        QVERIFY(WriteFile(path + ".bak", "zero"));
        TInjectedFileSystem fs;
        // Forces the old file to be held as a copy, the step that the first row makes fail.
        fs.NoLinks = true;
        fs.FailCopyTo = failCopyTo;
        // The rename target is matched as a full path, so the row's bare name is completed here.
        // An empty name has to stay empty, because joining it with the folder would produce a path
        // and switch the failure on.
        fs.FailRenameTo = failRenameTo.isEmpty() ? QString() : dir.filePath(failRenameTo);
        TSaveFileSystemScope scope(fs);
        const TSaveOutcome outcome = SafeSave(path, Writes("two"));
        QVERIFY(outcome.Saved());
        QVERIFY(outcome.BackupStale);
        QCOMPARE(ReadFile(path), QByteArray("two"));
        QCOMPARE(ReadFile(path + ".bak"), QByteArray("zero"));
        QCOMPARE(Entries(dir), (QStringList{"doc.mt2", "doc.mt2.bak"}));
        // A save that renews it says nothing.
        fs.FailCopyTo.clear();
        // The scope still uses fs, so clearing its fields takes effect for the next save without
        // setting anything up again.
        fs.FailRenameTo.clear();
        QVERIFY(!SafeSave(path, Writes("three")).BackupStale);
    }

    // A save that knows the file as it read or wrote it asks before it overwrites another
    // program's version; declined, nothing is written.
    void FileChangedByAnotherProgramIsOverwrittenOnlyWhenConfirmed_data()
    {
        QTest::addColumn<QByteArray>("theirs");   // empty: the file has gone
        QTest::addColumn<bool>("touched");         // only its time changed
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answer");
        QTest::newRow("unchanged") << QByteArray() << false << false << false;
        QTest::newRow("same content, new time") << QByteArray() << true << false << false;
        // "their versi" and "our version" are both 11 bytes long, so the size alone does not
        // reveal this change.
        QTest::newRow("same size, other content, declined") << QByteArray("their versi") << false << true << false;
        QTest::newRow("longer, declined") << QByteArray("their longer version") << false << true << false;
        QTest::newRow("longer, confirmed") << QByteArray("their longer version") << false << true << true;
    }
    void FileChangedByAnotherProgramIsOverwrittenOnlyWhenConfirmed()
    {
        QFETCH(QByteArray, theirs);
        QFETCH(bool, touched);
        QFETCH(bool, asked);
        QFETCH(bool, answer);
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        QVERIFY(WriteFile(path, "older"));
        TSaveOptions options;
        const TSaveOutcome first = SafeSave(path, Writes("our version"), options);
        QVERIFY(first.Saved());
        QCOMPARE(first.Written.Size, qint64(11));
        QCOMPARE(first.Written.Hash, StampOfFile(path).Hash);
        // With an empty value the file stays as the first save wrote it, which is the case for the
        // first two rows.
        if (!theirs.isEmpty())
            QVERIFY(WriteFile(path, theirs));
        if (touched) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Moves the time a full minute ahead, so it differs even on a file system with coarse
            // time stamps. The content still matches the stamp, so a new time alone must not lead
            // to a question.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        }
        bool wasAsked = false;
        // The options hold a pointer into the first outcome, so that outcome has to stay alive
        // until the second save has returned.
        options.Expected = &first.Written;
        options.ConfirmOverwrite = [&] {
            wasAsked = true;
            return answer;
        };
        const TSaveOutcome second = SafeSave(path, Writes("ours again"), options);
        QCOMPARE(wasAsked, asked);
        const bool written = !asked || answer;
        QCOMPARE(second.Result, written ? TSaveResult::Saved : TSaveResult::Declined);
        QCOMPARE(ReadFile(path), written ? QByteArray("ours again") : theirs);
        // After a written save the backup is the version just replaced: "our version", or theirs
        // if the other program had written one. After a declined save it is still "older", put
        // there by the first save.
        QCOMPARE(ReadFile(path + ".bak"), written ? (theirs.isEmpty() ? QByteArray("our version") : theirs) : QByteArray("older"));
        // The new content was written before the answer came: declined, it is gone again.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"doc.mt2", "doc.mt2.bak"}));
    }

    // The stamp a save returns is that of the file it wrote, however the writer cut it up:
    // short records, a piece larger than the gathering buffer, and pieces across its edge.
    void WrittenStampMatchesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        QByteArray expected;
        // The expected bytes are collected while the writer runs, so the comparison relies on the
        // save calling it just once; a second call would append everything again.
        const TSaveOutcome out = SafeSave(path, [&](QIODevice& d) {
            for (int i = 0; i < 200000; ++i) {
                const QByteArray piece = QByteArray::number(i) + ',';
                expected += piece;
                if (d.write(piece) != piece.size())
                    return false;
            }
            // The numbered pieces come to 1,288,890 bytes, this block adds 3,145,728 and "end"
            // another 3, so the stamp must report a size of 4,434,621.
            const QByteArray large(3 << 20, 'x');
            expected += large;
            // The comma expression appends "end" to the expected bytes and then yields true. It is
            // reached only if both writes took their full count.
            return d.write(large) == large.size() && d.write("end", 3) == 3 && (expected += "end", true);
        });
        QVERIFY(out.Saved());
        QCOMPARE(ReadFile(path), expected);
        QCOMPARE(out.Written.Size, qint64(expected.size()));
        QCOMPARE(out.Written.Hash, StampOfFile(path).Hash);
    }

    void FileChangedToSameSizeIsSeen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        QVERIFY(WriteFile(path, "abc"));
        const TFileStamp stamp = StampOfFile(path);
        QVERIFY(stamp.Known());
        QVERIFY(!ChangedOnDisk(stamp));
        // Must be read before the rewrite, so that the old time can be put back on the changed
        // file.
        const QDateTime time = QFileInfo(path).lastModified();
        QVERIFY(WriteFile(path, "abd"));
        {
            QFile f(path);
            // ReadWrite keeps the content, whereas WriteOnly alone would truncate the file. With
            // size and time both restored, only the last letter differs, and the check has to look
            // at the content to see it.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));   // as a coarse clock would
        }
        QVERIFY(ChangedOnDisk(stamp));
        QVERIFY(QFile::remove(path));
        QVERIFY(!ChangedOnDisk(stamp));   // gone: nothing to lose
    }

    void MissingFolderFails()
    {
        QTemporaryDir dir;
        // Missing parent folders are not created on the way; the save simply reports failure.
        QVERIFY(!SafeSaveFile(dir.filePath("no/such/folder/doc.mt2"), Writes("x")));
    }
};

// The tests need no windows, so the main function without a GUI is enough. The class uses Q_OBJECT
// inside a .cpp file, which is why the generated moc code is included after it.
QTEST_GUILESS_MAIN(TestSafeSave)
#include "test_safesave.moc"
