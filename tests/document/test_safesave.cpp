#include "document/SafeSave.h"

#include "TestDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

std::function<bool(QIODevice&)> Writes(const QByteArray& bytes)
{
    return [bytes](QIODevice& d) { return d.write(bytes) == bytes.size(); };
}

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
        QCOMPARE(ReadFile(path + ".bak"), QByteArray("one"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"doc.mt2", "doc.mt2.bak"}));
    }

    void FailedWriteLeavesOldFileAndBackup_data()
    {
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
        QVERIFY(!SafeSaveFile(path, [](QIODevice&) -> bool { throw std::runtime_error("boom"); }));
        QCOMPARE(ReadFile(path), QByteArray("old"));
        QVERIFY(!QFile::exists(path + ".bak"));
    }

    void PermissionsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("private.mt2");
        QVERIFY(WriteFile(path, "old"));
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
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadFile(target), QByteArray("new"));
        QCOMPARE(ReadFile(target + ".bak"), QByteArray("old"));
    }

    void MissingFolderFails()
    {
        QTemporaryDir dir;
        QVERIFY(!SafeSaveFile(dir.filePath("no/such/folder/doc.mt2"), Writes("x")));
    }
};

QTEST_GUILESS_MAIN(TestSafeSave)
#include "test_safesave.moc"
