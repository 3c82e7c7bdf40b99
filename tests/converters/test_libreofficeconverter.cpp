// The converter that ships with the program: without LibreOffice it says so; with a stand-in
// soffice on the PATH its plumbing is checked (arguments, private profile, no shell, codes); with
// the real LibreOffice a note goes to .odt and .docx and back.
#include "app/ResourcePaths.h"
#include "platform/convert/TRtfConverter.h"
#include "platform/richedit/TRxRichEdit.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QtTest>
#include "TestSupport.h"

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Passed to each TRtfConverter, which gets the conversion code from this shared library.
QString ConverterLibrary() { return ConverterDir() + QStringLiteral("/libreoffice-converter.so"); }

// Logs its arguments, one a line, and writes what a conversion would.
const QByteArray FakeSoffice = R"(#!/bin/sh
printf '%s\n' "$@" > "$FAKE_SOFFICE_LOG"
[ -n "$FAKE_SOFFICE_FAIL" ] && exit 1
if [ -n "$FAKE_SOFFICE_SLEEP" ]; then sleep "$FAKE_SOFFICE_SLEEP"; echo done >> "$FAKE_SOFFICE_LOG"; fi
target= outdir= input=
while [ $# -gt 0 ]; do
  case "$1" in
    --convert-to) shift; target=$1 ;;
    --outdir) shift; outdir=$1 ;;
    -*) ;;
    *) input=$1 ;;
  esac
  shift
done
ext=${target%%:*}
base=$(basename "$input"); base=${base%.*}
if [ "$ext" = rtf ]; then
  printf '{\\rtf1\\ansi converted by fake}' > "$outdir/$base.rtf"
else
  { printf 'FAKE %s\n' "$ext"; cat "$input"; } > "$outdir/$base.$ext"
fi
)";

} // namespace

class TestLibreOfficeConverter : public QObject {
    Q_OBJECT
    QTemporaryDir Dir;
    // Read when the object is made, before a test can change PATH; cleanup puts this value back.
    QByteArray SavedPath = qgetenv("PATH");
    QString RealSoffice;

    QString Path(const QString& name) const { return Dir.filePath(name); }

