/*
 * Runs SafeSaveFile in real temporary folders and checks what is left on disk: the document, its
 * .bak and no stray files. A writer callback puts the new content on a device, and a false result
 * or an exception from it must leave the document as it was. The file operations go through a
 * TSaveFileSystem, and TInjectedFileSystem overrides them to refuse chosen steps. A
 * TSaveFileSystemScope puts such an object to use for its own lifetime, so the object is declared
 * before the scope and destroyed after it.
 */
#include "document/SafeSave.h"

#include "TestDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

namespace {

// WriteOnly empties an existing file first, so the file then holds just these bytes.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // The marker tells a missing file from an empty one, and cases compare with it to show that no
    // file is there.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

std::function<bool(QIODevice&)> Writes(const QByteArray& bytes)
{
    // The bytes are captured by value, so the function stays valid after the argument is gone. A
    // short write counts as failure.
    return [bytes](QIODevice& d) { return d.write(bytes) == bytes.size(); };
}

QStringList Entries(const QTemporaryDir& dir)
{
    // Hidden is needed to see names that begin with a dot, such as a leftover temporary file.
    // Sorting by name gives the lists a fixed order to compare.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The real file system with the errors of others injected: no hard links (FAT, exFAT refuse
// link()), no new file in the folder (one the user cannot write), a rename onto one name that
// fails, and a kill after a number of calls, from which on nothing reaches the disk any more.
class TInjectedFileSystem : public TSaveFileSystem {
public:
    // Refuses Link alone; Copy still works, so a backup can be made that way.
    bool NoLinks = false;
    // Adding, renaming or removing a name needs write access to the folder, so those calls fail.
    // Writing into a file already there needs access to that file alone and goes through.
    bool NoNewFiles = false;
    // Compared with the whole target path. Left empty, it stops no rename onto a real file.
    QString FailRenameTo;
    // Negative means no kill; 0 refuses the very first call.
    int KillAfter = -1;
    // Stays 0 while KillAfter is negative, as the test in Live() then ends before the count.
    int Calls = 0;

    // Live() stands first in these overrides, so a call is counted even when another flag refuses
    // it.
    bool CreateTemp(QTemporaryFile& file) override { return Live() && !NoNewFiles && TSaveFileSystem::CreateTemp(file); }
    bool Link(const QString& from, const QString& to) override
    {
        return Live() && !NoLinks && !NoNewFiles && TSaveFileSystem::Link(from, to);
    }
    bool Rename(const QString& from, const QString& to) override
    {
        return Live() && to != FailRenameTo && !NoNewFiles && TSaveFileSystem::Rename(from, to);
    }
    bool Remove(const QString& path) override { return Live() && !NoNewFiles && TSaveFileSystem::Remove(path); }
    bool Copy(const QString& from, const QString& to) override
    {
        // Without new files a copy may replace the content of an existing file but not create one.
        // This is what lets an old .bak be renewed.
        return Live() && (!NoNewFiles || QFile::exists(to)) && TSaveFileSystem::Copy(from, to);
    }
    bool Overwrite(const QString& path, const QByteArray& bytes) override
    {
        // NoNewFiles does not matter here: this is the way left for rewriting a document in place.
        return Live() && TSaveFileSystem::Overwrite(path, bytes);
    }

private:
    // With KillAfter 2 the counts 0 and 1 pass and the third call fails. The count goes on rising,
    // so later calls fail as well.
    bool Live() { return KillAfter < 0 || Calls++ < KillAfter; }
};

} // namespace

class TestSafeSave : public QObject {
    Q_OBJECT
private slots:
    void NewFileHasNoBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("new.mt2");
        QVERIFY(SafeSaveFile(path, Writes("first")));
        QCOMPARE(ReadFile(path), QByteArray("first"));
        // There was no earlier document, so there is nothing to back up.
        QVERIFY(!QFile::exists(path + ".bak"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new.mt2"});
    }

    void SavingTwiceKeepsThePreviousAsBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        QVERIFY(WriteFile(path + ".bak", "ancient"));
        QVERIFY(SafeSaveFile(path, Writes("one")));
        QVERIFY(SafeSaveFile(path, Writes("two")));
        QCOMPARE(ReadFile(path), QByteArray("two"));
        // The backup is one step deep: "one" has taken the place of "ancient".
        QCOMPARE(ReadFile(path + ".bak"), QByteArray("one"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"doc.mt2", "doc.mt2.bak"}));
    }

