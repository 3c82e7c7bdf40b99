// The File menu through the main window: New, Open, Save, Save As, the recent files, the
// save-changes question, the open fall-back, safe saving on disk and the auto-save.
#include "../MainFormFixture.h"
#include "InjectedFileSystem.h"
#include "NoteTree.h"

#include "document/DocumentFile.h"
#include "document/PasswordVerifier.h"
#include "document/TZlib.h"
#include "platform/ui/TTimer.h"
#include "app/bookmarks/BookmarkBar.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include "TestSupport.h"

using testsupport::NoteTree;

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// The text is put into the RTF unescaped, so it must hold no backslash or brace, and characters
// outside Latin-1 are lost in the conversion.
QByteArray Rtf(const QString& text)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 " + text.toLatin1() + "\\par}";
}

// Writes a small document straight through the file codec, independent of the window.
void WriteDocFile(const QString& path, const QStringList& childTitles, const QString& password = {},
                  TColor treeColor = clWindow, TColor noteColor = clWindow)
{
    NoteTree tree;
    // The root has ID 1 and the children are numbered from 2 in list order, because the counter is
    // raised before use: {"N1", "N2"} gives the IDs 2 and 3.
    TTreeNode* root = tree.Add(nullptr, QStringLiteral("Root"), 1, Rtf(QStringLiteral("root body")));
    int id = 1;
    for (const QString& t : childTitles)
        tree.Add(root, t, ++id, Rtf(t + QStringLiteral(" body")));
    TDocument doc(tree.Nodes);
    // Without a password the verifier stays empty, and the file then opens without a prompt.
    if (!password.isEmpty())
        doc.PasswordVerifier = MakePasswordVerifier(password);
    doc.TreeColor = treeColor;
    doc.NoteColor = noteColor;
    for (TTreeNode* n = tree.Nodes.GetFirstNode(); n; n = n->GetNext())
        NoteOf(n)->TitleBackColor = treeColor;
    QFile f(path);
    // A failure here ends only this helper and not the test that called it. The test goes on and
    // will fail again when it opens the file.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(WriteDocument(f, doc));
}

// The colour that a control shows in its bottom right corner, below any text.
QColor ShownBackground(QWidget* viewport)
{
    // The sample point is worked out from the image's own size, not the widget's, so it stays near
    // the corner when the screen is scaled and the image has more pixels than the widget has
    // units.
    const QImage image = viewport->grab().toImage();
    return image.pixelColor(image.width() - 4, image.height() - 4);
}

// Joins the titles of all nodes in pre-order, for instance "Root|N1|N2". The nesting is not shown,
// so a test that cares about it must check parents and siblings itself.
QString Titles(TTreeNodes& nodes)
{
    QStringList out;
    for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext())
        out << n->Text();
    return out.join(QLatin1Char('|'));
}

// "Kind Text" of every dialog call, "|" between them; the folder shown as "$".
QString CallTrace(const ScriptedDialogs& d, const QString& dir)
{
    // The temporary folder has a new name on every run, so it is replaced in a copy of each text.
    // The expected strings can then be constants such as "$/named.mt2:".
    QStringList out;
    for (const auto& c : d.Calls)
        out << (c.Kind + QLatin1Char(' ') + QString(c.Text).replace(dir, QStringLiteral("$")));
    return out.join(QLatin1Char('|'));
}

// Queues answers: "M:6" message box result, "F:name" file (empty: cancel), "S" message OK,
// "P:text" password.
void Script(ScriptedDialogs& d, const QString& script, const QString& dir)
{
    // The first two characters of a step are its letter and the colon, and the rest is the
    // argument. Empty parts are skipped, so an empty script queues nothing. An unknown letter is
    // ignored and shows up only when a dialog finds no answer.
    for (const QString& step : script.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString arg = step.mid(2);
        switch (step.at(0).toLatin1()) {
        case 'M': d.Answer(arg.toInt()); break;
        case 'F': d.AnswerFile(arg.isEmpty() ? QString() : dir + QLatin1Char('/') + arg); break;
        case 'S': d.AnswerOk(); break;
        case 'P': d.AnswerPassword(arg); break;
        }
    }
}

// The titles of the document in a file, read as the loader reads it ("" when it does not read).
QString FileTitles(const QString& path)
{
    // Reads the file into a tree of its own and never touches the window, so it shows what is on
    // disk even while the window holds something else.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    NoteTree tree;
    TDocument doc(tree.Nodes);
    int version = DocumentVersionFromPath(path);
    TDocumentHooks hooks;
    // A protected file is answered with the password that CommandTable gives its "protected"
    // document. A file under another password does not read and gives an empty string.
    hooks.AskPassword = [](const QString&) { return QStringLiteral("secret"); };
    if (ReadDocument(f, doc, version, path, hooks) != TReadResult::Ok)
        return QString();
    return Titles(tree.Nodes);
}

// Strips the folder from a full path and leaves other names alone: "Untitled" stays as it is, and
// a file in a subfolder keeps that part, as in "missing/x.mt2".
QString Shown(const QString& name, const QString& dir)
{
    return QString(name).replace(dir + QLatin1Char('/'), QString());
}

} // namespace

// Most tests drive the window through its commands with dialog answers queued in advance, then
// compare three things: the dialogs shown, the state of the window's document and the bytes on
// disk.
class TestDocumentCommands : public QObject {
    Q_OBJECT
private slots:
    // By default the system ends a process that writes past its file-size limit. With the signal
    // ignored the write just returns an error, which FailedWriteKeepsOldFileAndBackup depends on.
    void initTestCase() { std::signal(SIGXFSZ, SIG_IGN); }

