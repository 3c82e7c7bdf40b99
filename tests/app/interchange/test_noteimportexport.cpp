// Load From File, Save To File, Paste From File and Copy To File through the main window: the
// chooser, the built-in RTF and plain-text formats, the text converters and every message.
#include "../MainFormFixture.h"

#include "app/interchange/NoteInterchange.h"
#include "platform/convert/TRtfConverter.h"
#include "platform/convert/TRtfConverterList.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include "TestSupport.h"

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Exercises the four commands that move a note or a selection between the editor and a file. A
// scripted chooser picks the built-in formats or a converter, a scripted file dialog supplies path
// and filter index, and Trace turns the recorded calls into strings, so that the order and wording
// of the dialogs can be compared in one step. The converters are small test libraries registered
// in an ini file before the first window exists. The first line of the files they read tells them
// how to behave, which lets the tests provoke waiting, partial and failing conversions.
QString Lib(const char* variant)
{
    return QStringLiteral(MT_TEST_CONVERTER_DIR "/testconv-%1.so").arg(QLatin1String(variant));
}

// "Kind Text [Caption]" of every dialog call after the first skip ones.
QStringList Trace(const ScriptedDialogs& d, const QString& dir, size_t skip = 0)
{
    QStringList out;
    for (size_t i = skip; i < d.Calls.size(); ++i) {
        const auto& c = d.Calls[i];
        // The directory is cut out of the text because it differs from run to run; the expected
        // strings can then hold bare file names.
        QString s = c.Kind + QLatin1Char(' ') + QString(c.Text).replace(dir + QLatin1Char('/'), QString());
        if (!c.Caption.isEmpty())
            s += QStringLiteral(" [") + c.Caption + QLatin1Char(']');
        out << s;
    }
    return out;
}

// A space after an RTF control word belongs to that word. The two spaces after \b0 therefore leave
// one, and the editor shows "Rich bold text" and "Second".
const QByteArray SampleRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Rich \\b bold\\b0  text\\par Second\\par}";

// The user's own registrations, in the Word 97 place.
void RegisterTestConverters()
{
    const QString dir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                            .absoluteFilePath(QStringLiteral("Mirtanel 2000"));
    QDir().mkpath(dir);
    // The ini file is written as bytes, so the library's path is put in the file system's encoding
    // first.
    const QByteArray full = QFile::encodeName(Lib("full"));
    // Each entry serves a case: TestClass converts in both directions, Gone names a library that
    // does not exist, NoExport uses a library that cannot export, and FailExport uses the full
    // library under a class whose export fails.
    const QByteArray text = "[Import/TestClass]\nName=Test Format\nPath=" + full + "\nExtensions=tc\n"
                            "[Import/Gone]\nName=Gone Format\nPath=/nonexistent/gone.so\nExtensions=gone\n"
                            "[Export/TestClass]\nName=Test Format\nPath=" + full + "\nExtensions=tc\n"
                            "[Export/NoExport]\nName=No Export\nPath=" + QFile::encodeName(Lib("minimal")) +
                            "\nExtensions=ne\n"
                            "[Export/FailExport]\nName=Failing Export\nPath=" + full + "\nExtensions=fe\n";
    WriteBytes(dir + QStringLiteral("/converters-97.ini"), text);
}

// Turns a description into the filter index that a file dialog answers with. Those count from 1,
// so the first converter gives 1 and an unknown description gives 0.
int IndexOf(const TRtfConverterList& list, const QString& description)
{
    return int(list.Descriptions.indexOf(description)) + 1;
}

} // namespace

// Qt Test runs all the functions on one object, so they share Dir, and files from one test are
// still there in the next. A test that reads a file writes it first, or relies on a name that no
// other test creates.
class TestNoteImportExport : public QObject {
    Q_OBJECT
    QTemporaryDir Dir;
    QString Path(const QString& name) const { return Dir.filePath(name); }

    // The editor's text, paragraphs joined by "|".
    static QString Text(TMainForm& f) { return f.Note->toPlainText().replace(QLatin1Char('\n'), QLatin1Char('|')); }

private slots:
    // The tests take the converter lists straight from a new form, so the registrations must be on
    // disk before the first form is made.
    void initTestCase() { RegisterTestConverters(); }

