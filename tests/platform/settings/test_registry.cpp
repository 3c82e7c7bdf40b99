// The settings key in its INI file, and the file-type registration in the user's data folder.
#include "platform/settings/FileTypeRegistration.h"
#include "platform/settings/TRegistry.h"
#include "platform/ui/WindowPlacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

namespace {

// Each test of the settings key works on one INI file in a temporary folder: TRegistry's location
// is shared by the whole class, so init points it there before every test and every data row.
// Files are prepared and checked with plain QFile helpers, so a mistake in the code under test
// cannot hide itself by being used on both sides. The registration tests take their input from a
// Sources object and pass in a callback in place of the system's cache tools. Window and splitter
// placement is plain arithmetic on numbers given in tables.
QString WriteFile(const QString& path, const QByteArray& bytes)
{
    // QFile::open does not create folders, so the parents are made first; opening with WriteOnly
    // then drops what an existing file held.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A missing file and an empty one both give an empty array, so a comparison with expected
    // bytes fails for either.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Owns the folder that three of the paths in Files point into. The folder goes with the object, so
// a Sources has to outlive every RegisterFileTypes call that uses it.
struct Sources {
    QTemporaryDir Dir;
    TFileTypeSources Files;
    Sources()
    {
        Files.MimePackage = WriteFile(Dir.filePath("src/types.xml"), "<mime-info/>\n");
        // The placeholder is replaced by the quoted program, while %f has to survive unchanged for
        // the desktop to fill in.
        Files.DesktopTemplate = WriteFile(Dir.filePath("src/entry.desktop.in"), "[Desktop Entry]\nExec=@MT_EXEC@ %f\n");
        Files.Icon = WriteFile(Dir.filePath("src/icon.png"), "PNG");
        // Nothing creates this program; only its path is used. The blank in it makes the quoting
        // in the Exec line matter.
        Files.Program = "/opt/my notes/mirtanel2000";
    }
};

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    // Tests may move the location or leave a file behind. Setting the path and deleting the file
    // here lets each one start with an empty key, whatever ran before it.
    void init() { TRegistry::SetLocation(FDir.filePath("settings.conf")); QFile::remove(FDir.filePath("settings.conf")); }
    void cleanupTestCase() { TRegistry::SetLocation(QString()); }

    // One qint64 column serves all three parsers. In rows marked unreadable the value is only a
    // filler and is not compared.
    void TextForms_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("value");
        QTest::newRow("integer") << "int" << "-25" << true << qint64(-25);
        QTest::newRow("integer, blanks") << "int" << " 7 " << true << qint64(7);
        // 4294967295 is 2^32 - 1, all 32 bits set, which read as a signed int is -1. The next row
        // is one more and needs a 33rd bit, so it is refused instead of wrapping to 0.
        QTest::newRow("DWORD written unsigned") << "int" << "4294967295" << true << qint64(-1);
        QTest::newRow("integer too large") << "int" << "4294967296" << false << qint64(0);
        QTest::newRow("integer with fraction") << "int" << "2.5" << false << qint64(0);
        QTest::newRow("integer empty") << "int" << "" << false << qint64(0);
        QTest::newRow("bool 1") << "bool" << "1" << true << qint64(1);
        QTest::newRow("bool any other integer") << "bool" << "-3" << true << qint64(1);
        QTest::newRow("bool 0") << "bool" << "0" << true << qint64(0);
        QTest::newRow("bool Qt's form") << "bool" << "true" << true << qint64(1);
        QTest::newRow("bool text") << "bool" << "yes" << false << qint64(0);
        QTest::newRow("colour") << "float" << "1193046.0" << true << qint64(0x123456);
        // 0x80000005 is 2147483653, and less 2^32 that is -2147483643. The cast through qint32
        // gives the expected value this sign; widened directly to qint64 it would stay positive.
        QTest::newRow("system colour") << "float" << "-2147483643" << true << qint64(qint32(0x80000005));
        // Rounding down would give -1 here, and rounding to the nearest would too.
        QTest::newRow("colour truncated toward zero") << "float" << "-0.9" << true << qint64(0);
        // 4294967551 is 2^32 + 255, so dropping everything above the low 32 bits leaves 255.
        QTest::newRow("colour, low 32 bits") << "float" << "4294967551" << true << qint64(255);
        QTest::newRow("colour infinite") << "float" << "inf" << false << qint64(0);
        // The number is finite, so a check for infinity alone would let it through; converting it
        // to a 64-bit integer is undefined in C++.
        QTest::newRow("colour beyond 64 bits") << "float" << "1e300" << false << qint64(0);
        QTest::newRow("colour text") << "float" << "red" << false << qint64(0);
    }
    void TextForms()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(qint64, value);
        bool ok = false;
        qint64 got = 0;
        // Each parser writes through its own type, so each branch needs its own variable; the
        // result is then widened to qint64 for one common comparison.
        if (kind == "int") {
            int v = 0;
            ok = ParseRegistryInteger(text, v);
            got = v;
        } else if (kind == "bool") {
            bool v = false;
            ok = ParseRegistryBool(text, v);
            got = v;
        } else {
            TColor v = 0;
            ok = ParseRegistryFloat(text, v);
            got = v;
        }
        QCOMPARE(ok, readable);
        // What a parser leaves in its output after a failure is not part of what is tested.
        if (ok)
            QCOMPARE(got, value);
    }

    void WrittenValuesReadBack()
    {
        {
            TRegistry reg;
            // Comma, semicolon and quotes all have a meaning of their own in an INI file, so this
            // text comes back whole only if it is escaped on writing.
            reg.WriteString("Template Path", "/tmp/a, b; \"c\" @d");
            reg.WriteString("Recent File 9", "");
            reg.WriteInteger("Tree Indent", -7);
            reg.WriteBool("Show Lines", false);
            reg.WriteFloat("Tree Font Color", clWindow);
            // The writer is flushed and destroyed before a second object is made, so the values
            // below do not come from the first object's own state.
            QVERIFY(reg.Flush());
        }
        TRegistry reg;
        QVERIFY(reg.ValueExists("Recent File 9"));
        // An empty string that was stored is a value: the default "x" must not take its place.
        QCOMPARE(reg.ReadString("Recent File 9", "x"), QString());
        QCOMPARE(reg.ReadString("Template Path", {}), QStringLiteral("/tmp/a, b; \"c\" @d"));
        QCOMPARE(reg.ReadInteger("Tree Indent", 20), -7);
        QCOMPARE(reg.ReadBool("Show Lines", true), false);
        QCOMPARE(reg.ReadFloat("Tree Font Color", 0), clWindow);
        // This key was never written. It gives the default, yet it does not count as unreadable,
        // which the check of the list after these reads confirms.
        QVERIFY(!reg.ValueExists("Show Root"));
        QCOMPARE(reg.ReadBool("Show Root", true), true);
        QVERIFY(reg.Unreadable().isEmpty());
        // Bools go into the file as 0 and 1, colours as doubles.
        const QByteArray file = ReadFile(TRegistry::Location());
        // A blank in a key name is stored as %20.
        QVERIFY(file.contains("Show%20Lines=0"));
        QVERIFY(file.contains("Tree%20Font%20Color=-2147483643.0"));
    }

    // One value of the wrong type takes its default; the others are still read.
    void WrongTypeTakesTheDefault()
    {
        // The file is written by hand because the Write methods would not produce a word under an
        // integer key or a byte array under a colour key.
        WriteFile(TRegistry::Location(), "[General]\nTree%20Indent=deep\nShow%20Lines=0\n"
                                         "Recent%20File%201=a, b\nNote%20Font%20Color=@ByteArray(xyz)\n");
        TRegistry reg;
        QCOMPARE(reg.ReadInteger("Tree Indent", 20), 20);
        QCOMPARE(reg.ReadBool("Show Lines", true), false);
        // In Qt's INI format a bare comma separates list items; the text must still come back as
        // one string.
        QCOMPARE(reg.ReadString("Recent File 1", {}), QStringLiteral("a, b"));   // unquoted comma
        QCOMPARE(reg.ReadFloat("Note Font Color", 5), TColor(5));
        // Checked after the reads, as it names the keys whose stored value could not be used. The
        // two that were read properly are not in it.
        QCOMPARE(reg.Unreadable(), (QStringList{"Tree Indent", "Note Font Color"}));
    }

    void MissingFileReadsAsEmpty()
    {
        // Not even the folder exists, so reading must cope without the file and without creating a
        // path to it. The next init moves the location back.
        TRegistry::SetLocation(FDir.filePath("no/such/folder/settings.conf"));
        TRegistry reg;
        QVERIFY(!reg.ValueExists("Form Left"));
        QCOMPARE(reg.ReadInteger("Form Left", 10), 10);
        QVERIFY(!QFileInfo::exists(TRegistry::Location()));   // nothing written by reading
    }

    void UserLocationIsTheConfigFolder()
    {
        // An empty location selects the user's own settings file. Only its path is looked at here;
        // no key is opened on it.
        TRegistry::SetLocation(QString());
        QVERIFY2(TRegistry::Location().endsWith("/Dorvath/Mirtanel 2000.conf"), qPrintable(TRegistry::Location()));
        QVERIFY(TRegistry::Location().startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
    }

    // Besides the C++ escapes, two layers show in the expected text: a backslash before each
    // special character inside the quotes, then every backslash doubled for the desktop file. So $
    // ends up with two backslashes before it, and a backslash in the path becomes four.
    void DesktopExec_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/mt" << "\"/usr/bin/mt\"";
        QTest::newRow("blank") << "/opt/my notes/mt" << "\"/opt/my notes/mt\"";
        QTest::newRow("dollar and quote") << "/a$b\"c" << "\"/a\\\\$b\\\\\"c\"";
        QTest::newRow("backslash") << "/a\\b" << "\"/a\\\\\\\\b\"";
        // A single % would start a field code such as %f, so it is doubled.
        QTest::newRow("percent") << "/100%/mt" << "\"/100%%/mt\"";
        // A path with a line break has no form on one Exec line; the empty result stands for that.
        QTest::newRow("newline") << "/a\nb" << "";
    }
    void DesktopExec()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(DesktopExecProgram(program), exec);
    }

    // Files are written when missing or different, and the caches updated only then.
    void RegistrationWritesOnlyWhatDiffers()
    {
        Sources src;
        QTemporaryDir data;
        QStringList ran;
        // Records each call as tool name and arguments without running anything. The folder part
        // is dropped because the program may come with its full path, which differs between
        // machines.
        const TToolRunner runner = [&](const QString& program, const QStringList& args) {
            ran << QFileInfo(program).fileName() + " " + args.join(" ");
            return true;
        };
        TFileTypeResult r = RegisterFileTypes(src.Files, data.path(), runner);
        QVERIFY(r.Ok);
        QCOMPARE(r.Written.size(), 3);
        QCOMPARE(ReadFile(data.filePath("mime/packages/mirtanel2000.xml")), QByteArray("<mime-info/>\n"));
        QCOMPARE(ReadFile(data.filePath("applications/mirtanel2000.desktop")),
                 QByteArray("[Desktop Entry]\nExec=\"/opt/my notes/mirtanel2000\" %f\n"));
        QCOMPARE(ReadFile(data.filePath("icons/hicolor/64x64/apps/mirtanel2000.png")), QByteArray("PNG"));
        // The call is expected only where the tool is installed, so the test also passes on
        // machines without it.
        if (!QStandardPaths::findExecutable("update-mime-database").isEmpty())
            QVERIFY(ran.contains("update-mime-database " + data.filePath("mime")));

        // Cleared so that the check below sees only the calls of the second run, which finds all
        // three files equal to their sources.
        ran.clear();
        r = RegisterFileTypes(src.Files, data.path(), runner);
        QVERIFY(r.Ok);
        QVERIFY(r.Written.isEmpty());
        QVERIFY(ran.isEmpty());

        // A desktop entry naming another program is put right; the others stay.
        WriteFile(data.filePath("applications/mirtanel2000.desktop"), "[Desktop Entry]\nExec=/old/place %f\n");
        r = RegisterFileTypes(src.Files, data.path(), runner);
        QCOMPARE(r.Written, QStringList{data.filePath("applications/mirtanel2000.desktop")});
        // The MIME package was not rewritten, so its cache must be left alone although another
        // file changed.
        QVERIFY(!ran.contains("update-mime-database " + data.filePath("mime")));
    }

    // A data folder that cannot be written (a file in its place, or read-only) fails quietly.
    void RegistrationFailsQuietly()
    {
        Sources src;
        QTemporaryDir data;
        // No subfolder can be made below a regular file, whatever rights the test runs with, so
        // all three installs fail.
        const QString blocker = WriteFile(data.filePath("file"), "x");
        TFileTypeResult r = RegisterFileTypes(src.Files, blocker, [](const QString&, const QStringList&) { return true; });
        QVERIFY(!r.Ok);
        QCOMPARE(r.Failed.size(), 3);
        QVERIFY(r.Written.isEmpty());

        const QString readOnly = data.filePath("ro");
        QVERIFY(QDir().mkpath(readOnly));
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
        r = RegisterFileTypes(src.Files, readOnly, [](const QString&, const QStringList&) { return true; });
        // An account such as root ignores the permission bits and may succeed here; that is
        // accepted with a note.
        if (QFileInfo(readOnly).isWritable() && r.Ok)
            qInfo("running with rights over read-only folders; the blocked file stood for them");
        else
            QVERIFY(!r.Ok);
        // Removing anything inside a folder needs write permission on it, so this comes before the
        // temporary folder deletes itself.
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // A missing source is skipped; the others are still installed.
        src.Files.Icon = src.Dir.filePath("no-icon.png");
        QTemporaryDir other;
        r = RegisterFileTypes(src.Files, other.path(), [](const QString&, const QStringList&) { return true; });
        // Ok reports the whole set: one source missing makes it false even though two files were
        // written.
        QVERIFY(!r.Ok);
        QCOMPARE(r.Written.size(), 2);
    }

    void Placement_data()
    {
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("placed");
        const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
        // Two screens side by side; the primary on the left, its task bar at the bottom.
        QTest::newRow("on the primary") << QPoint(10, 10) << QSize(700, 500) << QRect(10, 10, 700, 500);
        QTest::newRow("on the second") << QPoint(1500, 100) << QSize(600, 400) << QRect(1500, 100, 600, 400);
        // Half of the 600 pixels are still on the screen, so the position is kept.
        QTest::newRow("half off the edge") << QPoint(-300, 50) << QSize(600, 400) << QRect(-300, 50, 600, 400);
        QTest::newRow("far left") << QPoint(-5000, 50) << QSize(600, 400) << QRect(10, 10, 600, 400);
        QTest::newRow("below every screen") << QPoint(100, 3000) << QSize(600, 400) << QRect(10, 10, 600, 400);
        // The lower 100 pixels would show, but the title bar would be out of reach, so the window
        // moves to the primary screen.
        QTest::newRow("title above the top") << QPoint(100, -400) << QSize(600, 500) << QRect(10, 10, 600, 500);
        QTest::newRow("too large") << QPoint(0, 0) << QSize(9000, 9000) << QRect(0, 0, 1280, 984);
        // Sizes below 200 by 150 are raised to that, zero and negative ones included.
        QTest::newRow("too small") << QPoint(20, 20) << QSize(0, -5) << QRect(20, 20, 200, 150);
        QTest::newRow("absurd position") << QPoint(2147480000, 2147480000) << QSize(600, 400) << QRect(10, 10, 600, 400);
        // Values at the ends of the integer range: no sum of them is ever made.
        QTest::newRow("widest") << QPoint(10, 10) << QSize(most, 500) << QRect(10, 10, 1280, 500);
        QTest::newRow("lowest height") << QPoint(10, 10) << QSize(700, least) << QRect(10, 10, 700, 150);
        // Moved windows start 10 pixels in, but only where they fit: a width of 1280 fills the
        // screen and forces x to 0, while a height of 150 leaves y at 10. In the "widest" row the
        // position is usable and stays at 10.
        QTest::newRow("all at the ends") << QPoint(least, most) << QSize(most, least) << QRect(0, 10, 1280, 150);
        QTest::newRow("all at the top") << QPoint(most, most) << QSize(most, most) << QRect(0, 0, 1280, 984);
    }
    void Placement()
    {
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        QFETCH(QRect, placed);
        const QRect primary(0, 0, 1280, 984);
        const QList<QRect> screens{primary, QRect(1280, 0, 1024, 768)};
        QCOMPARE(PlaceOnScreens(position, size, screens, primary), placed);
    }

    void SplitterSide_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("side");
        QTest::newRow("as stored") << 180 << 1000 << 180;
        // The other side keeps 150, so the most this one gets is 1000 - 150 = 850.
        QTest::newRow("the other side keeps its least") << 99999999 << 1000 << 850;
        QTest::newRow("just fits") << 850 << 1000 << 850;
        QTest::newRow("negative") << -40 << 1000 << 0;
        QTest::newRow("lowest int") << std::numeric_limits<int>::min() << 1000 << 0;
        // 120 - 150 is negative; the result stops at 0 instead of following it.
        QTest::newRow("a window smaller than the least") << 100 << 120 << 0;
    }
    void SplitterSide()
    {
        QFETCH(int, stored);
        QFETCH(int, total);
        QFETCH(int, side);
        QCOMPARE(SplitterSideWithin(stored, total, 150), side);
    }

private:
    QTemporaryDir FDir;
};

// Screens are passed in as rectangles, so no display and no GUI application are needed.
QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
