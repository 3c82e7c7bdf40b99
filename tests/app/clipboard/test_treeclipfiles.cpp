// Export of branches to tree clip files and their import, on a main window.
#include "../tree/TreeShapes.h"

#include "RecordBuilder.h"
#include "document/BranchRecord.h"
#include "document/TreeClipboardFile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QToolBar>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::RecordBuilder;

namespace {

// A file that cannot be opened and a file with no bytes both give an empty array, so a caller that
// must tell them apart needs a further check, as NamesAndTheExistingFileQuestion makes on the
// size.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Any older content is truncated away. The Qt Test macros return from the function they stand in,
// so a failure here is recorded but the calling test goes on to its next line.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Walks top and everything below it in pre-order and joins "title#ID" with blanks, so one
// comparison covers both order and IDs, as in "A#2 T1#900 T2#901 T3#902". A null top gives an
// empty string.
QString Ids(TTreeNode* top)
{
    QStringList out;
    for (TTreeNode* n = top; n; n = n->GetNextInBranch(top))
        out << n->Text() + QLatin1Char('#') + QString::number(NoteOf(n)->ID);
    return out.join(QLatin1Char(' '));
}

} // namespace

// Each test builds its own fixture and temporary folder and queues the dialog answers before it
// runs a command. The tree clipboard file lies outside both, so it is the one thing that has to be
// cleared between tests.
class TestTreeClipFiles : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so a clipboard file left by
    // one row cannot influence the next.
    void init() { RemoveTreeClipboard(TreeClipboardPath()); }

    // Export, then import in each mode: shape, IDs, bodies and expanded states come back.
    void RoundTrip_data()
    {
        // Shapes are written as titles with their children in brackets, and a star marks an
        // expanded node. Command names with and without a trailing 1 are spread over the rows, so
        // both forms go through the same checks.
        QTest::addColumn<QString>("exportCommand");
        QTest::addColumn<QString>("importCommand");
        QTest::addColumn<QString>("after");
        QTest::newRow("selected, as children") << "ExportSelected" << "ImportAsChildren" << "A*(B1,B2*(C)),X*(A*(B1,B2*(C)))";
        QTest::newRow("selected, after") << "ExportSelected1" << "ImportAfter" << "A*(B1,B2*(C)),X,A*(B1,B2*(C))";
        QTest::newRow("selected, before") << "ExportSelected" << "ImportBefore1" << "A*(B1,B2*(C)),A*(B1,B2*(C)),X";
        // Two top nodes put "after" X come out reversed: B1 goes right behind X, then B2 goes
        // right behind X too and pushes B1 along, which gives X,B2*(C),B1.
        QTest::newRow("children, after") << "ExportChildren" << "ImportAfter" << "A*(B1,B2*(C)),X,B2*(C),B1";
        // "Before" keeps the order: B1 goes in front of X, then B2 goes in front of X and so
        // behind B1, which gives B1,B2*(C),X.
        QTest::newRow("children, before") << "ExportChildren1" << "ImportBefore" << "A*(B1,B2*(C)),B1,B2*(C),X";
        QTest::newRow("children, as children") << "ExportChildren" << "ImportAsChildren1" << "A*(B1,B2*(C)),X*(B1,B2*(C))";
    }

    void RoundTrip()
    {
        QFETCH(QString, exportCommand);
        QFETCH(QString, importCommand);
        QFETCH(QString, after);
        QTemporaryDir dir;
        TreeShapeFixture f;
        f.Build(QStringLiteral("A*(B1,B2*(C)),X"));
        f.Form->TemplateDir = dir.path();
        // C is the deepest node, so its body and caret position come back only if the export
        // reaches every level of the branch.
        NoteOf(f["C"])->Content = "{\\rtf1 deep}";
        NoteOf(f["C"])->SelStart = 3;
        f.Nodes().SetSelected(f["A"]);
        const QString path = dir.filePath(QStringLiteral("branch.mc2"));
        f.Dialogs->AnswerFile(path);
        // Cleared here so that the check after the export proves that exporting does not count as
        // a change to the document.
        f.Form->Doc.Modified = false;
        f.Run(exportCommand);
        QVERIFY(!f.Form->Doc.Modified);
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Exporting notes..."));
        // This reference points into the list of calls. It is read only before the next command
        // runs, because that command adds a call and may move the elements.
        const auto& save = f.Dialogs->Calls.at(0);
        QCOMPARE(save.Kind, QStringLiteral("SaveFile"));
        QCOMPARE(save.Text, QStringLiteral("Export To File"));
        QCOMPARE(save.File.Filter, QStringLiteral("Mirtanel Tree Clip File(*.MC2)|*.MC2"));
        QCOMPARE(save.File.FileName, QStringLiteral("*.MC2"));
        QCOMPARE(save.File.InitialDir, dir.path());
        // The dialog is given no default extension, because the command completes the name itself;
        // NamesAndTheExistingFileQuestion covers the resulting names.
        QVERIFY(save.File.DefaultExt.isEmpty());
        QVERIFY(save.File.OverwritePrompt);
        QVERIFY(QFileInfo(path).size() > 0);
        // The export's status text has been read by now; an idle pass may replace it, so the pass
        // must not come earlier.
        f.Idle();

        f.Nodes().SetSelected(f["X"]);
        f.Dialogs->AnswerFile(path);
        f.Run(importCommand);
        QVERIFY(f.Form->Doc.Modified);
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Importing notes..."));
        const auto& open = f.Dialogs->Calls.at(1);
        QCOMPARE(open.Kind, QStringLiteral("OpenFile"));
        QCOMPARE(open.Text, QStringLiteral("Import From File"));
        QCOMPARE(open.File.DefaultExt, QStringLiteral("MC2"));
        QCOMPARE(open.File.InitialDir, dir.path());
        QVERIFY(open.File.FileMustExist);
        QCOMPARE(f.Shape(), after);
        QCOMPARE(f.SelectedName(), QStringLiteral("X"));
        // The two calls are the save and the open dialog. A third would be a message box, which
        // neither a good export nor a good import may show.
        QCOMPARE(f.Dialogs->Calls.size(), size_t(2));
        // The imported C keeps its ID, body and selection.
        TTreeNode* c = nullptr;
        // Two nodes are titled C by now, so the title alone does not identify the copy. The node
        // that the fixture finds under the name is excluded by its address.
        for (TTreeNode* n = f["A"]->GetNext(); n; n = n->GetNext())
            if (n->Text() == QLatin1String("C") && n != f["C"])
                c = n;
        QVERIFY(c);
        // The import keeps the IDs found in the file and does not renumber them, so after
        // importing a branch into its own document two nodes share one ID.
        QCOMPARE(NoteOf(c)->ID, NoteOf(f["C"])->ID);
        QCOMPARE(NoteOf(c)->Content, QByteArray("{\\rtf1 deep}"));
        QCOMPARE(NoteOf(c)->SelStart, 3);
        // Check answers with an empty string when it has nothing to report about the tree.
        QCOMPARE(treetest::Check(f.Nodes()), QString());
    }

    // A real file dialog leaves no control with the keyboard when it closes; after the import or
    // export the tree has it, and a Down key moves the selection.
    void TreeHasTheKeysAfterwards_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("export") << "ExportSelected";
        QTest::newRow("import") << "ImportAsChildren";
    }
    void TreeHasTheKeysAfterwards()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        TreeShapeFixture f;
        f.Build(QStringLiteral("A,B"));
        f.Form->show();
        f.Form->activateWindow();
        // Qt gives a widget the keyboard focus only in the active window, so the focus checks
        // below would be meaningless before this succeeds.
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        const QString path = dir.filePath(QStringLiteral("branch.mc2"));
        // The import row needs a file to read, so B is exported to the same path first. Importing
        // it under A then gives a child titled B, and the last check can expect "B" in both rows.
        if (command.startsWith(QLatin1String("Import"))) {
            f.Nodes().SetSelected(f["B"]);
            f.Dialogs->AnswerFile(path);
            f.Run(QStringLiteral("ExportSelected"));
            f.Idle();
        }
        f.Nodes().SetSelected(f["A"]);
        // The focus starts in the note, not in the tree, so finding it in the tree at the end
        // proves that the command put it there.
        f.Form->Note->setFocus();
        QTRY_VERIFY(f.Form->Note->hasFocus());
        f.Dialogs->AnswerFile(path);
        f.Dialogs->WhileOpen = [] {
            if (QWidget* w = QApplication::focusWidget())
                w->clearFocus();
        };
        f.Run(command);
        f.Dialogs->WhileOpen = nullptr;
        f.Idle();
        QTRY_VERIFY(f.Form->Tree->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(f.SelectedName(), QStringLiteral("B"));   // after import, A's new child B
    }

    // What is exported is what the user sees, typed text not yet stored included.
    void ExportTakesTheEditorsText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seen.mc2"));
        TreeShapeFixture f;
        f.Build(QStringLiteral("A,B"));
        f.Nodes().SetSelected(f["A"]);
        f.Form->Note->setFocus();
        // The text goes into the editor control only. The export must first bring the selected
        // node's content up to date, or the file would hold A's empty body.
        f.Form->Note->insertPlainText(QStringLiteral("typed a moment ago"));
        f.Dialogs->AnswerFile(path);
        f.Run(QStringLiteral("ExportSelected"));
        f.Idle();
        // The file is read back under B without a dialog. Item(0) below is the imported copy of A,
        // and its content is searched, not compared, because the text is wrapped in the note's own
        // format.
        QVERIFY(f.Form->ImportTreeClip(path, f["B"], bmAddChild));
        QVERIFY(NoteOf(f["B"]->Item(0))->Content.contains("typed a moment ago"));
    }

    // ".MC2" is added after the dialog; an existing file of the completed name is asked about.
    void NamesAndTheExistingFileQuestion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("answer");     // 0: no question expected
        QTest::addColumn<bool>("replaced");
        // A name that does not end in the extension, in any letter case, gets ".MC2" appended and
        // nothing is cut off: "notes.txt" becomes "notes.txt.MC2", while "Mixed.Mc2" stays as
        // typed.
        QTest::newRow("no extension") << "plain" << "plain.MC2" << false << 0 << true;
        QTest::newRow("other extension") << "notes.txt" << "notes.txt.MC2" << false << 0 << true;
        QTest::newRow("mixed case kept") << "Mixed.Mc2" << "Mixed.Mc2" << false << 0 << true;
        // The name typed is the name written, so the dialog's own overwrite prompt covers it and
        // the command must not ask a second time.
        QTest::newRow("typed name existed") << "kept.mc2" << "kept.mc2" << true << 0 << true;
        // The dialog saw only "old", which does not exist, and could not warn about "old.MC2".
        // That is why the command has to ask here.
        QTest::newRow("completed name exists, yes") << "old" << "old.MC2" << true << int(mrYes) << true;
        QTest::newRow("completed name exists, no") << "old" << "old.MC2" << true << int(mrNo) << false;
    }

    void NamesAndTheExistingFileQuestion()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, exists);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString target = dir.filePath(written);
        if (exists)
            WriteAll(target, "older");
        TreeShapeFixture f;
        f.Build(QStringLiteral("A"));
        f.Nodes().SetSelected(f["A"]);
        f.Dialogs->AnswerFile(dir.filePath(typed));
        // An answer is queued only for rows that expect the question. AllAnswered then fails if
        // the question does not come, and the number of calls fails if it comes uninvited.
        if (answer)
            f.Dialogs->Answer(answer);
        f.Run(QStringLiteral("ExportSelected"));
        QVERIFY(f.Dialogs->AllAnswered());
        QCOMPARE(f.Dialogs->Calls.size(), size_t(answer ? 2 : 1));
        if (answer) {
            QCOMPARE(f.Dialogs->Calls.at(1).Kind, QStringLiteral("MessageBox"));
            QCOMPARE(f.Dialogs->Calls.at(1).Text, written + QStringLiteral(" already exists.\nDo you want to replace it?"));
        }
        // For the rows without an older file this also holds when nothing was written, since
        // ReadAll then returns an empty array. The size check below closes that gap.
        QCOMPARE(ReadAll(target) != QByteArray("older"), replaced);
        if (replaced)
            QVERIFY(ReadAll(target).size() > 20);
        // Only the one file: no temporary one left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A damaged file is refused whole: the tree, Modified and the expansion stay.
    void DamagedFileChangesNothing()
    {
        QTemporaryDir dir;
        RecordBuilder b;
        // The last number of a record is its count of children. "second" announces two and only
        // one follows, so the fault shows up after "first" has already been read in full.
        b.V2(40, "first", testsupport::EmptyBody(), 0).V2(41, "second", testsupport::EmptyBody(), 2);
        b.V2(42, "only child", testsupport::EmptyBody(), 0);   // the second child is missing
        const QString path = dir.filePath(QStringLiteral("bad.MC2"));
        WriteAll(path, b.Bytes);
        TreeShapeFixture f;
        f.Build(QStringLiteral("A(A1)"));
        f.Nodes().SetSelected(f["A"]);
        f.Form->Doc.Modified = false;
        // A successful import raises this to the highest ID it brought in. An unchanged value
        // shows that none of the IDs 40 to 42 was taken over before the file was refused.
        const std::int32_t last = f.Form->Doc.LastNodeID;
        f.Dialogs->AnswerFile(path).AnswerOk();
        f.Run(QStringLiteral("ImportAsChildren"));
        QCOMPARE(f.Dialogs->Calls.at(1).Text, QStringLiteral("Bad file format or disk error!"));
        QCOMPARE(f.Shape(), QStringLiteral("A(A1)"));
        QVERIFY(!f.Form->Doc.Modified);
        QCOMPARE(f.Form->Doc.LastNodeID, last);
        // A file that is not there, or a folder, likewise.
        f.Idle();
        f.Dialogs->AnswerFile(dir.path()).AnswerOk();
        f.Run(QStringLiteral("ImportAsChildren"));
        // Every attempt adds two calls, the file dialog and the message, so the second message has
        // index 3.
        QCOMPARE(f.Dialogs->Calls.at(3).Text, QStringLiteral("Bad file format or disk error!"));
        QCOMPARE(f.Shape(), QStringLiteral("A(A1)"));
    }

    void EmptyFileAndCancel()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.mc2"));
        WriteAll(path, QByteArray(1, '\0'));
        TreeShapeFixture f;
        f.Build(QStringLiteral("A(A1)"));
        f.Nodes().SetSelected(f["A"]);
        f.Form->Doc.Modified = false;
        // Cancelled: nothing at all, no busy mode.
        f.Dialogs->AnswerFile(QString());
        f.Run(QStringLiteral("ImportAsChildren"));
        QVERIFY(!f.Form->Doc.Modified);
        QCOMPARE(InputReaching(f.Form->Tree), 2);
        // Cancelling and importing an empty file both end the command without inserting a node.
        // Neither may leave the node list in its update state, so this is checked after each.
        QVERIFY(!f.Nodes().Updating());
        // A file of one byte holds no record, yet the import counts as a change.
        f.Dialogs->AnswerFile(path);
        f.Run(QStringLiteral("ImportAsChildren"));
        QVERIFY(f.Form->Doc.Modified);
        // The target node is expanded even though it got no new child, which turns A(A1) into
        // A*(A1).
        QCOMPARE(f.Shape(), QStringLiteral("A*(A1)"));
        QVERIFY(!f.Nodes().Updating());
        // The root takes no import beside it.
        f.Idle();
        f.Nodes().SetSelected(f.Root());
        f.Run(QStringLiteral("ImportAfter"));
        f.Run(QStringLiteral("ImportBefore"));
        // The count is still that of the two file dialogs above, so neither command on the root
        // got as far as asking for a file.
        QCOMPARE(f.Dialogs->Calls.size(), size_t(2));
    }

    // ImportTreeClip takes path, target and mode directly. It shows no dialog, reports failure
    // through its return value and leaves Modified to the caller.
    void ImportTreeClipForOtherCommands()
    {
        QTemporaryDir dir;
        RecordBuilder b;
        // Records follow each other in pre-order and the child counts give the nesting: T1
        // announces one child, so T2 goes below it, and T3 is again a top node.
        b.V2(900, "T1", testsupport::EmptyBody(), 1, true).V2(901, "T2", testsupport::EmptyBody(), 0);
        b.V2(902, "T3", testsupport::EmptyBody(), 0);
        const QString path = dir.filePath(QStringLiteral("template.mc2"));
        WriteAll(path, b.Bytes);
        TreeShapeFixture f;
        f.Build(QStringLiteral("A"));
        f.Form->Doc.Modified = false;
        QVERIFY(f.Form->ImportTreeClip(path, f["A"], bmAddChild));
        QCOMPARE(f.Shape(), QStringLiteral("A(T1*(T2),T3)"));
        QCOMPARE(Ids(f["A"]), QStringLiteral("A#2 T1#900 T2#901 T3#902"));
        // The counter moves up to the highest imported ID, so that a node created later does not
        // get an ID already in use.
        QCOMPARE(f.Form->Doc.LastNodeID, 902);
        QVERIFY(!f.Form->Doc.Modified);
        QVERIFY(f.Dialogs->Calls.empty());
        QVERIFY(!f.Form->ImportTreeClip(dir.filePath(QStringLiteral("missing.mc2")), f["A"], bmAddChild));
    }
};

QTEST_MAIN(TestTreeClipFiles)
#include "test_treeclipfiles.moc"
