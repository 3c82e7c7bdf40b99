// The converter host against the test converter libraries (every failure the host reports), and
// the converter lists read from INI files in a temporary folder.
#include "platform/convert/ConverterAbi.h"
#include "platform/convert/TRtfConverter.h"
#include "platform/convert/TRtfConverterList.h"
#include "platform/richedit/TRxRichEdit.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <dlfcn.h>
#include <optional>

namespace {

// The folder is a string literal defined by the build and joined at compile time. It has to be
// absolute, since loadFailures expects a relative name to be refused. The variants used here are
// full, minimal, norequired and initfails.
QString Lib(const char* variant)
{
    return QStringLiteral(MT_TEST_CONVERTER_DIR "/testconv-%1.so").arg(QLatin1String(variant));
}

// The test's own handle on a converter library, to read what the converter saw; it also keeps the
// library (and its counters) loaded between hosts.
struct TLibraryProbe {
    // dlopen gives one shared image per library in a process, so the counters read here are the
    // ones the host's calls change. Create the probe before the host: if the host held the only
    // handle, unloading would discard the counters.
    void* Handle;
    explicit TLibraryProbe(const char* variant) : Handle(dlopen(QFile::encodeName(Lib(variant)).constData(), RTLD_NOW)) {}
    ~TLibraryProbe() { if (Handle) dlclose(Handle); }
    // Needs a loaded library and the name of an exported int, since the address is dereferenced as
    // it comes. The result is a reference into the library and is valid only while the probe
    // lives.
    int& Int(const char* name) { return *static_cast<int*>(dlsym(Handle, name)); }
    QString Module() { return QString::fromUtf8(static_cast<const char*>(dlsym(Handle, "TestConverterModule"))); }
};

// Turns a converter error into its text so that tests can compare it. The placeholder for a normal
// return matches no expected message, so a missing error fails the comparison. Exceptions of
// unrelated types pass through to the test.
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EConverterError& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

const QByteArray SampleRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Converted text\\par Second line\\par}";

} // namespace

// The temporary folder lasts as long as the test object and is shared by all its tests, so file
// names must not clash, above all those of exports whose absence is checked. Each test keeps its
// host in a local scope, because a host left alive would make the next one fail.
class TestRtfConverter : public QObject {
    Q_OBJECT
    QTemporaryDir Dir;

    // QFile closes in its destructor on return, so the bytes are on disk before the caller passes
    // the path to a converter.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = Dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // A missing file gives the same empty array as an empty one, so tests that care about absence
    // use QFile::exists instead.
    QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void oneHostAtATime()
    {
        {
            TRtfConverter first(0, Lib("full"));
            QVERIFY(TRtfConverter::InstanceExists());
            // The refused second host must leave the first one's claim in place, which the next
            // check confirms; only the end of the first host's scope gives it up.
            QCOMPARE(MessageOf([] { TRtfConverter second(0, Lib("full")); }),
                     QStringLiteral("Program attempted to create multiple instances of the TRtfConverter class."));
            QVERIFY(TRtfConverter::InstanceExists());
        }
        QVERIFY(!TRtfConverter::InstanceExists());
        TRtfConverter again(0, Lib("full"));
        QVERIFY(TRtfConverter::InstanceExists());
    }