    // An empty note has nothing to save, so that command ends without a dialog. The chooser's
    // answer sets the way on in all these tests: 0 ends the command, 1 leads to the built-in
    // formats and 2 to the converters.
    void emptyEditor()
    {
        MainFormFixture fx;
        fx.Form->SaveToFileClick();
        QVERIFY(fx.Dialogs->Calls.empty());
        // Loading into an empty note asks nothing before the chooser.
        fx.Dialogs->AnswerFormat(0);
        fx.Form->LoadFromFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()), QStringList{"ChooseFormat "});
        QCOMPARE(fx.Dialogs->Calls[0].Buttons, 1);
    }

    // No ends the first round before the chooser, and the second round gets past the question but
    // ends at the chooser. That is why the question is traced twice and the chooser once, and the
    // note must survive both.
    void loadQuestionAndChooserCancel()
    {
        MainFormFixture fx;
        fx.Form->Note->setPlainText(QStringLiteral("keep me"));
        fx.Dialogs->Answer(mrNo);
        fx.Form->LoadFromFileClick();
        fx.Dialogs->Answer(mrYes).AnswerFormat(0);
        fx.Form->LoadFromFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()),
                 (QStringList{"MessageBox This will erase all the information in the current note. Are you sure? [Mirtanel 2000]",
                              "MessageBox This will erase all the information in the current note. Are you sure? [Mirtanel 2000]",
                              "ChooseFormat "}));
        QCOMPARE(Text(*fx.Form), QStringLiteral("keep me"));
        QVERIFY(fx.Dialogs->AllAnswered());
    }

    void saveNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("rtf");
        // Filter 1 is RTF, 2 is plain text and 3 is any file. The filter's extension is appended
        // unless the name already ends in it, in upper or lower case. It does not replace another
        // one: d.txt becomes d.txt.RTF. Any file adds nothing and writes plain text.
        QTest::newRow("rtf, no extension") << "a" << 1 << "a.RTF" << true;
        QTest::newRow("rtf, .rtf kept") << "b.rtf" << 1 << "b.rtf" << true;
        QTest::newRow("rtf, .Rtf kept") << "c.Rtf" << 1 << "c.Rtf" << true;
        QTest::newRow("rtf, .txt gets .RTF") << "d.txt" << 1 << "d.txt.RTF" << true;
        QTest::newRow("txt, no extension") << "e" << 2 << "e.TXT" << false;
        QTest::newRow("txt, .TXT kept") << "f.TXT" << 2 << "f.TXT" << false;
        QTest::newRow("txt, .rtf gets .TXT") << "g.rtf" << 2 << "g.rtf.TXT" << false;
        QTest::newRow("any file: name as typed, plain") << "h" << 3 << "h" << false;
        // Only the last part of the path counts: "i" has no extension although its folder ends in
        // .rtf, so it becomes i.RTF.
        QTest::newRow("dot in a folder name") << "dir.rtf/i" << 1 << "dir.rtf/i.RTF" << true;
    }
    void saveNames()
    {
        QFETCH(QString, typed);
        QFETCH(int, index);
        QFETCH(QString, written);
        QFETCH(bool, rtf);
        // Needed by the last row. mkpath also succeeds when the folder is already there, so
        // running it for every row does no harm.
        QDir(Dir.path()).mkpath(QStringLiteral("dir.rtf"));
        MainFormFixture fx;
        fx.Form->Note->setPlainText(QStringLiteral("first line\nsecond line"));
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(typed), index);
        fx.Form->SaveToFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()), (QStringList{"ChooseFormat ", "SaveFile Save To File"}));
        // Call 0 is the chooser and call 1 the file dialog. What is checked here is the command's
        // request, which is the same in every row whatever the scripted answer.
        const auto& req = fx.Dialogs->Calls[1].File;
        QCOMPARE(req.Filter, NoteFileFilter);
        QCOMPARE(req.FileName, QStringLiteral("*.RTF"));
        QCOMPARE(req.FilterIndex, 1);
        QVERIFY(req.OverwritePrompt);
        const QByteArray out = ReadBytes(Path(written));
        if (rtf)
            QVERIFY(out.startsWith("{\\rtf1"));
        else
            QCOMPARE(out, QByteArray("first line\nsecond line"));
        // This matters most in the plain-text rows: the format is a setting of the editor that
        // outlives the command, so it has to be back on rich text for whatever streams the note
        // next.
        QCOMPARE(fx.Form->Note->StreamFormat, sfRichText);
        QCOMPARE(fx.Form->StatusActivity->text(), QStringLiteral("Saving note..."));
        QFile::remove(Path(written));
    }

    void appendedNameThatExistsIsAsked()
    {
        MainFormFixture fx;
        fx.Form->Note->setPlainText(QStringLiteral("new words"));
        WriteBytes(Path(QStringLiteral("kept.RTF")), "old file");
        // The dialog can ask about overwriting only for the name typed, "kept", and no such file
        // exists. The extension is added afterwards, so the command has to ask about kept.RTF
        // itself. No must leave the old bytes alone; the second round answers Yes.
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("kept")), 1).Answer(mrNo);
        fx.Form->SaveToFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()).last(),
                 QStringLiteral("MessageBox kept.RTF already exists.\nDo you want to replace it? [Mirtanel 2000]"));
        QCOMPARE(ReadBytes(Path(QStringLiteral("kept.RTF"))), QByteArray("old file"));
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("kept")), 1).Answer(mrYes);
        fx.Form->SaveToFileClick();
        QVERIFY(ReadBytes(Path(QStringLiteral("kept.RTF"))).contains("new words"));
    }

    void saveFailure()
    {
        MainFormFixture fx;
        fx.Form->Note->setPlainText(QStringLiteral("words"));
        // The folder "missing" is never created, so the file cannot be opened for writing. The OK
        // closes the message.
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("missing/x.rtf")), 1).AnswerOk();
        fx.Form->SaveToFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()).last(), QStringLiteral("ShowMessage Error when saving note to file."));
        // The format must be put back on the failing path too, not only after a successful save.
        QCOMPARE(fx.Form->Note->StreamFormat, sfRichText);
    }

    void loadBuiltIn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("rtf") << SampleRtf << 1 << "Rich bold text|Second";
        // C3 BC and C3 9F are the UTF-8 bytes of ü and ß. The literal is split before "e" because
        // a hex escape would take that letter as another digit. CR LF, CR and LF each count as one
        // line break, and the last one leaves an empty paragraph, hence the final "|".
        QTest::newRow("utf-8 text") << QByteArray("gr\xC3\xBC\xC3\x9F" "e\r\nzwei\rdrei\n") << 2 << QString::fromUtf8("grüße|zwei|drei|");
        // E9 followed by a space is not valid UTF-8, so the bytes are read as Windows-1252, where
        // E9 is é and 80 is €.
        QTest::newRow("windows-1252 text") << QByteArray("caf\xE9 \x80") << 2 << QString::fromUtf8("café €");
        QTest::newRow("rtf through any file: plain") << SampleRtf << 3 << QString::fromLatin1(SampleRtf);
    }
    void loadBuiltIn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, index);
        QFETCH(QString, text);
        // The extension belongs to none of the formats, so the filter index alone decides how the
        // bytes are read.
        WriteBytes(Path(QStringLiteral("in.file")), bytes);
        MainFormFixture fx;
        fx.Form->Doc.Modified = false;
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("in.file")), index);
        fx.Form->LoadFromFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()), (QStringList{"ChooseFormat ", "OpenFile Load From File"}));
        const auto& req = fx.Dialogs->Calls[1].File;
        QCOMPARE(req.FileName, QStringLiteral("*.RTF"));
        QCOMPARE(req.DefaultExt, QStringLiteral("RTF"));
        QVERIFY(req.FileMustExist);
        QCOMPARE(Text(*fx.Form), text);
        QCOMPARE(fx.Form->Note->StreamFormat, sfRichText);
        QCOMPARE(fx.Form->StatusActivity->text(), QStringLiteral("Loading note..."));
        // The loaded body is an edit: the document is modified and the note keeps it.
        QVERIFY(fx.Form->Doc.Modified);
        TTreeNode* other = fx.AddChild(fx.Root(), QStringLiteral("Other"));
        // Going to another note and back makes the editor show what was stored with the node, not
        // what was left on the screen.
        fx.Nodes().SetSelected(other);
        fx.Nodes().SetSelected(fx.Root());
        QCOMPARE(Text(*fx.Form), text);
    }

    void loadFailureKeepsNote()
    {
        MainFormFixture fx;
        // No test writes nothing.rtf. A real dialog would refuse it because the file must exist,
        // but the scripted answer passes the name on and the command has to cope with the failed
        // open.
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("nothing.rtf")), 1).AnswerOk();
        fx.Form->LoadFromFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()).last(), QStringLiteral("ShowMessage Error when loading note from file"));
        QVERIFY(!fx.Form->Doc.Modified);
    }

    void pasteFromFile()
    {
        WriteBytes(Path(QStringLiteral("lines.txt")), "one\ntwo");
        WriteBytes(Path(QStringLiteral("rich.rtf")), "{\\rtf1\\ansi inserted}");
        MainFormFixture fx;
        TRxRichEdit* e = fx.Form->Note;
        e->setPlainText(QStringLiteral("AAA BBB CCC"));
        e->SetSelStart(4);
        e->SetSelLength(3);
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("lines.txt")), 2);
        fx.Form->PasteFromFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()).last(), QStringLiteral("OpenFile Paste From File"));
        // The file ends without a line break, yet plain text is pasted with one after its last
        // line, so "two" is followed by "|". The selection at 4 with length 3 was "BBB".
        QCOMPARE(Text(*fx.Form), QStringLiteral("AAA one|two| CCC"));
        // Four characters stand before the insertion and "one|two|" adds eight, so the caret is at
        // 12, behind the pasted text.
        QCOMPARE(e->SelStart(), 12);
        QCOMPARE(e->SelLength(), 0);
        // The selection flag stays set after a paste. The last part of this test depends on that
        // when it checks that a load clears it.
        QVERIFY(e->StreamMode & smSelection);

        e->SetSelStart(0);
        e->SetSelLength(3);
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("rich.rtf")), 1);
        fx.Form->PasteFromFileClick();
        // Rich text comes in without an extra paragraph break: "inserted" takes the place of "AAA"
        // and the rest of the line follows directly.
        QCOMPARE(Text(*fx.Form), QStringLiteral("inserted one|two| CCC"));
        // The whole-note commands clear the selection flag again.
        fx.Dialogs->Answer(mrYes).AnswerFormat(0);
        fx.Form->LoadFromFileClick();
        // The load was cancelled at the chooser, so the flag is cleared before any file is chosen.
        QVERIFY(!(e->StreamMode & smSelection));
    }

    void copyToFile()
    {
        MainFormFixture fx;
        TRxRichEdit* e = fx.Form->Note;
        e->setPlainText(QStringLiteral("left middle right"));
        fx.Form->CopyToFileClick();   // nothing selected: nothing happens
        QVERIFY(fx.Dialogs->Calls.empty());
        // "left " is five characters long, so the selection is exactly "middle".
        e->SetSelStart(5);
        e->SetSelLength(6);
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("part.txt")), 2);
        fx.Form->CopyToFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()).last(), QStringLiteral("SaveFile Copy To File"));
        QCOMPARE(ReadBytes(Path(QStringLiteral("part.txt"))), QByteArray("middle"));
        // The selection is not set again: copying to a file must leave it as it was, or this
        // second copy would write something else.
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("part.rtf")), 1);
        fx.Form->CopyToFileClick();
        const QByteArray rtf = ReadBytes(Path(QStringLiteral("part.rtf")));
        QVERIFY(rtf.contains("middle"));
        QVERIFY(!rtf.contains("left"));
    }

    void protectedText()
    {
        WriteBytes(Path(QStringLiteral("p.txt")), "plain");
        WriteBytes(Path(QStringLiteral("p.rtf")), "{\\rtf1\\ansi rich}");
        MainFormFixture fx;
        TRxRichEdit* e = fx.Form->Note;
        e->setPlainText(QStringLiteral("guarded words"));
        {
            // The scope lets the test itself change the text's protection. It ends with the block,
            // so the commands that follow meet protected text under normal conditions.
            TMainForm::TEditorScope scope(fx.Form.get(), TMainForm::TEditorScope::Protect);
            e->SelectAll();
            e->SelAttributes().SetProtected(true);
        }

        // Plain text into a protected selection: the editor refuses it.
        e->SetSelStart(0);
        // Selects "guarded". No message is queued for the refused paste, so the command is
        // expected to end without one.
        e->SetSelLength(7);
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("p.txt")), 2);
        fx.Form->PasteFromFileClick();
        QCOMPARE(Text(*fx.Form), QStringLiteral("guarded words"));
        // Rich text replaces it: the file's text may replace protected text.
        e->SetSelStart(0);
        e->SetSelLength(7);
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("p.rtf")), 1);
        fx.Form->PasteFromFileClick();
        QCOMPARE(Text(*fx.Form), QStringLiteral("rich words"));
        // So does a whole-note load.
        fx.Dialogs->Answer(mrYes).AnswerFormat(1).AnswerFile(Path(QStringLiteral("p.txt")), 2);
        fx.Form->LoadFromFileClick();
        QCOMPARE(Text(*fx.Form), QStringLiteral("plain"));
        // The permission to change protected text must end with the load; if it stayed on, the
        // user could type over protected words.
        QVERIFY(!fx.Form->ProtectChangeAllowed());
    }

    void convertersListedFromTheUsersPlace()
    {
        MainFormFixture fx;
        const TRtfConverterList& in = *fx.Form->Interchange.ImportConverters;
        // The part after the dash is the label of the place where the registration was found, so
        // an entry from converters-97.ini ends in "Word 97".
        QVERIFY(in.Descriptions.contains(QStringLiteral("Test Format - Word 97")));
        QVERIFY(in.Descriptions.contains(QStringLiteral("OpenDocument Text (LibreOffice)")));
        const TRtfConverterList& out = *fx.Form->Interchange.ExportConverters;
        QVERIFY(out.Descriptions.contains(QStringLiteral("No Export - Word 97")));
        // The program's own converter is found from the build folder.
        const int lo = IndexOf(in, QStringLiteral("Word 2007 and later (LibreOffice)")) - 1;
        // Paths and Descriptions run in parallel and count from 0, which is why lo is one less
        // than the filter index.
        QVERIFY(QFileInfo(in.Paths.at(lo)).isFile());
    }

    void placesInTheirOrder()
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
        // Four entries, of which only the two absolute ones may count: the relative path and the
        // empty entry between the two colons must be dropped.
        qputenv("XDG_CONFIG_DIRS", "/etc/one:relative/dir::/etc/two");
        const std::vector<TConverterPlace> places = ConverterPlaces();
        // Put back before the first check, because a failing QCOMPARE returns from the function at
        // once and would leave the changed variable to the tests that follow.
        qputenv("XDG_CONFIG_DIRS", saved);
        const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QStringList got;
        for (const TConverterPlace& p : places)
            got << p.IniFile + QLatin1Char('=') + p.Label;
        // One place comes first, two come from the variable, and the Word 95 and Word 97 files of
        // the user follow.
        QCOMPARE(got.size(), 5);
        // Only the end of the first path is compared, as its folder is not fixed by this test. It
        // is also the place that is checked for a fallback directory.
        QVERIFY(got[0].endsWith(QStringLiteral("/converters.ini=")));
        QVERIFY(!places[0].FallbackDir.isEmpty());
        QCOMPARE(got.mid(1), (QStringList{"/etc/one/Mirtanel 2000/converters.ini=", "/etc/two/Mirtanel 2000/converters.ini=",
                                          home + "/Mirtanel 2000/converters-95.ini=Word 95",
                                          home + "/Mirtanel 2000/converters-97.ini=Word 97"}));
    }

    void importThroughConverter()
    {
        MainFormFixture fx;
        const int test = IndexOf(*fx.Form->Interchange.ImportConverters, QStringLiteral("Test Format - Word 97"));
        const QString file = Path(QStringLiteral("doc.tc"));
        // The first line is an instruction to the test converter: "ok" makes it hand over the RTF
        // that follows.
        WriteBytes(file, "TESTCONV ok\n" + SampleRtf);
        fx.Dialogs->AnswerFormat(2).AnswerFile(file, test).Answer(mrOk);
        fx.Form->LoadFromFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()),
                 (QStringList{"ChooseFormat ", "OpenFile Load From File",
                              "MessageBox Import doc.tc from Test Format - Word 97 format? Conversion may lose data. [Import]"}));
        const auto& req = fx.Dialogs->Calls[1].File;
        QCOMPARE(req.InitialDir, QDir::currentPath());
        QCOMPARE(req.Filter, fx.Form->Interchange.ImportConverters->Filter);
        QCOMPARE(Text(*fx.Form), QStringLiteral("Rich bold text|Second"));
        QVERIFY(fx.Form->Doc.Modified);
        // The converter object must be gone when the command returns; the other conversion tests
        // check the same after failures.
        QVERIFY(!TRtfConverter::InstanceExists());
        // The next converter dialog starts from the previous answer.
        fx.Dialogs->Answer(mrYes).AnswerFormat(2).AnswerFile(QString());
        fx.Form->LoadFromFileClick();
        QCOMPARE(fx.Dialogs->Calls.back().File.FileName, file);
        QCOMPARE(fx.Dialogs->Calls.back().File.FilterIndex, test);
    }

    // A converter that waits on another program calls back with nothing to hand over: the
    // window's events run meanwhile, in busy mode, and the command ends with the editor enabled
    // and focused.
    void convertersKeepTheWindowAlive()
    {
        MainFormFixture fx;
        fx.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.Form.get()));
        const int test = IndexOf(*fx.Form->Interchange.ImportConverters, QStringLiteral("Test Format - Word 97"));
        const QString file = Path(QStringLiteral("wait.tc"));
        WriteBytes(file, "TESTCONV wait\n" + SampleRtf);
        // The focus starts in the tree, so finding it in the note at the end shows that the
        // command moved it there.
        fx.Form->Tree->setFocus();
        fx.Form->BusyLookDelay = 0;   // greyed from the converter's first pump
        bool ran = false, disabled = false;
        // Only records what it sees, since a failed QVERIFY in here would leave the lambda but not
        // the test. ran tells "never called" apart from "called while the window was still
        // enabled".
        auto probe = [&] {
            ran = true;
            disabled = fx.GreyedParts() == fx.AllGreyable() && InputReaching(fx.Form->Tree) == 0 &&
                       InputReaching(fx.Form->Note) == 0;
        };
        // Posted before the command, so only a pump inside it can deliver it.
        QTimer::singleShot(0, fx.Form.get(), probe);
        // Queued after the probe is posted but before the command starts, which then works through
        // these answers without returning to the test.
        fx.Dialogs->AnswerFormat(2).AnswerFile(file, test).Answer(mrOk);
        fx.Form->LoadFromFileClick();
        QVERIFY(ran);
        QVERIFY(disabled);
        QCOMPARE(Text(*fx.Form), QStringLiteral("Rich bold text|Second"));
        QCOMPARE(fx.GreyedParts(), QStringList());
        // The same measure was 0 in the probe, so input gets through to the note again once the
        // command is over.
        QCOMPARE(InputReaching(fx.Form->Note), 2);
        QCOMPARE(QApplication::focusWidget(), fx.Form->Note);

        const TRtfConverterList& out = *fx.Form->Interchange.ExportConverters;
        const int wait = IndexOf(out, QStringLiteral("Test Format - Word 97"));
        QVERIFY(wait > 0);
        // Both flags still hold the results of the import; without the reset, the export checks
        // would pass even if its probe never ran.
        ran = disabled = false;
        QTest::qWait(20);  // past the pump's pause
        QTimer::singleShot(0, fx.Form.get(), probe);
        const QString target = Path(QStringLiteral("out.tc"));
        fx.Dialogs->AnswerFormat(2).AnswerFile(target, wait).Answer(mrOk);
        fx.Form->SaveToFileClick();
        QVERIFY(ran);
        QVERIFY(disabled);
        // The export writes the note that the import has just loaded, so the second half of the
        // test needs the first.
        QVERIFY(ReadBytes(target).contains("Rich"));
        QCOMPARE(fx.GreyedParts(), QStringList());
        QCOMPARE(InputReaching(fx.Form->Note), 2);
        QVERIFY(fx.Dialogs->AllAnswered());
    }

    void importFailures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("converter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");   // the editor after
        // The message is the converter's own text where it supplies one and a general text
        // otherwise, followed by the error code in brackets. The last column is compared as the
        // start of the note, which still reads "before" when nothing arrived.
        QTest::newRow("wrong format, converter's text") << QByteArray("plain words") << "Test Format - Word 97"
                                                        << "This is not a test converter file. (-5)" << "before";
        QTest::newRow("wrong format, no text") << QByteArray("TESTCONV notext\n") << "Test Format - Word 97"
                                               << "Format invalid (-6)" << "before";
        // What arrived before the failure stays in the note in place of "before". The first 21 of
        // the 42 bytes of RTF are 12 of header and then "first par".
        QTest::newRow("fails after part") << QByteArray("TESTCONV partial\n{\\rtf1\\ansi first part and the rest of it}")
                                          << "Test Format - Word 97" << "Conversion failed (-3)" << "first par";
        QTest::newRow("fails with nothing") << QByteArray("TESTCONV fail\n") << "Test Format - Word 97"
                                            << "Conversion failed (-3)" << "before";
        // The library cannot be loaded, so there is no converter to return a code, and the message
        // ends without a number.
        QTest::newRow("library missing") << QByteArray("TESTCONV ok\n{\\rtf1 x}") << "Gone Format - Word 97"
                                         << "Conversion failed" << "before";
    }
    void importFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, converter);
        QFETCH(QString, message);
        QFETCH(QString, text);
        MainFormFixture fx;
        fx.Form->Note->setPlainText(QStringLiteral("before"));
        const QString file = Path(QStringLiteral("bad.tc"));
        WriteBytes(file, content);
        // Yes allows the note to be erased, the first OK starts the conversion and the second
        // closes the error message.
        fx.Dialogs->Answer(mrYes).AnswerFormat(2)
            .AnswerFile(file, IndexOf(*fx.Form->Interchange.ImportConverters, converter)).Answer(mrOk).Answer(mrOk);
        fx.Form->LoadFromFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()).last(), "MessageBox " + message + " [Import Error]");
        QVERIFY2(Text(*fx.Form).startsWith(text), qPrintable(Text(*fx.Form)));
        QVERIFY(!TRtfConverter::InstanceExists());
        QVERIFY(!fx.Form->ProtectChangeAllowed());
        // The next conversion works normally.
        WriteBytes(file, "TESTCONV ok\n{\\rtf1\\ansi fine}");
        // The same window is used again, so anything a failed conversion left behind would show
        // here. The Yes is needed once more because the note still holds text.
        fx.Dialogs->Answer(mrYes).AnswerFormat(2)
            .AnswerFile(file, IndexOf(*fx.Form->Interchange.ImportConverters, QStringLiteral("Test Format - Word 97"))).Answer(mrOk);
        fx.Form->LoadFromFileClick();
        QCOMPARE(Text(*fx.Form), QStringLiteral("fine"));
        QVERIFY(fx.Dialogs->AllAnswered());
    }

    void importQuestionCancelled()
    {
        MainFormFixture fx;
        const QString file = Path(QStringLiteral("doc.tc"));
        WriteBytes(file, "TESTCONV ok\n" + SampleRtf);
        // Index 1 takes whichever converter is listed first. It makes no difference, because
        // Cancel at the question comes before any conversion.
        fx.Dialogs->AnswerFormat(2).AnswerFile(file, 1).Answer(mrCancel);
        fx.Form->LoadFromFileClick();
        QCOMPARE(Text(*fx.Form), QString());
        QVERIFY(!fx.Form->Doc.Modified);
    }

    void exportThroughConverter()
    {
        MainFormFixture fx;
        const TRtfConverterList& out = *fx.Form->Interchange.ExportConverters;
        TRxRichEdit* e = fx.Form->Note;
        // After a plain-text load the converter still gets rich text.
        WriteBytes(Path(QStringLiteral("words.txt")), "alpha beta gamma");
        fx.Dialogs->AnswerFormat(1).AnswerFile(Path(QStringLiteral("words.txt")), 2);
        fx.Form->LoadFromFileClick();
        // A name without an extension, to show that the converter path writes exactly the name
        // given, unlike the built-in formats in saveNames.
        const QString target = Path(QStringLiteral("exported"));
        fx.Dialogs->AnswerFormat(2).AnswerFile(target, IndexOf(out, QStringLiteral("Test Format - Word 97"))).Answer(mrOk);
        fx.Form->SaveToFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()).last(),
                 "MessageBox Export exported to Test Format - Word 97 format? Conversion may lose data. [Export]");
        // No extension is added for a converter.
        const QByteArray written = ReadBytes(target);
        // The test converter writes the class it was called with and then the RTF it was given, so
        // the file shows both what was selected in the list and what the editor handed over.
        QVERIFY(written.startsWith("class=TestClass\n"));
        QVERIFY(written.contains("{\\rtf1"));
        QVERIFY(written.contains("alpha beta gamma"));

        // Copy To File through a converter exports only the selection.
        e->SetSelStart(6);
        e->SetSelLength(4);
        fx.Dialogs->AnswerFormat(2).AnswerFile(Path(QStringLiteral("sel.tc")), IndexOf(out, QStringLiteral("Test Format - Word 97"))).Answer(mrOk);
        fx.Form->CopyToFileClick();
        const QByteArray sel = ReadBytes(Path(QStringLiteral("sel.tc")));
        QVERIFY(sel.contains("beta"));
        QVERIFY(!sel.contains("alpha"));
    }

    void exportFailures_data()
    {
        QTest::addColumn<QString>("converter");
        QTest::addColumn<QString>("message");
        // This library loads but has no export function, so the failure comes from the missing
        // entry point and not from the conversion.
        QTest::newRow("no export entry point") << "No Export - Word 97" << "Conversion failed (-14)";
        QTest::newRow("converter fails") << "Failing Export - Word 97" << "Conversion failed (-7)";
    }
    void exportFailures()
    {
        QFETCH(QString, converter);
        QFETCH(QString, message);
        MainFormFixture fx;
        fx.Form->Note->setPlainText(QStringLiteral("words"));
        const QString target = Path(QStringLiteral("never.out"));
        // The first OK accepts the export question and the second closes the error message, which
        // must be the last call traced.
        fx.Dialogs->AnswerFormat(2).AnswerFile(target, IndexOf(*fx.Form->Interchange.ExportConverters, converter))
            .Answer(mrOk).Answer(mrOk);
        fx.Form->SaveToFileClick();
        QCOMPARE(Trace(*fx.Dialogs, Dir.path()).last(), "MessageBox " + message + " [Export Error]");
        // A failed export must not leave an empty or half-written file under the chosen name.
        QVERIFY(!QFile::exists(target));
        QVERIFY(!TRtfConverter::InstanceExists());
    }

    void commandsInMenusAndBars()
    {
        MainFormFixture fx;
        // The same command sits in several menus and bars under names of its own. The name is
        // passed to the check as its message, so a failure says which one is missing.
        for (const char* name : {"LoadFromFile", "LoadFromFile1", "LoadFromFile2", "SaveToFile", "SaveToFile1", "SaveToFile2",
                                 "CopyToFile", "PasteFromFile"})
            QVERIFY2(fx.Form->Control(QString::fromLatin1(name)), name);
        QCOMPARE(fx.Form->Control(QStringLiteral("LoadFromFile"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QCOMPARE(fx.Form->Control(QStringLiteral("SaveToFile"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(fx.Form->Control(QStringLiteral("LoadFromFile2"))->toolTip(), QStringLiteral("Load Note From File (Ctrl+M)"));
        // Save To File is offered from the menus exactly while the note has a line; the button stays.
        fx.Idle();
        // Menu items are enabled and disabled in the idle pass, so their state is read only after
        // Idle(), here and again after the note has changed.
        QVERIFY(!fx.Form->Control(QStringLiteral("SaveToFile"))->isEnabled());
        QVERIFY(!fx.Form->Control(QStringLiteral("SaveToFile1"))->isEnabled());
        QVERIFY(fx.Form->Control(QStringLiteral("SaveToFile2"))->isEnabled());
        QVERIFY(!fx.Form->Control(QStringLiteral("CopyToFile"))->isEnabled());
        fx.Form->Note->setPlainText(QStringLiteral("x"));
        // The text alone enables Save To File, while Copy To File also needs a selection.
        fx.Form->Note->SelectAll();
        fx.Idle();
        QVERIFY(fx.Form->Control(QStringLiteral("SaveToFile"))->isEnabled());
        QVERIFY(fx.Form->Control(QStringLiteral("CopyToFile"))->isEnabled());
    }
};

QTEST_MAIN(TestNoteImportExport)
#include "test_noteimportexport.moc"