    void CommandTable_data()
    {
        // Each row gives a starting document, one command and the answers to its dialogs, followed
        // by everything that must hold afterwards. The script and the expected calls must agree,
        // since every queued answer has to be used up.
        QTest::addColumn<QString>("start");     // untitled, named, protected, mt1, badfolder
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("name");      // DocumentName after, relative to the folder
        QTest::addColumn<bool>("modifiedAfter");
        QTest::addColumn<QString>("recent1");
        QTest::addColumn<QString>("titles");    // the tree after, pre-order

        // The message texts are compared word for word, so a change of wording in the program has
        // to be repeated here.
        const QString ask = QStringLiteral("MessageBox Save changes to file?");
        const QString mt1 = QStringLiteral("MessageBox File will be saved in 2.0 format, change the file extension to .mt2?");
        const QString open = QStringLiteral("OpenFile Open File");
        const QString loadErr = QStringLiteral("ShowMessage Error when loading file");
        const QString saveErr = QStringLiteral("ShowMessage Error when saving file");
        const QString untitled = QStringLiteral("Untitled");
        const QString fresh = QStringLiteral("My Notes");
        const QString named = QStringLiteral("Root|N1|N2");
        const QString good = QStringLiteral("Root|G1");

        QTest::newRow("new, unmodified: no question") << "untitled" << false << "New" << "" << "" << untitled << false << untitled << fresh;
        QTest::newRow("new, cancel keeps all") << "named" << true << "New" << "M:2" << ask << "named.mt2" << true << "named.mt2" << named;
        QTest::newRow("new, no drops changes") << "named" << true << "New" << "M:7" << ask << untitled << false << untitled << fresh;
        QTest::newRow("new, yes saves named") << "named" << true << "New" << "M:6" << ask << untitled << false << untitled << fresh;
        // Saying yes to the question only starts a save. When its file dialog is cancelled nothing
        // was saved, so New must stop too and the document stays modified.
        QTest::newRow("new, yes on untitled, cancelled name") << "untitled" << true << "New" << "M:6|F:" << ask + "|SaveFile Save To File" << untitled << true << untitled << fresh;
        // The folder "missing" does not exist, so the save fails and "S" confirms the message. New
        // must not go on to discard a document that could not be written.
        QTest::newRow("new, yes, save fails: stops") << "badfolder" << true << "New" << "M:6|S" << ask + "|" + saveErr << "missing/x.mt2" << true << "missing/x.mt2" << fresh;
        // New saves an old-format document without the question about the extension, which a plain
        // Save of the same document does ask further down.
        QTest::newRow("new, yes on mt1: no 2.0 question") << "mt1" << true << "New" << "M:6" << ask << untitled << false << untitled << fresh;
        QTest::newRow("open, loaded") << "untitled" << false << "Open" << "F:good.mt2" << open << "good.mt2" << false << "good.mt2" << good;
        // Answering no does not clear Modified by itself. The flag goes only when another document
        // really takes the place of this one.
        QTest::newRow("open, no then cancel keeps modified") << "untitled" << true << "Open" << "M:7|F:" << ask + "|" + open << untitled << true << untitled << fresh;
        // After a failed load the previous document is read again from disk. The changes declined
        // with "M:7" are therefore gone, and the document comes back unmodified.
        QTest::newRow("open, failed: previous reloaded") << "named" << true << "Open" << "M:7|F:bad.mt2|S" << ask + "|" + open + "|" + loadErr << "named.mt2" << false << "named.mt2" << named;
        QTest::newRow("open, failed on untitled: new document") << "untitled" << false << "Open" << "F:bad.mt2|S" << open + "|" + loadErr << untitled << false << untitled << fresh;
        // Reloading a protected document asks for its password again. With a wrong one there is no
        // document left to return to, so the window ends with a new, untitled one.
        QTest::newRow("open, failed, reload's password wrong: new document") << "protected" << false << "Open" << "F:bad.mt2|S|P:wrong|S"
            << open + "|" + loadErr + "|AskPassword Enter The Password To \n$/named.mt2:|ShowMessage Error Password" << untitled << false << untitled << fresh;
        // The file was written with "secret" and is opened with "Secret", so this row also shows
        // that letter case does not matter in a password.
        QTest::newRow("open, failed, reload's password right") << "protected" << false << "Open" << "F:bad.mt2|S|P:Secret"
            << open + "|" + loadErr + "|AskPassword Enter The Password To \n$/named.mt2:" << "named.mt2" << false << "named.mt2" << named;
        // An empty password counts as a wrong one. Unlike the failed open of a damaged protected
        // document above, the document shown before is still there afterwards, with its name and
        // its place in the recent files.
        QTest::newRow("open, cancel at the password keeps the document") << "named" << false << "Open" << "F:locked.mt2|P:|S"
            << open + "|AskPassword Enter The Password To \n$/locked.mt2:|ShowMessage Error Password" << "named.mt2" << false << "named.mt2" << named;
        QTest::newRow("save, unmodified: nothing") << "named" << false << "Save" << "" << "" << "named.mt2" << false << "named.mt2" << named;
        QTest::newRow("save, named") << "named" << true << "Save" << "" << "" << "named.mt2" << false << "named.mt2" << named;
        // A bare name gets ".MT2" in capitals, while an extension already typed keeps its own
        // letter case, as the next row shows. The recent files hold the completed name.
        QTest::newRow("save, untitled gets .MT2") << "untitled" << true << "Save" << "F:notes" << "SaveFile Save To File" << "notes.MT2" << false << "notes.MT2" << fresh;
        QTest::newRow("save, untitled typed .mt2") << "untitled" << true << "Save" << "F:notes.mt2" << "SaveFile Save To File" << "notes.mt2" << false << "notes.mt2" << fresh;
        QTest::newRow("save, untitled cancelled") << "untitled" << true << "Save" << "F:" << "SaveFile Save To File" << untitled << true << untitled << fresh;
        QTest::newRow("save, mt1 yes: renamed") << "mt1" << true << "Save" << "M:6" << mt1 << "old.mt2" << false << "old.mt2" << fresh;
        // Refusing the new extension still saves, and in version 2: the name stays "old.mt1", but
        // the content no longer has the old format.
        QTest::newRow("save, mt1 no: v2 under mt1") << "mt1" << true << "Save" << "M:7" << mt1 << "old.mt1" << false << "old.mt1" << fresh;
        QTest::newRow("save, failure keeps modified") << "badfolder" << true << "Save" << "S" << saveErr << "missing/x.mt2" << true << "missing/x.mt2" << fresh;
        // Save does nothing on an unmodified document, but Save As must always write, because the
        // point is the new name.
        QTest::newRow("save as, unmodified too") << "named" << false << "SaveAs" << "F:other.mt2" << "SaveFile Save As File" << "other.mt2" << false << "other.mt2" << named;
        QTest::newRow("save as, cancelled") << "named" << true << "SaveAs" << "F:" << "SaveFile Save As File" << "named.mt2" << true << "named.mt2" << named;
    }
    void CommandTable()
    {
        QFETCH(QString, start);
        QFETCH(bool, modified);
        QFETCH(QString, command);
        QFETCH(QString, script);
        QFETCH(QString, calls);
        QFETCH(QString, name);
        QFETCH(bool, modifiedAfter);
        QFETCH(QString, recent1);
        QFETCH(QString, titles);

        QTemporaryDir dir;
        const QString d = dir.path();
        WriteDocFile(d + "/good.mt2", {"G1"});
        WriteDocFile(d + "/locked.mt2", {"L1"}, "other");
        WriteBytes(d + "/bad.mt2", "this is no document at all");
        WriteBytes(d + "/old.mt1", "version one bytes");
        MainFormFixture f;
        TMainForm& w = *f.Form;
        if (start == "named" || start == "protected") {
            WriteDocFile(d + "/named.mt2", {"N1", "N2"}, start == "protected" ? "secret" : "");
            // OpenDocument asks for the password while it loads, so the answer has to be queued
            // before the call.
            if (start == "protected")
                f.Dialogs->AnswerPassword("secret");
            w.OpenDocument(d + "/named.mt2");
            QCOMPARE(w.Doc.DocumentName, d + "/named.mt2");
        } else if (start == "mt1") {
            // Only the name is set and nothing is loaded, so the tree is still that of the new
            // document. That is why the rows for "mt1" and "badfolder" expect "My Notes" and not
            // titles from a file.
            w.Doc.DocumentName = d + "/old.mt1";
            // Opening a file would have entered it in the recent files. As this start opens
            // nothing, the entry is made by hand.
            w.SetRecentFilePath(0, w.Doc.DocumentName);
        } else if (start == "badfolder") {
            w.Doc.DocumentName = d + "/missing/x.mt2";
            w.SetRecentFilePath(0, w.Doc.DocumentName);
        }
        // This has to come after the document was opened, because loading clears the flag.
        w.Doc.Modified = modified;
        f.Idle();
        // Drops the password prompt of a protected start, so that the trace holds only the dialogs
        // of the command under test.
        f.Dialogs->Calls.clear();
        Script(*f.Dialogs, script, d);
        // Name and titles are noted now because New replaces both, while the checks below need the
        // file that was saved on the way.
        const QString startFile = w.Doc.DocumentName;
        const QString titlesBefore = Titles(f.Nodes());

        w.Control(command)->trigger();

        // Yes to the save question wrote the document under its name, in version 2 also under
        // a ".mt1" name (which the loader then takes by its magic).
        if (script.startsWith("M:6") && (start == "named" || start == "mt1") && command == "New") {
            QVERIFY(ReadBytes(startFile).startsWith(DocumentMagic()));
            QCOMPARE(FileTitles(startFile), titlesBefore);
        }

        QCOMPARE(CallTrace(*f.Dialogs, d), calls);
        // A dialog without a fitting answer and an answer without a dialog are different mistakes,
        // so both are checked.
        QVERIFY2(f.Dialogs->Failures.isEmpty(), qPrintable(f.Dialogs->Failures.join('\n')));
        QVERIFY(f.Dialogs->AllAnswered());
        QCOMPARE(Shown(w.Doc.DocumentName, d), name);
        QCOMPARE(w.Doc.Modified, modifiedAfter);
        QCOMPARE(Shown(w.RecentFilePath(0), d), recent1);
        QCOMPARE(Titles(f.Nodes()), titles);
        QVERIFY(f.Nodes().Selected() == f.Root());
        // A document that is saved or loaded now is a version-2 document on disk.
        if (!modifiedAfter && name != "Untitled")
            QVERIFY2(ReadBytes(w.Doc.DocumentName).startsWith(DocumentMagic()), qPrintable(name));
        // Saving under the new extension writes a second file. The old one must remain byte for
        // byte as it was.
        if (start == "mt1" && name == "old.mt2")
            QCOMPARE(ReadBytes(d + "/old.mt1"), QByteArray("version one bytes"));
        for (int i = 1; i <= 9; ++i) {   // a file that failed to open is not remembered
            const QString entry = w.RecentFilePath(i - 1);
            QVERIFY(!entry.endsWith("bad.mt2") && !entry.endsWith("locked.mt2"));
        }
        f.Idle();
        // Every path through the table, failed and cancelled ones included, must end with the
        // status bar back at its resting text after one idle pass.
        QCOMPARE(w.StatusActivity->text(), QStringLiteral("Ready"));
    }