    // The rows fail at successive stages: opening the file, finding ForeignToRtf32, and
    // InitConverter32 answering 0. The relative name belongs to a library that does exist, so that
    // row tests the form of the path and not a missing file.
    void loadFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << Dir.filePath(QStringLiteral("nothing.so")) << "Unable to load library";
        QTest::newRow("not a library") << Write(QStringLiteral("fake.so"), "not an ELF file") << "Unable to load library";
        QTest::newRow("relative name") << QStringLiteral("testconv-full.so") << "Unable to load library";
        QTest::newRow("required entry missing") << Lib("norequired")
                                                << "Unable to initialize library (required entry points missing)";
        QTest::newRow("initialisation fails") << Lib("initfails") << "Unable to initialize library (initialization failed)";
    }
    void loadFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        // An object whose constructor throws normally gets no destructor call, so the constructor
        // itself has to give up the single-instance claim on every one of these paths.
        QCOMPARE(MessageOf([&] { TRtfConverter c(0, path); }), message);
        QVERIFY(!TRtfConverter::InstanceExists());
        // A good library loads right after.
        TRtfConverter good(0, Lib("full"));
        QVERIFY(TRtfConverter::InstanceExists());
    }

    void uninitialisedOnEveryUnload()
    {
        TLibraryProbe initFails("initfails");
        TLibraryProbe norequired("norequired");
        QVERIFY(initFails.Handle && norequired.Handle);
        // Compared as differences, because the counters belong to the library and other hosts may
        // already have raised them. The initialisation count of norequired is compared with plain
        // 0, since no host gets as far as that call.
        const int a = initFails.Int("TestConverterUninitCalls");
        const int b = norequired.Int("TestConverterUninitCalls");
        MessageOf([] { TRtfConverter c(0, Lib("initfails")); });
        MessageOf([] { TRtfConverter c(0, Lib("norequired")); });
        // Also after a failed initialisation, and after one that never ran.
        QCOMPARE(initFails.Int("TestConverterUninitCalls"), a + 1);
        QCOMPARE(norequired.Int("TestConverterUninitCalls"), b + 1);
        QCOMPARE(norequired.Int("TestConverterInitCalls"), 0);
    }

    void initialisedWithOwnerAndProgramPath()
    {
        TLibraryProbe probe("full");
        { TRtfConverter c(4242, Lib("full")); }
        // The probe keeps the library loaded after the host is gone, so the values recorded at
        // initialisation can still be read. The converter stores at most 1023 bytes of the path,
        // so a longer one would not compare equal.
        QCOMPARE(probe.Module(), QCoreApplication::applicationFilePath());
        QCOMPARE(*static_cast<uintptr_t*>(dlsym(probe.Handle, "TestConverterOwner")), uintptr_t(4242));
    }

    // Covers the three outcomes: a class name, an error whose text the converter supplies, and an
    // error code for which CchFetchLpszError answers 0, where the host falls back to its own
    // wording.
    void formatCheck()
    {
        TRtfConverter c(0, Lib("full"));
        QCOMPARE(c.IsFormatCorrect(Write(QStringLiteral("ok.tc"), "TESTCONV ok\n" + SampleRtf)), QStringLiteral("TestClass"));
        try {
            c.IsFormatCorrect(Write(QStringLiteral("other.txt"), "plain words"));
            QFAIL("no error raised");
        } catch (const ERtfConverter& e) {
            QCOMPARE(e.ErrorCode, -5);
            QCOMPARE(e.Message(), QStringLiteral("This is not a test converter file."));
        }
        try {
            // The converter has an error text, but none for this code.
            c.IsFormatCorrect(Write(QStringLiteral("notext.tc"), "TESTCONV notext\n"));
            QFAIL("no error raised");
        } catch (const ERtfConverter& e) {
            QCOMPARE(e.ErrorCode, -6);
            QCOMPARE(e.Message(), QStringLiteral("Format invalid"));
        }
    }

    // The minimal library has no CchFetchLpszError at all, so the same -5 that carried a text in
    // formatCheck now comes with the fallback wording.
    void formatCheckWithoutErrorText()
    {
        TRtfConverter c(0, Lib("minimal"));
        try {
            c.IsFormatCorrect(Write(QStringLiteral("other2.txt"), "plain words"));
            QFAIL("no error raised");
        } catch (const ERtfConverter& e) {
            QCOMPARE(e.ErrorCode, -5);
            QCOMPARE(e.Message(), QStringLiteral("Format invalid"));
        }
    }

    // The payload is 40903 bytes, and the converter hands over at most 1000 at a time, so there
    // are at least 41 deliveries. They cut the RTF at arbitrary places, even inside a control
    // word; the first and last lines show that the pieces are joined correctly. Import needs only
    // the required entry points, hence the minimal library.
    void importStreamsIntoEditor()
    {
        TRxRichEdit editor;
        // Longer than one chunk and than the transfer block.
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 3000; ++i)
            rtf += "Line " + QByteArray::number(i) + "\\par ";
        rtf += "}";
        TRtfConverter c(0, Lib("minimal"));
        QCOMPARE(c.ForeignToRtf(editor, Write(QStringLiteral("big.tc"), "TESTCONV ok\n" + rtf), QString()), 0);
        QVERIFY(c.ReachedEditor());
        QCOMPARE(editor.LineText(0), QStringLiteral("Line 0"));
        QCOMPARE(editor.LineText(2999), QStringLiteral("Line 2999"));
    }

    void importIntoSelection()
    {
        TRxRichEdit editor;
        editor.setPlainText(QStringLiteral("before after"));
        // Positions 7 to 11 are the word "after". With smSelection set, the import replaces just
        // that part and leaves "before " standing.
        editor.SetSelStart(7);
        editor.SetSelLength(5);
        editor.StreamMode |= smSelection;
        TRtfConverter c(0, Lib("full"));
        QCOMPARE(c.ForeignToRtf(editor, Write(QStringLiteral("sel.tc"), "TESTCONV ok\n{\\rtf1\\ansi middle}"), QString()), 0);
        QCOMPARE(editor.toPlainText(), QStringLiteral("before middle"));
    }

    // The RTF is 4703 bytes long and half of it, 2351, is delivered before the converter returns
    // -3. That is about 204 of the 400 rows, with no closing brace. The editor must show those
    // rows in place of the old text, although the call reports failure.
    void failedImportKeepsDeliveredPart()
    {
        TRxRichEdit editor;
        editor.setPlainText(QStringLiteral("old text"));
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 400; ++i)
            rtf += "Row " + QByteArray::number(i) + "\\par ";
        rtf += "}";
        TRtfConverter c(0, Lib("full"));
        QCOMPARE(c.ForeignToRtf(editor, Write(QStringLiteral("partial.tc"), "TESTCONV partial\n" + rtf), QString()), -3);
        QCOMPARE(editor.LineText(0), QStringLiteral("Row 0"));
        QVERIFY(editor.LineCount() > 10 && editor.LineCount() < 400);
    }

    // The converter returns before its first callback. In contrast to the partial import, the old
    // text may be replaced only once something has been delivered, and ReachedEditor tells the two
    // cases apart.
    void failedImportWithNothingDeliveredKeepsEditor()
    {
        TRxRichEdit editor;
        editor.setPlainText(QStringLiteral("old text"));
        TRtfConverter c(0, Lib("full"));
        QCOMPARE(c.ForeignToRtf(editor, Write(QStringLiteral("fail.tc"), "TESTCONV fail\n"), QString()), -3);
        QVERIFY(!c.ReachedEditor());
        QCOMPARE(editor.toPlainText(), QStringLiteral("old text"));
    }

    // The converter claims one byte more than the block's capacity. The callback has to answer -8
    // without reading the block, since a copy of that length would run past its end; the converter
    // returns this answer as its own result.
    void outputCallbackRefusesOverrun()
    {
        TRxRichEdit editor;
        editor.setPlainText(QStringLiteral("old text"));
        TRtfConverter c(0, Lib("full"));
        QCOMPARE(c.ForeignToRtf(editor, Write(QStringLiteral("overrun.tc"), "TESTCONV overrun\n"), QString()), -8);
        QCOMPARE(editor.toPlainText(), QStringLiteral("old text"));
    }

    // The converter writes down what it was given: the class name, the number of callback calls
    // and the answer to the first one. A first answer of 0 would mean that no text was offered.
    // The newline in the pattern keeps counts such as 10 from matching.
    void exportWritesRtf()
    {
        TRxRichEdit editor;
        editor.setPlainText(QStringLiteral("exported words"));
        const QString target = Dir.filePath(QStringLiteral("out.tc"));
        TRtfConverter c(0, Lib("full"));
        QCOMPARE(c.RtfToForeign(editor, target, QStringLiteral("SomeClass")), 0);
        const QByteArray out = Read(target);
        QVERIFY(out.startsWith("class=SomeClass\n"));
        QVERIFY(out.contains("{\\rtf1"));
        QVERIFY(out.contains("exported words"));
        QVERIFY(!out.contains("first=0\n"));
    }

    void exportOfSelectionAndOfEmptyEditor()
    {
        TRxRichEdit editor;
        editor.setPlainText(QStringLiteral("keep this part"));
        // Five characters in, four long: the word "this". The missing "keep" shows that the rest
        // of the text was not streamed.
        editor.SetSelStart(5);
        editor.SetSelLength(4);
        editor.StreamMode |= smSelection;
        const QString sel = Dir.filePath(QStringLiteral("sel.out"));
        TRtfConverter c(0, Lib("full"));
        QCOMPARE(c.RtfToForeign(editor, sel, QStringLiteral("C")), 0);
        QVERIFY(Read(sel).contains("this"));
        QVERIFY(!Read(sel).contains("keep"));

        // Empty: the stream is empty, so the first call of the input callback answers 0.
        TRxRichEdit empty;
        // An RTF document has at least its braces and header, so only plain text can produce a
        // stream of no bytes.
        empty.StreamFormat = sfPlainText;
        const QString none = Dir.filePath(QStringLiteral("empty.out"));
        QCOMPARE(c.RtfToForeign(empty, none, QStringLiteral("C")), 0);
        QCOMPARE(Read(none), QByteArray("class=C\ncalls=1\nfirst=0\n"));
    }

    // A converter waiting on another program calls back with nothing to hand over; every call
    // reaches the pump, and the text still arrives whole.
    void pumpRunsWhileTheConverterWaits()
    {
        TRxRichEdit editor;
        TRtfConverter c(0, Lib("full"));
        int pumps = 0;
        // Import pumps once per output call: five waits with no bytes, then one delivery, as the
        // payload is shorter than 1000 bytes.
        c.OnPump = [&pumps] { ++pumps; };
        QCOMPARE(c.ForeignToRtf(editor, Write(QStringLiteral("wait.tc"), "TESTCONV wait\n{\\rtf1\\ansi waited}"), QString()), 0);
        QCOMPARE(editor.toPlainText(), QStringLiteral("waited"));
        QCOMPARE(pumps, 5 + 1);  // the waits and the one chunk

        pumps = 0;
        editor.setPlainText(QStringLiteral("out"));
        const QString target = Dir.filePath(QStringLiteral("wait.out"));
        QCOMPARE(c.RtfToForeign(editor, target, QStringLiteral("Wait")), 0);
        QVERIFY(Read(target).contains("after=0\n"));  // asked again after the end: 0 again
        QVERIFY(Read(target).contains("calls=2\n"));
        // The text takes one call and its end a second, which is the "calls=2" in the file; the
        // class "Wait" then asks five more times.
        QCOMPARE(pumps, 2 + 5);
    }

    // What the pump throws must not cross the converter: the callback stops it with an error
    // code, and the host raises the exception once the converter has returned.
    void pumpFailureStopsTheConverter()
    {
        TRxRichEdit editor;
        editor.setPlainText(QStringLiteral("old text"));
        {
            TRtfConverter c(0, Lib("full"));
            int pumps = 0;
            // The throw comes on the second waiting call, before any text has been delivered,
            // which is why the editor must still hold its old text.
            c.OnPump = [&pumps] {
                if (++pumps == 2)
                    throw std::runtime_error("from an event handler");
            };
            QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                     c.ForeignToRtf(editor, Write(QStringLiteral("w.tc"), "TESTCONV wait\n{\\rtf1 x}"), QString()));
            QCOMPARE(pumps, 2);  // no call after the failure reached the pump
            QCOMPARE(editor.toPlainText(), QStringLiteral("old text"));

            pumps = 0;
            const QString target = Dir.filePath(QStringLiteral("w.out"));
            // Here the second pump belongs to the call that would report the end of the text. The
            // callback has to answer with a negative number: on 0 the converter would take the
            // text as complete and create the file, but on an error it returns before opening it.
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, c.RtfToForeign(editor, target, QStringLiteral("Wait")));
            QVERIFY(!QFile::exists(target));

            // The failure does not outlive its conversion.
            c.OnPump = nullptr;
            // The same host is used again, so a stored exception that was not cleared would be
            // raised by this successful import.
            QCOMPARE(c.ForeignToRtf(editor, Write(QStringLiteral("w2.tc"), "TESTCONV wait\n{\\rtf1 fine}"), QString()), 0);
            QCOMPARE(editor.toPlainText(), QStringLiteral("fine"));
        }
        QVERIFY(!TRtfConverter::InstanceExists());
    }

    // The two failures have different sources. "FailExport" makes the converter return -7 before
    // it opens the file, while the minimal library has no RtfToForeign32, so -14 is the host's own
    // answer. The blocks end the first host before the second is created.
    void exportFailures()
    {
        TRxRichEdit editor;
        editor.setPlainText(QStringLiteral("words"));
        const QString target = Dir.filePath(QStringLiteral("never.out"));
        {
            TRtfConverter c(0, Lib("full"));
            QCOMPARE(c.RtfToForeign(editor, target, QStringLiteral("FailExport")), -7);
        }
        {
            TRtfConverter c(0, Lib("minimal"));
            QVERIFY(!c.CanExport());
            QCOMPARE(c.RtfToForeign(editor, target, QStringLiteral("C")), -14);
        }
        QVERIFY(!QFile::exists(target));
    }
};