    // The stand-in (or nothing) is found first on the PATH; the stand-in's own tools after it.
    void UsePath(const QString& dir, bool withTools = true)
    {
        // The script calls basename, cat and sleep, so it needs the system folders. Without tools
        // these are left out, and a soffice lying in them is not found through PATH either.
        qputenv("PATH", QFile::encodeName(dir) + (withTools ? ":/usr/bin:/bin" : ""));
    }

private slots:
    void initTestCase()
    {
        RealSoffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // A failure here stops the whole run, instead of each test failing on a missing library.
        QVERIFY2(QFileInfo(ConverterLibrary()).isFile(), qPrintable(ConverterLibrary()));
        QDir(Dir.path()).mkpath(QStringLiteral("empty"));
        QDir(Dir.path()).mkpath(QStringLiteral("fake"));
        WriteBytes(Path(QStringLiteral("fake/soffice")), FakeSoffice);
        // A newly written file has no execute permission, and without it the script could not be
        // started as a program.
        QFile::setPermissions(Path(QStringLiteral("fake/soffice")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("FAKE_SOFFICE_LOG", QFile::encodeName(Path(QStringLiteral("args.log"))));
    }
    // Runs after each test and each data row, failed ones too, so a test that returns early leaves
    // no failure or delay switched on for the next.
    void cleanup()
    {
        qputenv("PATH", SavedPath);
        qunsetenv("FAKE_SOFFICE_FAIL");
        qunsetenv("FAKE_SOFFICE_SLEEP");
    }

    void withoutLibreOfficeItSaysSo()
    {
        // This place is checked by its full path, because an empty PATH would not hide a soffice
        // installed there.
        if (QFileInfo::exists(QStringLiteral("/usr/lib/libreoffice/program/soffice")))
            QSKIP("LibreOffice is installed in its standard place, so it cannot be hidden from the converter");
        if (!RealSoffice.isEmpty())
            QSKIP("LibreOffice is installed, so it cannot be hidden from the converter");
        UsePath(Path(QStringLiteral("empty")), false);
        WriteBytes(Path(QStringLiteral("a.odt")), "PK\x03\x04");
        TRtfConverter c(0, ConverterLibrary());
        try {
            c.IsFormatCorrect(Path(QStringLiteral("a.odt")));
            QFAIL("no error raised");
        } catch (const ERtfConverter& e) {
            // The missing LibreOffice is reported as an exception with its own code, apart from
            // the -5 of an unknown format.
            QCOMPARE(e.ErrorCode, -20);
            QVERIFY2(e.Message().startsWith(QStringLiteral("LibreOffice is needed")), qPrintable(e.Message()));
        }
    }

    void formatsRecognised_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("className");
        // Four signature bytes and 26 zeros fill the 30 bytes of a zip entry's fixed header, so
        // the entry name starts at offset 30, as in a real archive.
        QByteArray odt("PK\x03\x04", 4);
        odt += QByteArray(26, '\0') + "mimetypeapplication/vnd.oasis.opendocument.text";
        QByteArray docx("PK\x03\x04", 4);
        docx += QByteArray(26, '\0') + "[Content_Types].xml word/document.xml";
        QTest::newRow("odt") << odt << "LibreOfficeOdt";
        QTest::newRow("docx") << docx << "LibreOfficeDocx";
        QTest::newRow("doc") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest") << "LibreOfficeDoc";
        // A UTF-8 byte order mark and two blanks stand before the doctype, so recognition has to
        // skip both.
        QTest::newRow("html") << QByteArray("\xEF\xBB\xBF  <!DOCTYPE html><html><body>x</body></html>") << "LibreOfficeHtml";
        // An empty class name marks a head that must not be recognised.
        QTest::newRow("plain text") << QByteArray("just words") << "";
        // A zip signature is not enough: this one names neither kind of document. The length 13 is
        // 4 signature bytes, a blank and the 8 letters of the name.
        QTest::newRow("other zip") << QByteArray("PK\x03\x04 some.txt", 13) << "";
    }
    void formatsRecognised()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, className);
        UsePath(Path(QStringLiteral("fake")));
        WriteBytes(Path(QStringLiteral("sniff.bin")), head);
        TRtfConverter c(0, ConverterLibrary());
        try {
            QCOMPARE(c.IsFormatCorrect(Path(QStringLiteral("sniff.bin"))), className);
        } catch (const ERtfConverter& e) {
            // For a row that names a class the exception alone is a failure, and its message is
            // shown.
            QVERIFY2(className.isEmpty(), qPrintable(e.Message()));
            QCOMPARE(e.ErrorCode, -5);
            QCOMPARE(e.Message(), QStringLiteral("The file is not a Word, OpenDocument or HTML document."));
        }
    }

    void importRunsSofficePrivately()
    {
        UsePath(Path(QStringLiteral("fake")));
        // The program's own name and a temporary folder with a blank: soffice must get neither raw.
        const QString savedName = QCoreApplication::applicationName();
        const QByteArray savedTmp = qgetenv("TMPDIR");
        const QString tmp = Path(QStringLiteral("tmp dir"));
        QVERIFY(QDir().mkpath(tmp));
        QCoreApplication::setApplicationName(QStringLiteral("Mirtanel 2000"));
        qputenv("TMPDIR", QFile::encodeName(tmp));
        // Runs on every way out, including the early return of a failed check. cleanup restores
        // PATH but knows nothing of the name and TMPDIR changed here.
        auto restore = qScopeGuard([&] {
            QCoreApplication::setApplicationName(savedName);
            // A null value means that TMPDIR was not set; writing it back would leave it set but
            // empty.
            if (savedTmp.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", savedTmp);
        });
        // An odd name: LibreOffice only ever sees a copy under a plain one.
        const QString odd = Path(QStringLiteral("-odd name;$(x).docx"));
        QByteArray docx("PK\x03\x04", 4);
        WriteBytes(odd, docx + QByteArray(26, '\0') + "word/document.xml");
        TRxRichEdit editor;
        {
            // The block destroys the converter before the log and its private folder are looked
            // at.
            TRtfConverter c(0, ConverterLibrary());
            QCOMPARE(c.ForeignToRtf(editor, odd, QString()), 0);
        }
        QCOMPARE(editor.toPlainText(), QStringLiteral("converted by fake"));
        // With one argument a line, blanks inside an argument stay visible: "rtf:Rich Text Format"
        // must be a single entry, which shows that it was not split.
        const QStringList args = QString::fromUtf8(ReadBytes(Path(QStringLiteral("args.log")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(args.contains(QStringLiteral("--headless")));
        QVERIFY(args.contains(QStringLiteral("rtf:Rich Text Format")));
        // Without a match value(0) gives an empty string, so the next check fails with the whole
        // argument list in its message.
        const QString profile = args.filter(QStringLiteral("-env:UserInstallation=file:///")).value(0);
        QVERIFY2(!profile.isEmpty(), qPrintable(args.join(QLatin1Char(' '))));
        QVERIFY2(!profile.contains(QLatin1Char(' ')), qPrintable(profile));
        // toLocalFile decodes the URL, so "tmp%20dir" becomes "tmp dir" again and can be compared
        // with the real folder. The part after it must have no blank, which "Mirtanel 2000" would
        // have brought in.
        const QString profileDir = QUrl(profile.mid(profile.indexOf(QLatin1Char('=')) + 1)).toLocalFile();
        QVERIFY2(profileDir.startsWith(tmp + QLatin1Char('/')), qPrintable(profileDir));
        QVERIFY2(!profileDir.mid(tmp.size()).contains(QLatin1Char(' ')), qPrintable(profileDir));
        QVERIFY(args.last().endsWith(QStringLiteral("/in/source.docx")));
        QVERIFY(!args.join(QLatin1Char(' ')).contains(QStringLiteral("odd name")));
        // The private folder is gone afterwards.
        const QString folder = QFileInfo(args.last()).absolutePath();
        QVERIFY(!QFileInfo::exists(folder));
    }

    void exportWritesTarget()
    {
        UsePath(Path(QStringLiteral("fake")));
        TRxRichEdit editor;
        editor.setPlainText(QStringLiteral("exported words"));
        const QString target = Path(QStringLiteral("out.odt"));
        {
            TRtfConverter c(0, ConverterLibrary());
            QCOMPARE(c.RtfToForeign(editor, target, QStringLiteral("LibreOfficeOdt")), 0);
            // An unknown class writes nothing.
            QCOMPARE(c.RtfToForeign(editor, Path(QStringLiteral("never.x")), QStringLiteral("Nope")), -5);
        }
        const QByteArray out = ReadBytes(target);
        QVERIFY(out.startsWith("FAKE odt\n{\\rtf1"));
        QVERIFY(out.contains("exported words"));
        QVERIFY(!QFile::exists(Path(QStringLiteral("never.x"))));
    }

    void failingSofficeGivesItsCode()
    {
        UsePath(Path(QStringLiteral("fake")));
        // The script now exits with 1 before it writes any output.
        qputenv("FAKE_SOFFICE_FAIL", "1");
        TRxRichEdit editor;
        editor.setPlainText(QStringLiteral("kept"));
        WriteBytes(Path(QStringLiteral("f.doc")), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
        TRtfConverter c(0, ConverterLibrary());
        // A failed import must leave the editor as it was, and the failed export below must leave
        // no target file; both give -21.
        QCOMPARE(c.ForeignToRtf(editor, Path(QStringLiteral("f.doc")), QString()), -21);
        QCOMPARE(editor.toPlainText(), QStringLiteral("kept"));
        QCOMPARE(c.RtfToForeign(editor, Path(QStringLiteral("f.docx")), QStringLiteral("LibreOfficeDocx")), -21);
        QVERIFY(!QFile::exists(Path(QStringLiteral("f.docx"))));
    }

    // While soffice works, the converter calls back with nothing to hand over, so the program
    // keeps its window painted; a pump that fails ends soffice (its whole process group).
    void pumpWhileSofficeWorks()
    {
        UsePath(Path(QStringLiteral("fake")));
        WriteBytes(Path(QStringLiteral("w.doc")), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
        TRxRichEdit editor;
        TRtfConverter c(0, ConverterLibrary());
        int pumps = 0;
        c.OnPump = [&pumps] { ++pumps; };
        // The delay makes the calls countable: at least three in 0.6 seconds means one about every
        // 200 ms or faster.
        qputenv("FAKE_SOFFICE_SLEEP", "0.6");
        QCOMPARE(c.ForeignToRtf(editor, Path(QStringLiteral("w.doc")), QString()), 0);
        QCOMPARE(editor.toPlainText(), QStringLiteral("converted by fake"));
        QVERIFY2(pumps >= 3, qPrintable(QString::number(pumps)));
        // Counted afresh, so the calls made during the import cannot hide an export that makes
        // none.
        pumps = 0;
        QCOMPARE(c.RtfToForeign(editor, Path(QStringLiteral("w.odt")), QStringLiteral("LibreOfficeOdt")), 0);
        QVERIFY(ReadBytes(Path(QStringLiteral("w.odt"))).startsWith("FAKE odt\n"));
        QVERIFY2(pumps >= 3, qPrintable(QString::number(pumps)));

        qputenv("FAKE_SOFFICE_SLEEP", "30");
        // The first two calls pass and the third throws, so soffice is already running when the
        // pump fails.
        c.OnPump = [&pumps] {
            if (++pumps > 2)
                throw std::runtime_error("window gone");
        };
        // Left at its earlier count, this would make the very first call throw.
        pumps = 0;
        editor.setPlainText(QStringLiteral("kept"));
        QElapsedTimer clock;
        clock.start();
        // The exception has to come through the converter with its type intact, not turned into a
        // return code.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, c.ForeignToRtf(editor, Path(QStringLiteral("w.doc")), QString()));
        QVERIFY2(clock.elapsed() < 15000, "soffice was waited for, not ended");  // it sleeps 30 s
        QCOMPARE(editor.toPlainText(), QStringLiteral("kept"));
        // The script adds "done" after its sleep, so a shell that outlived a killed sleep would
        // show here. The log was begun anew by this run, so earlier runs left no such line in it.
        QVERIFY(!ReadBytes(Path(QStringLiteral("args.log"))).contains("done"));
    }

    void realLibreOfficeRoundTrip_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("extension");
        QTest::newRow("odt") << "LibreOfficeOdt" << "odt";
        QTest::newRow("docx") << "LibreOfficeDocx" << "docx";
    }
    void realLibreOfficeRoundTrip()
    {
        if (RealSoffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: the real conversions are not tried");
        QFETCH(QString, className);
        QFETCH(QString, extension);
        TRxRichEdit editor;
        editor.setPlainText(QStringLiteral("First paragraph\nSecond paragraph"));
        const QString file = Path(QStringLiteral("round.") + extension);
        TRtfConverter c(0, ConverterLibrary());
        QCOMPARE(c.RtfToForeign(editor, file, className), 0);
        // A document made by the real program must be recognised as the class it was exported
        // with, not just the hand-made heads above.
        QCOMPARE(c.IsFormatCorrect(file), className);
        // A second, empty editor makes sure that the text compared below came from the file.
        TRxRichEdit back;
        QCOMPARE(c.ForeignToRtf(back, file, QString()), 0);
        // Comparing line by line leaves open what follows the second paragraph after the round
        // trip.
        QCOMPARE(back.LineText(0), QStringLiteral("First paragraph"));
        QCOMPARE(back.LineText(1), QStringLiteral("Second paragraph"));
    }
};

// Also creates the application object, which has to exist before the editors are made.
QTEST_MAIN(TestLibreOfficeConverter)
#include "test_libreofficeconverter.moc"