    // Commands that enter busy mode twice (a save or a password prompt inside a load, the
    // reload after a failed open) give the focus back where it was.
    void FocusComesBackAfterNestedBusyMode_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("name");
        QTest::newRow("yes to save changes, then opened") << true << "M:6|F:good.mt2" << "good.mt2";
        QTest::newRow("password-protected load") << false << "F:locked.mt2|P:other" << "locked.mt2";
        QTest::newRow("failed open, previous reloaded") << false << "F:bad.mt2|S" << "named.mt2";
    }
    // The tree has the focus when Open is triggered and must have it again at the end, even though
    // the command became busy a second time before it had finished the first.
    void FocusComesBackAfterNestedBusyMode()
    {
        QFETCH(bool, modified);
        QFETCH(QString, script);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString d = dir.path();
        WriteDocFile(d + "/named.mt2", {"N1"});
        WriteDocFile(d + "/good.mt2", {"G1"});
        WriteDocFile(d + "/locked.mt2", {"L1"}, "other");
        WriteBytes(d + "/bad.mt2", "no document");
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.OpenDocument(d + "/named.mt2");
        // Set after loading, which clears it. Only the first row needs it, because the question
        // about saving comes only for a modified document.
        w.Doc.Modified = modified;
        f.Idle();
        w.Tree->setFocus();
        // Confirmed before the command runs, since otherwise the last check could fail for a
        // reason that has nothing to do with the command.
        QCOMPARE(QApplication::focusWidget(), w.Tree);
        Script(*f.Dialogs, script, d);
        w.Control("Open")->trigger();
        QVERIFY(f.Dialogs->AllAnswered());
        QCOMPARE(Shown(w.Doc.DocumentName, d), name);
        // Focus is compared only after an idle pass, so this test does not demand that it is back
        // the moment the command returns.
        f.Idle();
        QCOMPARE(QApplication::focusWidget(), w.Tree);
    }

    // Ctrl+S while a title is edited in place: the title is saved, and the tree has the focus
    // after the save.
    void SaveWhileEditingATitle()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("named.mt2");
        WriteDocFile(path, {"N1"});
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.OpenDocument(path);
        // Save does nothing on an unmodified document, and the title being edited is not yet part
        // of the document, so the flag is set by hand.
        w.Doc.Modified = true;
        f.Idle();
        w.Tree->setFocus();
        w.Control("EditTitle")->trigger();
        QVERIFY(w.Tree->IsEditing());
        QWidget* editor = QApplication::focusWidget();
        // The in-place editor is a child of the tree widget. This makes sure that the keys below
        // go to it and not to the tree or the note.
        QVERIFY(editor && w.Tree->isAncestorOf(editor));
        // The typed text replaces the whole title, not just adds to it: the root was "Root" and
        // the file must later hold "Renamed".
        QTest::keyClicks(editor, "Renamed");
        // The key goes to the editor, not to the window, so the shortcut has to get past a control
        // that handles keys itself. The edit must be taken over before the document is written, or
        // the file would still say "Root".
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!w.Tree->IsEditing());
        QCOMPARE(FileTitles(path), QStringLiteral("Renamed|N1"));
        QVERIFY(!w.Doc.Modified);
        f.Idle();
        QCOMPARE(QApplication::focusWidget(), w.Tree);
    }

    // The user picks "notes", which does not exist, but the file to be written is "notes.MT2",
    // which does. The file dialog cannot have warned about that, so the save asks itself, and "no"
    // leaves file, name and Modified alone.
    void ChosenNameAfterAppendingAsksBeforeReplacing()
    {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("notes.MT2"), "keep");
        MainFormFixture f;
        f.Form->Doc.Modified = true;
        f.Dialogs->AnswerFile(dir.filePath("notes")).Answer(mrNo);
        f.Form->SaveClick();
        QCOMPARE(ReadBytes(dir.filePath("notes.MT2")), QByteArray("keep"));
        QVERIFY(f.Form->Doc.Modified);
        QCOMPARE(f.Form->Doc.DocumentName, QStringLiteral("Untitled"));
    }

    void OpenDialogRequest()
    {
        MainFormFixture f;
        // An empty file name stands for a cancelled dialog. The test is only about what the dialog
        // was asked to show.
        f.Dialogs->AnswerFile({});
        f.Form->OpenClick();
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
        const TFileDialogRequest& r = f.Dialogs->Calls[0].File;
        QCOMPARE(r.Filter, QStringLiteral("Mirtanel 2000 File(*.MT2)|*.MT2|Mirtanel V1 File(*.MT1)|*.MT1"));
        // The index counts from 1, so this selects the first pair of the filter, the MT2 files.
        QCOMPARE(r.FilterIndex, 1);
        QCOMPARE(r.FileName, QStringLiteral("*.MT2"));
        QCOMPARE(r.DefaultExt, QStringLiteral("MT2"));
        QVERIFY(r.InitialDir.isEmpty());
        // File names can be case sensitive, and a pattern in capitals alone might then hide
        // "named.mt2". The translated filter must therefore also have the pattern in small
        // letters.
        QVERIFY(ToQtFilter(r.Filter).contains("*.mt2"));
    }

    void RecentFiles()
    {
        QTemporaryDir dir;
        QStringList names;
        for (int i = 1; i <= 8; ++i) {
            // The files really exist, because entries whose file is gone are pruned from the list
            // in an idle pass.
            names << dir.filePath(QStringLiteral("r%1.mt2").arg(i));
            WriteDocFile(names.last(), {QStringLiteral("R%1").arg(i)});
        }
        MainFormFixture f;
        TMainForm& w = *f.Form;
        // The list as opening r8 .. r1 in turn leaves it ("Untitled" at the bottom is pruned).
        for (int i = 7; i >= 0; --i)
            w.AddRecentFile(names[i]);
        f.Idle();
        // Paths count from 0 and menu entries from 1, so RecentFile5 belongs to index 4, which is
        // r5 here.
        QCOMPARE(w.RecentFilePath(4), names[4]);
        w.Doc.Modified = true;
        f.Dialogs->Answer(mrNo);
        w.Control("RecentFile5")->trigger();
        QCOMPARE(w.Doc.DocumentName, names[4]);
        QCOMPARE(Titles(f.Nodes()), QStringLiteral("Root|R5"));
        QStringList got;
        for (int i = 1; i <= 9; ++i)
            got << w.RecentFilePath(i - 1);
        // Opening an entry moves it to the front and closes the gap: r1 to r4 each move down one
        // place, r6 to r8 stay where they were and the ninth place is empty.
        QCOMPARE(got, (QStringList{names[4], names[0], names[1], names[2], names[3], names[5], names[6], names[7], ""}));

        // A gone file: the message only, before any question, and nothing changes.
        QFile::remove(names[7]);
        w.Doc.Modified = true;
        f.Idle();   // no pruning between the removal and the click: the menu still shows it
        w.SetRecentFilePath(7, names[7]);
        f.Dialogs->Calls.clear();
        f.Dialogs->AnswerOk();
        w.Control("RecentFile8")->trigger();
        // The document is modified, yet the question about saving does not appear. The file is
        // looked for first, so nobody is asked to give up changes for a file that cannot be
        // opened.
        QCOMPARE(CallTrace(*f.Dialogs, dir.path()), QStringLiteral("ShowMessage File not exists"));
        QCOMPARE(w.Doc.DocumentName, names[4]);
        QVERIFY(w.Doc.Modified);

        // The ninth entry opens its file like the others.
        f.Idle();
        w.Doc.Modified = false;
        w.SetRecentFilePath(8, names[6]);
        w.Control("RecentFile9")->trigger();
        QCOMPARE(w.Doc.DocumentName, names[6]);
        QVERIFY(f.Dialogs->Failures.isEmpty());
    }

    // A "&" in a path shows as itself: no letter of the entry is underlined as a mnemonic, and the
    // entry still opens, and is stored as, the path itself.
    void RecentFileWithAmpersand()
    {
        QTemporaryDir dir;
        // The character stands in the folder name as well as in the file name, so replacing just
        // the first one would not be enough.
        QVERIFY(QDir(dir.path()).mkdir("Tom & Jerry"));
        const QString path = dir.filePath("Tom & Jerry/R&D notes.mt2");
        WriteDocFile(path, {QStringLiteral("Plans")});
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.AddRecentFile(path);
        // Adding the untitled name on top moves the path to the second place, so it is reached
        // through RecentFile2.
        w.AddRecentFile(QStringLiteral("Untitled"));
        f.Idle();
        QCOMPARE(w.RecentFilePath(1), path);
        QAction* entry = w.Control(QStringLiteral("RecentFile2"));
        QVERIFY(entry->isVisible());
        QCOMPARE(QKeySequence::mnemonic(entry->text()), QKeySequence());
        // In a menu text "&&" shows as one "&", so undoing the doubling must give exactly the
        // stored path.
        QCOMPARE(entry->text().replace("&&", "&"), path);
        w.Control("RecentFile2")->trigger();
        QCOMPARE(w.Doc.DocumentName, path);
        QCOMPARE(Titles(f.Nodes()), QStringLiteral("Root|Plans"));
        w.SaveSettings();
        // Opening the file moved it to the first place. The settings must hold the plain path,
        // since a doubled "&" would name a different file at the next start.
        QCOMPARE(TRegistry().ReadString("Recent File 1", QString()), path);
    }

    // The colours of an opened document show at once, whichever control has the focus and however
    // it moves; a document with window colours shows the window colour again.
    void OpenedDocumentShowsItsColours()
    {
        QTemporaryDir dir;
        const QString coloured = dir.filePath(QStringLiteral("coloured.mt2"));
        const QString plain = dir.filePath(QStringLiteral("plain.mt2"));
        // A TColor holds blue, green and red from the high byte to the low one, so 0x0000FFFF is
        // full red plus full green. ColorToQColor does the conversion for the expected values
        // below.
        const TColor yellow = 0x0000FFFF, grey = 0x00D3D3D3;
        WriteDocFile(coloured, {QStringLiteral("A")}, {}, yellow, grey);
        WriteDocFile(plain, {QStringLiteral("A")});
        const QColor window = QGuiApplication::palette().color(QPalette::Base);

        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        struct Step { const char* Focus; const QString* Path; QColor Tree; QColor Note; };
        // Coloured and plain documents take turns, so each step has to replace the colours of the
        // one before. Both kinds are opened once from the note and once from the tree.
        const Step steps[] = {
            {"note", &coloured, ColorToQColor(yellow, QPalette()), ColorToQColor(grey, QPalette())},
            {"tree", &plain, window, window},
            {"tree", &coloured, ColorToQColor(yellow, QPalette()), ColorToQColor(grey, QPalette())},
            {"note", &plain, window, window},
        };
        for (const Step& s : steps) {
            QWidget* focus = QByteArray(s.Focus) == "tree" ? static_cast<QWidget*>(w.Tree) : w.Note;
            focus->setFocus();
            f.Idle();
            f.Dialogs->AnswerFile(*s.Path);
            w.OpenClick();
            QCOMPARE(w.Doc.DocumentName, *s.Path);
            f.Idle();
            const QString where = QStringLiteral("%1 opened from the %2").arg(QFileInfo(*s.Path).fileName(), s.Focus);
            // Then the user's clicks move the focus: the colours stay.
            for (QWidget* next : {focus, static_cast<QWidget*>(w.Note), static_cast<QWidget*>(w.Tree)}) {
                // The first round sets the focus to the control that had it when the document was
                // opened; the next two move it through the note and the tree. Both backgrounds are
                // compared each time.
                next->setFocus();
                f.Idle();
                QVERIFY2(ShownBackground(w.Tree->viewport()) == s.Tree, qPrintable(where));
                QVERIFY2(ShownBackground(w.Note->viewport()) == s.Note, qPrintable(where));
            }
        }
    }

    void RoundTripThroughTheWindow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("trip.mt2");
        MainFormFixture f;
        TMainForm& w = *f.Form;
        // The IDs 40, 7 and 12 do not follow the order of the tree, so a save or load that
        // numbered the nodes afresh would be noticed.
        TTreeNode* a = f.AddChild(f.Root(), "Alpha", 40);
        TTreeNode* b = f.AddChild(a, "Beta", 7);
        TTreeNode* c = f.AddChild(f.Root(), "Gamma", 12);
        NoteOf(c)->Content = Rtf("gamma text");
        NoteOf(c)->SelStart = 2;
        NoteOf(c)->SelLength = 3;
        NoteOf(b)->TitleFont = TFontValue{QStringLiteral("Courier New"), 10, fsBold | fsItalic, 0x0000FF};
        NoteOf(b)->TitleColor = 0x00FF00;
        // The set top bit marks a system colour, not a mix of red, green and blue. The value must
        // come back unchanged and not as the colour it currently stands for.
        NoteOf(b)->TitleBackColor = 0x80000005;
        f.Nodes().SetSelected(a);
        w.Note->setFocus();
        // The text is typed and not stored in the node, so the save has to fetch it from the
        // editor. It is looked for again at the end of the test.
        QTest::keyClicks(w.Note, "alpha typed");
        w.Doc.TreeFont = TFontValue{QStringLiteral("Verdana"), 14, fsUnderline, 0x112233};
        w.Doc.TreeColor = 0x445566;
        w.Doc.NoteFont = TFontValue{QStringLiteral("Times New Roman"), 11, fsStrikeOut, 0x778899};
        w.Doc.NoteColor = 0xAABBCC;
        w.Doc.PasswordVerifier = MakePasswordVerifier("secret");
        w.Doc.Bookmarks.AddGroup("first");
        // Toggle works on the group added last: "first" gets b and c, and "second" then gets only
        // b. One node is thus marked in two groups.
        w.Doc.Bookmarks.Toggle(b);
        w.Doc.Bookmarks.Toggle(c);
        w.Doc.Bookmarks.AddGroup("second");
        w.Doc.Bookmarks.Toggle(b);
        w.Doc.Modified = true;

        f.Dialogs->AnswerFile(path);
        w.SaveAsClick();
        QVERIFY(!w.Doc.Modified);
        // Saving keeps the note on screen with its undo history.
        QCOMPARE(f.Nodes().Selected(), a);
        // If the save had loaded the note into the editor again, the undo history would be lost.
        QVERIFY(w.Note->CanUndo());

        w.NewClick();
        QCOMPARE(Titles(f.Nodes()), QStringLiteral("My Notes"));
        // New must clear what belongs to the old document, its password and bookmarks included.
        // Otherwise the checks after the load could pass on leftovers.
        QVERIFY(w.Doc.PasswordVerifier.isEmpty());
        QCOMPARE(w.Doc.Bookmarks.GroupCount(), 0);
        QCOMPARE(NoteOf(f.Root())->ID, 1);
        // Changes the font of the new document, so that Verdana can only come from the file.
        w.Doc.TreeFont = TFontValue{QStringLiteral("Arial"), 9, 0, 0};

        // The document was protected with "secret"; the capitals check that the comparison ignores
        // letter case.
        f.Dialogs->AnswerFile(path).AnswerPassword("SECRET");
        w.OpenClick();
        QVERIFY2(f.Dialogs->Failures.isEmpty(), qPrintable(f.Dialogs->Failures.join('\n')));
        QCOMPARE(w.Doc.DocumentName, path);
        QCOMPARE(Titles(f.Nodes()), QStringLiteral("My Notes|Alpha|Beta|Gamma"));
        QCOMPARE(f.Nodes().Selected(), f.Root());
        // New removed the earlier nodes, so a, b and c must not be used any more. The loaded nodes
        // are fetched from the tree again, which also checks the nesting.
        TTreeNode* a2 = f.Root()->GetFirstChild();
        TTreeNode* b2 = a2->GetFirstChild();
        TTreeNode* c2 = a2->GetNextSibling();
        QCOMPARE(NoteOf(a2)->ID, 40);
        QCOMPARE(NoteOf(b2)->ID, 7);
        QCOMPARE(NoteOf(c2)->ID, 12);
        // The counter must be no lower than the highest ID in the file, here 40, or a node added
        // later could repeat an ID.
        QVERIFY(w.Doc.LastNodeID >= 40);
        QCOMPARE(NoteOf(c2)->SelStart, 2);
        QCOMPARE(NoteOf(c2)->SelLength, 3);
        QCOMPARE(NoteOf(b2)->TitleFont.Name, QStringLiteral("Courier New"));
        QCOMPARE(NoteOf(b2)->TitleFont.Style, fsBold | fsItalic);
        QCOMPARE(NoteOf(b2)->TitleColor, TColor(0x00FF00));
        QCOMPARE(NoteOf(b2)->TitleBackColor, TColor(0x80000005));
        QCOMPARE(w.Doc.TreeFont.Name, QStringLiteral("Verdana"));
        QCOMPARE(w.Doc.TreeFont.Size, 14);
        QCOMPARE(w.Doc.TreeFont.Style, fsUnderline);
        QCOMPARE(w.Doc.TreeColor, TColor(0x445566));
        QCOMPARE(w.Doc.NoteFont.Name, QStringLiteral("Times New Roman"));
        QCOMPARE(w.Doc.NoteFont.Style, fsStrikeOut);
        QCOMPARE(w.Doc.NoteColor, TColor(0xAABBCC));
        QVERIFY(PasswordMatches(w.Doc.PasswordVerifier, "secret"));
        QCOMPARE(w.Doc.Bookmarks.Groups, (QStringList{"first", "second"}));
        QCOMPARE(w.Doc.Bookmarks.MarkCount[0], 2);
        QCOMPARE(w.Doc.Bookmarks.Marks[0][0], b2);
        QCOMPARE(w.Doc.Bookmarks.Marks[0][1], c2);
        QCOMPARE(w.Doc.Bookmarks.Marks[1][0], b2);
        QVERIFY(NoteOf(b2)->Marked && NoteOf(c2)->Marked && !NoteOf(a2)->Marked);
        f.Nodes().SetSelected(a2);
        QCOMPARE(w.Note->toPlainText(), QStringLiteral("alpha typed"));
        f.Nodes().SetSelected(c2);
        // The closing paragraph mark of the RTF can show up as a line break at the end, so the
        // text is trimmed before it is compared.
        QCOMPARE(w.Note->toPlainText().trimmed(), QStringLiteral("gamma text"));
        // The bookmark bar is read only after an idle pass, which gives it the chance to take over
        // the groups of the loaded document.
        f.Idle();
        QCOMPARE(w.BookmarkBar.MarkGroup->count(), 2);
        QCOMPARE(w.BookmarkBar.MarkGroup->currentIndex(), 0);
    }

    void FailedWriteKeepsOldFileAndBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.mt2");
        MainFormFixture f;
        TMainForm& w = *f.Form;
        TTreeNode* a = f.AddChild(f.Root(), "A");
        NoteOf(a)->Content = Rtf("first");
        w.Doc.Modified = true;
        f.Dialogs->AnswerFile(path);
        w.SaveClick();
        NoteOf(a)->Content = Rtf("second");
        w.Doc.Modified = true;
        // The first save had no previous version to keep. This second one moves the content
        // "first" into the ".bak", so the failing save below has both files to lose.
        w.SaveClick();
        QVERIFY(!w.Doc.Modified);
        const QByteArray current = ReadBytes(path);
        const QByteArray backup = ReadBytes(path + ".bak");
        QVERIFY(!current.isEmpty() && !backup.isEmpty() && current != backup);

        // Big enough that the write fails part-way: the file-size limit stops it.
        QByteArray big;
        // Gives far more than 100,000 bytes. The largest product is about 158 million and fits an
        // int.
        for (int i = 0; i < 20000; ++i)
            big += QByteArray::number(i * 7919) + ' ';
        NoteOf(a)->Content = Rtf(QString::fromLatin1(big));
        // Compressed, the text would be much smaller; switched off, its size on disk is sure to
        // exceed the limit of 4096 bytes.
        w.Doc.CompressionEnabled = false;
        w.Doc.Modified = true;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // its own limit again afterwards.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        f.Dialogs->AnswerOk();
        w.SaveClick();
        // Restored before the first check, because a failing check leaves the function and the
        // limit would then hit every later test.
        setrlimit(RLIMIT_FSIZE, &old);

        QCOMPARE(f.Dialogs->Calls.back().Text, QStringLiteral("Error when saving file"));
        QVERIFY(w.Doc.Modified);
        QCOMPARE(ReadBytes(path), current);
        QCOMPARE(ReadBytes(path + ".bak"), backup);
        // The two files are the document and its ".bak".
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary left
        QCOMPARE(f.Nodes().Selected(), f.Root());
    }

    // Two windows on one document: the one that saves second learns that the file changed on
    // disk; No keeps both versions, Yes overwrites the other's, which becomes the ".bak".
    void SecondWindowLearnsThatTheFileChanged()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("shared.mt2");
        WriteDocFile(path, {"A"});
        MainFormFixture f;
        TMainForm& a = *f.Form;
        a.OpenDocument(path);
        QCOMPARE(a.Doc.DocumentName, path);
        // Both windows live in this process and share the scripted dialogs, so the calls of either
        // one end up in the same list.
        TMainForm b(TStartup{path, false});
        QCOMPARE(b.Doc.DocumentName, path);

        const QString changed = QStringLiteral("The file was changed by another program. Overwrite it?");
        NoteOf(b.Nodes().GetFirstNode())->Content = Rtf("from window B");
        b.Doc.Modified = true;
        b.SaveClick();
        QVERIFY(!b.Doc.Modified);
        QVERIFY(f.Dialogs->Calls.empty());   // B's own file: no question
        const QByteArray theirs = ReadBytes(path);

        NoteOf(a.Nodes().GetFirstNode())->Content = Rtf("from window A");
        a.Doc.Modified = true;
        f.Dialogs->Answer(mrNo);
        a.SaveClick();
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
        QCOMPARE(f.Dialogs->Calls.at(0).Text, changed);
        // No is the preselected button, so pressing Enter without reading does not overwrite the
        // other window's work.
        QCOMPARE(f.Dialogs->Calls.at(0).DefaultButton, int(mrNo));
        QVERIFY(a.Doc.Modified);
        // Refusing leaves the file as window B wrote it, and A stays modified, so its own version
        // is not lost either.
        QCOMPARE(ReadBytes(path), theirs);

        f.Dialogs->Answer(mrYes);
        a.SaveClick();
        QVERIFY(!a.Doc.Modified);
        QCOMPARE(ReadBytes(path + ".bak"), theirs);
        QVERIFY(ReadBytes(path) != theirs);
        QVERIFY(f.Dialogs->AllAnswered());

        // A's own file now: saved again without a question; B is the one asked next.
        a.Doc.Modified = true;
        a.SaveClick();
        // Still the two questions from before: once A has written the file, A's knowledge of it is
        // up to date and only B's is out of date.
        QCOMPARE(f.Dialogs->Calls.size(), size_t(2));
        b.Doc.Modified = true;
        f.Dialogs->Answer(mrNo);
        b.SaveClick();
        QCOMPARE(f.Dialogs->Calls.back().Text, changed);
        QVERIFY(f.Dialogs->Failures.isEmpty());
    }

    // What a save could not do beside the document shows in the status bar: a ".bak" that still
    // holds the version before last, or the cache folder's copy of the previous version.
    void SaveTellsWhereThePreviousVersionIs_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no hard links, no room for a copy") << true << QStringLiteral("Saved, but the backup \"doc.mt2.bak\" could not be renewed: it holds an older version.");
        QTest::newRow("folder not writable") << false << QStringLiteral("Saved. The previous version is kept in \"%1\".");
    }
    void SaveTellsWhereThePreviousVersionIs()
    {
        // QFETCH creates a local copy of the value, which lets the second row fill in the path
        // later without changing the table.
        QFETCH(bool, folderWritable);
        QFETCH(QString, notice);
        QTemporaryDir dir;
        testsupport::RecoveryScope recovery;
        const QString path = dir.filePath("doc.mt2");
        WriteDocFile(path, {"A"});
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.OpenDocument(path);
        testsupport::TInjectedFileSystem fs;
        // With links refused and the copy to ".old" failing, the save cannot keep the previous
        // version beside the document in either way. Only the second row also forbids new files in
        // the folder.
        fs.NoLinks = true;
        fs.FailCopyTo = QStringLiteral(".old");
        if (!folderWritable)
            fs.NoNewFilesIn << dir.path();
        // The injected file system takes effect only now, after the document was opened normally.
        // It is declared before the scope and therefore outlives it.
        TSaveFileSystemScope scope(fs);
        w.Doc.Modified = true;
        w.SaveClick();
        // The document itself was written in both rows, so it counts as saved. Only the notice
        // tells that something about the backup went differently.
        QVERIFY(!w.Doc.Modified);
        f.Idle();
        if (!folderWritable) {
            QCOMPARE(recovery.Copies().size(), 1);
            // The name of the copy is known only after the save, so the placeholder in the
            // expected text is filled here.
            notice = notice.arg(recovery.Folder() + "/" + recovery.Copies().at(0));
        }
        QCOMPARE(w.StatusActivity->text(), notice);
        QVERIFY(f.Dialogs->Calls.empty());
    }

    void AutoSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("auto.mt2");
        MainFormFixture f;
        TMainForm& w = *f.Form;
        // The document has a name but no file yet, so the file's existence later shows whether the
        // auto-save has run.
        w.Doc.DocumentName = path;
        w.Doc.Modified = true;
        w.Timer->SetInterval(60000);
        f.Idle();
        QVERIFY(w.Timer->Enabled());
        // Called directly so that the test need not wait a minute. It does not save: it stops the
        // timer and notes that a save is due, and the next idle pass does the work.
        w.TimerTimer();
        QVERIFY(!w.Timer->Enabled());
        QVERIFY(w.AutoSaveDue());
        {
            // A pass inside a running file command leaves the save for later.
            TMainForm::TCommandScope scope(&w);
            f.Idle();
            QVERIFY(w.AutoSaveDue());
            QVERIFY(!QFile::exists(path));
        }
        f.Idle();
        QVERIFY(!w.AutoSaveDue());
        QVERIFY(!w.Doc.Modified);
        QVERIFY(QFile::exists(path));
        // The document is unmodified again, so the idle pass has no reason to start the timer.
        QVERIFY(!w.Timer->Enabled());

        // An untitled document asks for a name; cancelled, it stays modified and the timer runs again.
        w.NewClick();
        w.Doc.Modified = true;
        w.TimerTimer();
        // Queued before the idle pass, because that pass is what opens the file dialog.
        f.Dialogs->AnswerFile({});
        f.Idle();
        QVERIFY(f.Dialogs->AllAnswered());
        QVERIFY(w.Doc.Modified);
        QVERIFY(w.Timer->Enabled());
    }
};

QTEST_MAIN(TestDocumentCommands)
#include "test_documentcommands.moc"