// ---- Lists ------------------------------------------------------------------------------------

class TestRtfConverterList : public QObject {
    Q_OBJECT
    QTemporaryDir Dir;

    QString Ini(const QString& name, const QByteArray& text)
    {
        const QString path = Dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        return path;
    }

private slots:
    // The cursor is moved to just behind the token: "doc" fills positions 2 to 4, so it becomes 5.
    // Only spaces separate tokens. When nothing but spaces is left, the answer is an empty string
    // and the cursor ends at the text's length.
    void nextToken()
    {
        const QString text = QStringLiteral("  doc  dot \tx ");
        int cursor = 0;
        QCOMPARE(TRtfConverterList::NextToken(text, cursor), QStringLiteral("doc"));
        QCOMPARE(cursor, 5);
        QCOMPARE(TRtfConverterList::NextToken(text, cursor), QStringLiteral("dot"));
        // A tab is part of a token.
        QCOMPARE(TRtfConverterList::NextToken(text, cursor), QStringLiteral("\tx"));
        QCOMPARE(TRtfConverterList::NextToken(text, cursor), QString());
        QCOMPARE(cursor, int(text.size()));
    }

    // Three of the five import sections are dropped: one has only spaces as extensions, one has no
    // path and one has no name. The others come out sorted by description, and an index means the
    // same converter in all the lists. Each extension becomes a mask, so "doc  dot " gives
    // "*.doc;*.dot". The first constructor argument chooses between the Import and Export
    // sections.
    void masksFilterAndMissingValues()
    {
        const QString ini = Ini(QStringLiteral("a/converters.ini"),
                                "[Import/MSWord]\nName=Word Document\nPath=/opt/conv/word.so\nExtensions=\"doc  dot \"\n"
                                "[Import/Blank]\nName=Blank\nPath=/x.so\nExtensions=\"   \"\n"
                                "[Import/NoPath]\nName=No Path\nExtensions=np\n"
                                "[Import/NoName]\nPath=/y.so\nExtensions=nn\n"
                                "[Import/Html]\nName=HTML Document\nPath=lib/html.so\nExtensions=htm html\n"
                                "[Export/MSWord]\nName=Word Document\nPath=/opt/conv/word.so\nExtensions=doc\n");
        TRtfConverterList imports(true, {{ini, QString(), QString()}});
        QCOMPARE(imports.Descriptions, (QStringList{"HTML Document", "Word Document"}));
        QCOMPARE(imports.Masks, (QStringList{"*.htm;*.html", "*.doc;*.dot"}));
        QCOMPARE(imports.ClassNames, (QStringList{"Html", "MSWord"}));
        // A relative path is relative to the INI file's folder.
        QCOMPARE(imports.Paths, (QStringList{Dir.filePath(QStringLiteral("a/lib/html.so")), "/opt/conv/word.so"}));
        QCOMPARE(imports.Filter, QStringLiteral("HTML Document (*.htm;*.html)|*.htm;*.html|Word Document (*.doc;*.dot)|*.doc;*.dot"));
        TRtfConverterList exports(false, {{ini, QString(), QString()}});
        QCOMPARE(exports.Filter, QStringLiteral("Word Document (*.doc)|*.doc"));
    }

