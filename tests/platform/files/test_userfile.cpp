// Reading a file the user named: only a regular file (or a link to one), and never more than
// the reader's limit; a refusal leaves nothing behind in the answer.
#include "platform/files/UserFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include "TestSupport.h"

using testsupport::WriteBytes;

class TestUserFile : public QObject {
    Q_OBJECT
private slots:
    // The kinds file and link write data.txt with size bytes, folder makes a folder of that name,
    // and missing creates nothing; size matters to the first two alone, so the others carry 0.
    void ReadsARegularFileWithinItsLimit_data()
    {
        QTest::addColumn<QString>("kind");       // what the path names
        QTest::addColumn<int>("size");           // bytes in the file behind it
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("read");
        QTest::newRow("within the limit") << "file" << 10 << qint64(11) << true;
        QTest::newRow("at the limit") << "file" << 10 << qint64(10) << true;
        QTest::newRow("one byte over") << "file" << 11 << qint64(10) << false;
        QTest::newRow("empty") << "file" << 0 << qint64(10) << true;
        QTest::newRow("over a block, within") << "file" << 200000 << qint64(200000) << true;
        QTest::newRow("over a block, over") << "file" << 200001 << qint64(200000) << false;
        QTest::newRow("link to a file") << "link" << 10 << qint64(10) << true;
        QTest::newRow("link to a file over the limit") << "link" << 11 << qint64(10) << false;
        QTest::newRow("folder") << "folder" << 0 << qint64(10) << false;
        QTest::newRow("missing") << "missing" << 0 << qint64(10) << false;
    }
    void ReadsARegularFileWithinItsLimit()
    {
        QFETCH(QString, kind);
        QFETCH(int, size);
        QFETCH(qint64, limit);
        QFETCH(bool, read);
        QTemporaryDir dir;
        QByteArray content(size, '\0');
        // The letters run in cycles of 26, so swapped or repeated blocks show up in the
        // comparison: a shift of 4096 bytes moves the letters by 14.
        for (int i = 0; i < size; ++i)
            content[i] = char('a' + i % 26);
        const QString file = dir.filePath(QStringLiteral("data.txt"));
        QString path = file;
        if (kind == QLatin1String("file") || kind == QLatin1String("link"))
            WriteBytes(file, content);
        if (kind == QLatin1String("link")) {
            path = dir.filePath(QStringLiteral("link.txt"));
            QVERIFY(QFile::link(file, path));
        } else if (kind == QLatin1String("folder")) {
            // path still equals file here, so it names this folder; for the kind missing it names
            // nothing at all.
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data.txt")));
        }

        // The old content makes a refusal that leaves the answer untouched fail the comparison
        // below, and an empty file has to clear it as well.
        QByteArray out("left from before");
        QCOMPARE(ReadUserFile(path, limit, out), read);
        QCOMPARE(out, read ? content : QByteArray());
        QFile f;
        // OpenUserFile takes no limit, so the rows over the limit still open here although
        // ReadUserFile refused them.
        QCOMPARE(OpenUserFile(f, path), kind == QLatin1String("file") || kind == QLatin1String("link"));
    }
};

QTEST_MAIN(TestUserFile)
#include "test_userfile.moc"