    void FailedWriteLeavesOldFileAndBackup_data()
    {
        // How many of the 10000 bytes the device takes. At 9999 just the last one is lacking, and
        // that too must fail the save.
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
        const bool ok = SafeSaveFile(path, [&](QIODevice& d) {
            // The wrapper sits between the writer and the real device, so the failure comes in the
            // middle of the content, as on a full disk.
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
        // The exception must not leave SafeSaveFile; it comes back as false. No .bak appears
        // either, so the backup is not made for a save whose writer fails.
        QVERIFY(!SafeSaveFile(path, [](QIODevice&) -> bool { throw std::runtime_error("boom"); }));
        QCOMPARE(ReadFile(path), QByteArray("old"));
        QVERIFY(!QFile::exists(path + ".bak"));
    }

    void PermissionsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("private.mt2");
        QVERIFY(WriteFile(path, "old"));
        // permissions() reports the rights of the running user beside those of the owner, so both
        // pairs are set for the comparison to hold.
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
        // Renaming a new file onto the link would replace the link itself; the save has to follow
        // it and work beside the target, where the .bak goes too.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadFile(target), QByteArray("new"));
        QCOMPARE(ReadFile(target + ".bak"), QByteArray("old"));
    }

    void UnwritableFolderRewritesInPlaceAfterBackup_data()
    {
        QTest::addColumn<bool>("hadBackup");
        QTest::newRow("old backup rewritten") << true;
        // The save still succeeds here: lacking a place for a backup does not stop the rewrite.
        QTest::newRow("no backup can be made") << false;
    }
    void UnwritableFolderRewritesInPlaceAfterBackup()
    {
        QFETCH(bool, hadBackup);
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        // 33 characters against 3, so a rewrite that did not shorten the file would leave a tail
        // of the old text.
        QVERIFY(WriteFile(path, "old document, longer than the new"));
        if (hadBackup)
            QVERIFY(WriteFile(path + ".bak", "old backup"));
        TInjectedFileSystem fs;
        fs.NoNewFiles = true;
        TSaveFileSystemScope scope(fs);
        QVERIFY(SafeSaveFile(path, Writes("new")));
        QCOMPARE(ReadFile(path), QByteArray("new"));
        QCOMPARE(ReadFile(path + ".bak"), hadBackup ? QByteArray("old document, longer than the new") : QByteArray("<missing>"));
        // A writer that fails leaves the file as it was.
        QVERIFY(!SafeSaveFile(path, [](QIODevice& d) { d.write("partial"); return false; }));
        // "partial" did reach the writer's device, but not the document, although the document is
        // rewritten in place here.
        QCOMPARE(ReadFile(path), QByteArray("new"));
    }

    void UnwritableFolderWithoutTheFileFails()
    {
        QTemporaryDir dir;
        TInjectedFileSystem fs;
        fs.NoNewFiles = true;
        TSaveFileSystemScope scope(fs);
        // Rewriting in place needs an existing document; with neither that nor a new file
        // possible, the save reports failure.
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
        fs.NoLinks = true;
        TSaveFileSystemScope scope(fs);
        QVERIFY(SafeSaveFile(path, Writes("two")));
        QCOMPARE(ReadFile(path), QByteArray("two"));
        // "zero" is gone, so the copy replaces an older backup just as the linked one does.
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
        // Renames onto other names still pass, so the backup steps run for real and the old backup
        // has to outlast them.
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
        // Two ways of making the backup times seven kill points, 0 to 6, give 14 rows.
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
        // Has the shape of a temporary file, but of another document. The clean-up must go by the
        // document's name and not take all such files.
        QVERIFY(WriteFile(dir.filePath(".other.mt2.abcdef"), "not ours"));
        {
            TInjectedFileSystem fs;
            fs.NoLinks = noLinks;
            fs.KillAfter = killAfter;
            TSaveFileSystemScope scope(fs);
            // The result is not checked, as it depends on the kill point. The block ends the
            // scope, so the next save gets a file system that works.
            SafeSaveFile(path, Writes("new document"));
        }
        const QByteArray doc = ReadFile(path);
        QVERIFY2(doc == "old document" || doc == "new document", doc.constData());
        const QByteArray bak = ReadFile(path + ".bak");
        // The old document as backup is right only once the new one is in place. Otherwise both
        // names would hold the same text and the old backup would be lost.
        QVERIFY2(bak == "old backup" || (bak == "old document" && doc == "new document"), bak.constData());

        TInjectedFileSystem fs;
        fs.NoLinks = noLinks;
        TSaveFileSystemScope scope(fs);
        QVERIFY(SafeSaveFile(path, Writes("third")));
        QCOMPARE(ReadFile(path), QByteArray("third"));
        // Whichever document outlived the kill is now the backup.
        QCOMPARE(ReadFile(path + ".bak"), doc);
        QCOMPARE(Entries(dir), (QStringList{".other.mt2.abcdef", "doc.mt2", "doc.mt2.bak"}));
    }

    void MissingFolderFails()
    {
        QTemporaryDir dir;
        // The folders on the way are not created.
        QVERIFY(!SafeSaveFile(dir.filePath("no/such/folder/doc.mt2"), Writes("x")));
    }
};

// No widgets here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestSafeSave)
#include "test_safesave.moc"