    // In the INI syntax of QSettings, "@ByteArray(abc)" is a byte array, and an unquoted comma
    // makes a list of strings. The first entry is left out, while the list is put together again
    // as the name "Word, Rich".
    void valueOfAnotherKindLeavesConverterOut()
    {
        const QString ini = Ini(QStringLiteral("kinds.ini"),
                                "[Import/Bytes]\nName=@ByteArray(abc)\nPath=/b.so\nExtensions=b\n"
                                "[Import/Comma]\nName=Word, Rich\nPath=/c.so\nExtensions=c\n");
        TRtfConverterList list(true, {{ini, QString(), QString()}});
        QCOMPARE(list.Descriptions, (QStringList{"Word, Rich"}));
    }

    // A place's label is added to the description but not to the name. The entry in
    // converters-97.ini repeats the one without a label apart from letter case and is dropped
    // although its own place has a label; the one in converters-95.ini has another path and stays.
    // A missing file is passed over without ending the search.
    void placesLabelsDuplicatesAndOrder()
    {
        const QString machine = Ini(QStringLiteral("m/converters.ini"),
                                    "[Import/Word]\nName=Word\nPath=/w.so\nExtensions=doc\n"
                                    "[Import/Same]\nName=Alpha\nPath=/a.so\nExtensions=al\n");
        const QString word95 = Ini(QStringLiteral("u/converters-95.ini"),
                                   "[Import/Word]\nName=Word\nPath=/w95.so\nExtensions=doc\n");
        const QString word97 = Ini(QStringLiteral("u/converters-97.ini"),
                                   // The same as in the first place, in other case: listed once.
                                   "[Import/word]\nName=WORD\nPath=/W.so\nExtensions=DOC\n"
                                   "[Import/Zed]\nName=Zulu\nPath=/z.so\nExtensions=z\n");
        TRtfConverterList list(true, {{machine, QString(), QString()},
                                      {Dir.filePath(QStringLiteral("missing.ini")), QString(), QString()},
                                      {word95, QStringLiteral("Word 95"), QString()},
                                      {word97, QStringLiteral("Word 97"), QString()}});
        QCOMPARE(list.Descriptions, (QStringList{"Alpha", "Word", "Word - Word 95", "Zulu - Word 97"}));
        QCOMPARE(list.Names, (QStringList{"Alpha", "Word", "Word", "Zulu"}));
        QCOMPARE(list.Paths, (QStringList{"/a.so", "/w.so", "/w95.so", "/z.so"}));
    }

    // The descriptions are equal apart from letter case, but the paths differ, so both entries
    // stay. Among equals the one read later comes first.
    void equalDescriptionsLaterFirst()
    {
        const QString one = Ini(QStringLiteral("e1.ini"), "[Import/A]\nName=Text\nPath=/1.so\nExtensions=t1\n");
        const QString two = Ini(QStringLiteral("e2.ini"), "[Import/B]\nName=TEXT\nPath=/2.so\nExtensions=t2\n");
        TRtfConverterList list(true, {{one, QString(), QString()}, {two, QString(), QString()}});
        QCOMPARE(list.Descriptions, (QStringList{"TEXT", "Text"}));
        QCOMPARE(list.Paths, (QStringList{"/2.so", "/1.so"}));
    }

    void fallbackFolderForTheProgramsOwnFile()
    {
        const QString ini = Ini(QStringLiteral("own/converters.ini"),
                                "[Import/Here]\nName=Here\nPath=here.so\nExtensions=h\n"
                                "[Import/There]\nName=There\nPath=there.so\nExtensions=t\n");
        // Only here.so exists beside the INI file, so it resolves there. A relative path not found
        // in that folder is joined to the place's third field instead, as happens to there.so.
        Ini(QStringLiteral("own/here.so"), "x");
        TRtfConverterList list(true, {{ini, QString(), QStringLiteral("/usr/lib/conv")}});
        QCOMPARE(list.Paths, (QStringList{Dir.filePath(QStringLiteral("own/here.so")), "/usr/lib/conv/there.so"}));
    }

    // A list without entries is a normal result: the constructor raises nothing and the filter is
    // empty.
    void nothingRegistered()
    {
        TRtfConverterList list(true, {{Dir.filePath(QStringLiteral("none.ini")), QString(), QString()}});
        QCOMPARE(list.Count(), 0);
        QVERIFY(list.Filter.isEmpty());
    }
};

// The results are combined with a bitwise or, so a clean second suite cannot clear a failure of
// the first. The blocks destroy each test object, and with it its temporary folder, while the
// application object still exists.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestRtfConverter t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestRtfConverterList t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "test_rtfconverter.moc"
