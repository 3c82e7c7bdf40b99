// Templates from the template folder, and files dropped on the tree from a file manager.
#include "../tree/TreeShapes.h"

#include "document/BranchRecord.h"
#include "document/TreeClip.h"
#include "platform/richedit/TRxTextAttributes.h"
#include "platform/ui/DropDownComboBox.h"
#include "app/interchange/Templates.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include "TestSupport.h"

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// A tree clip of one branch "P" with the child "Q" (IDs 70 and 71), written by the program's writer.
void WriteClip(TMainForm& form, const QString& path)
{
    // The branch is built in a scratch tree, so the form's own tree stays as it is; the form only
    // lends its branch context to the writer.
    TTreeNodes scratch;
    scratch.OnDeletion = [](TTreeNode* n) { delete NoteOf(n); };   // the records go with their nodes
    auto* p = new CNote;
    p->ID = 70;
    auto* q = new CNote;
    q->ID = 71;
    TTreeNode* pn = scratch.AddChildObject(nullptr, QStringLiteral("P"), p);
    scratch.AddChildObject(pn, QStringLiteral("Q"), q);
    TBranchContext ctx = form.Doc.BranchContext();
    // A failed QVERIFY returns from this helper only: the test is marked as failed, but the
    // calling test function runs on.
    QVERIFY(WriteTreeClipFile(path, {pn}, ctx));
}

QStringList Items(TMainForm& form)
{
    QStringList out;
    for (int i = 0; i < form.Templates.TemplateList->count(); ++i)
        out << form.Templates.TemplateList->itemText(i);
    return out;
}

QStringList Messages(ScriptedDialogs& d)
{
    // Collects the text of each recorded call in order, so comparing the whole list also proves
    // that no further dialog appeared.
    QStringList out;
    for (const auto& c : d.Calls)
        out << c.Text;
    return out;
}

// The structure under the root: "title#id(children)".
QString Tree(TTreeNode* node)
{
    // Recurses depth first; a leaf gets no brackets. The clip's branch reads P#70(Q#71), so a
    // changed ID shows up as well as a changed place.
    QString s = node->Text() + QLatin1Char('#') + QString::number(NoteOf(node)->ID);
    if (node->HasChildren()) {
        QStringList kids;
        for (int i = 0; i < node->Count(); ++i)
            kids << Tree(node->Item(i));
        s += QLatin1Char('(') + kids.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return s;
}

void Select(TMainForm& form, const QString& item)
{
    const int i = form.Templates.TemplateList->findText(item);
    QVERIFY2(i >= 0, qPrintable(item));
    form.Templates.TemplateList->setCurrentIndex(i);
}

} // namespace

// Each test makes its own temporary folder and its own form fixture, so no test depends on the
// order of the others. Where dialogs are expected, their answers are queued before the command
// that raises them.
class TestTemplates : public QObject {
    Q_OBJECT
private slots:
    void TheListShowsTemplateFilesOnly()
    {
        QTemporaryDir dir;
        // Three names carry a template extension in differing letter case. The other three must be
        // left out: a foreign extension, a leading dot in spite of .txt, and no extension at all.
        for (const char* name : {"b notes.RTF", "a list.txt", "c.Mc2", "report.doc", ".hidden.txt", "noext"})
            WriteBytes(dir.filePath(name), "x");
        // The folder has a name that would pass as a text template, so the list must tell files
        // from folders and not go by the extension alone.
        QVERIFY(QDir(dir.path()).mkdir("folder.txt"));
        TreeShapeFixture f;
        TMainForm& w = *f.Form;
        w.TemplateDir = dir.path(); // no trailing separator: the refresh adds it
        w.RefreshTemplateList();
        QCOMPARE(w.TemplateDir, dir.path() + "/");
        QCOMPARE(Items(w), (QStringList{"a list.txt", "b notes.RTF", "c.Mc2"}));
        QCOMPARE(w.Templates.TemplateList->currentIndex(), 0);
        QVERIFY(w.Control("ApplyTemplate")->isEnabled());
        QVERIFY(w.Control("ApplyTemplate1")->isEnabled());

        // The chosen template stays chosen while it exists; otherwise the first is.
        Select(w, "c.Mc2");
        // The new file sorts to the front and moves c.Mc2 from index 2 to 3. A refresh that kept
        // the index instead of the name would now show b notes.RTF.
        WriteBytes(dir.filePath("0 first.txt"), "x");
        w.RefreshTemplateList();
        QCOMPARE(w.Templates.TemplateList->currentText(), QStringLiteral("c.Mc2"));
        QFile::remove(dir.filePath("c.Mc2"));
        w.TemplateListDropDown(); // opening the list refreshes it
        QCOMPARE(w.Templates.TemplateList->currentText(), QStringLiteral("0 first.txt"));

        // An idle pass leaves the Apply commands as the list set them.
        w.TemplateDir = dir.filePath("missing");
        w.RefreshTemplateList();
        f.Idle();
        QCOMPARE(Items(w), QStringList{});
        QCOMPARE(w.Templates.TemplateList->currentIndex(), -1);
        QVERIFY(!w.Control("ApplyTemplate")->isEnabled());
        QVERIFY(!w.Control("ApplyTemplate1")->isEnabled());
    }

    void TreeClipTemplateAddsItsBranchesEachTime()
    {
        QTemporaryDir dir;
        TreeShapeFixture f;
        TMainForm& w = *f.Form;
        f.Build("A");
        WriteClip(w, dir.filePath("branch.mc2"));
        w.TemplateDir = dir.path();
        w.RefreshTemplateList();
        f.Nodes().SetSelected(f["A"]);
        // Cleared after the tree is built, so that a set flag below can only come from applying
        // the template.
        w.Doc.Modified = false;
        f.Run("ApplyTemplate");
        f.Idle(); // busy mode ends
        f.Run("ApplyTemplate1");
        const QString id = QString::number(NoteOf(f["A"])->ID);
        // Both copies keep the IDs stored in the clip, so 70 and 71 each occur twice under A. The
        // second copy goes in after the first one, not inside it.
        QCOMPARE(Tree(f["A"]), "A#" + id + "(P#70(Q#71),P#70(Q#71))");
        QVERIFY(f["A"]->Expanded());
        QVERIFY(w.Doc.Modified);
        // The document's counter must have caught up with the highest ID that came in with the
        // clip, which is 71.
        QVERIFY(w.Doc.LastNodeID >= 71);
        QVERIFY(f.Dialogs->Calls.empty());
    }

    void TextAndRichTextTemplatesGoInAtTheCaret_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expect"); // the body afterwards; the caret was after "ab"
        // Plain text goes in line by line and each line ends with a break, even the last one,
        // which has none in the file: "two" is followed by a break before "cd".
        QTest::newRow("txt, last line without break") << "t.txt" << QByteArray("one\r\ntwo") << "abone\ntwo\ncd";
        // A lone CR and a lone LF each end a line. The file already ends with a break here, so no
        // second one is added after "z".
        QTest::newRow("txt, LF and CR line ends") << "t.txt" << QByteArray("x\ny\rz\n") << "abx\ny\nz\ncd";
        // The single byte E9 is é in Windows-1252 but is not valid UTF-8 on its own, so reading
        // the file as UTF-8 would lose the letter.
        QTest::newRow("txt, Windows-1252") << "t.txt" << QByteArray("caf\xe9") << QString::fromUtf8("abcafé\ncd");
        // An empty file has no lines, so not even a break goes in. The command still has to mark
        // the document as modified, as the check below holds for every row.
        QTest::newRow("txt, empty") << "t.txt" << QByteArray() << "abcd";
        // Unlike plain text, rich text goes in without an added break, so "cd" follows directly.
        QTest::newRow("rtf") << "t.rtf" << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 X{\\b Y}}") << "abXYcd";
    }
    void TextAndRichTextTemplatesGoInAtTheCaret()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expect);
        QTemporaryDir dir;
        WriteBytes(dir.filePath(file), bytes);
        TreeShapeFixture f;
        TMainForm& w = *f.Form;
        f.Build("A");
        f.Nodes().SetSelected(f["A"]);
        w.Note->SetSelText(QStringLiteral("abcd"));
        // Puts the caret between "b" and "c", so text inserted at the start or the end of the body
        // would fail the comparison.
        w.Note->SetSelStart(2);
        w.TemplateDir = dir.path();
        w.RefreshTemplateList();
        w.Doc.Modified = false;
        f.Run("ApplyTemplate");
        QCOMPARE(w.Note->toPlainText(), expect);
        QVERIFY(w.Doc.Modified);
        QCOMPARE(w.Note->SelLength(), 0);
        if (file.endsWith(".rtf")) {
            // In "abXYcd" the Y stands at position 3, and it is the only letter the template sets
            // in bold.
            w.Note->SetSelStart(3);
            w.Note->SetSelLength(1);
            QVERIFY2(w.Note->SelAttributes().Style() & fsBold, "the template keeps its formatting");
        }
    }

    void ProtectedTextTakesRichTextButNotPlainText()
    {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("p.txt"), "plain");
        WriteBytes(dir.filePath("r.rtf"), "{\\rtf1\\ansi rich}");
        TreeShapeFixture f;
        TMainForm& w = *f.Form;
        f.Build("A");
        f.Nodes().SetSelected(f["A"]);
        w.Note->SetSelText(QStringLiteral("locked"));
        w.Note->SelectAll();
        w.Note->SelAttributes().SetProtected(true);
        // The caret stands inside the protected word, after "loc", so an insertion there has to
        // get past the protection.
        w.Note->SetSelStart(3);
        w.TemplateDir = dir.path();
        w.RefreshTemplateList();
        Select(w, "p.txt");
        f.Run("ApplyTemplate");
        QCOMPARE(w.Note->toPlainText(), QStringLiteral("locked"));
        // Permission to change protected text must be off after either kind of template, or later
        // edits could alter locked text.
        QVERIFY(!w.ProtectChangeAllowed());
        Select(w, "r.rtf");
        // Set again so that the expected "loc" + "rich" + "ked" does not depend on where the
        // refused attempt left the caret.
        w.Note->SetSelStart(3);
        f.Run("ApplyTemplate");
        QCOMPARE(w.Note->toPlainText(), QStringLiteral("locrichked"));
        QVERIFY(!w.ProtectChangeAllowed());
    }

    void AFailedTemplateSaysSoAndChangesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("gone txt") << "gone.txt" << QByteArray();
        QTest::newRow("gone rtf") << "gone.rtf" << QByteArray();
        // The length is given because the data contains zero bytes; without it the array would end
        // at the first of them.
        QTest::newRow("damaged mc2") << "bad.mc2" << QByteArray("\x02\x00\x00\x00garbage", 11);
        // Rich text the reader cannot read whole goes in not even in part.
        QTest::newRow("rtf without its last brace") << "cut.rtf" << QByteArray("{\\rtf1\\ansi Hello {\\b bold}");
        // The braces balance: one outer and 1200 inner ones are opened, and 1201 are closed. Only
        // the depth can make the reader refuse this file.
        QTest::newRow("rtf nested too deep") << "deep.rtf" << QByteArray("{\\rtf1 text") + QByteArray(1200, '{') + "x" + QByteArray(1201, '}');
    }
    void AFailedTemplateSaysSoAndChangesNothing()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        WriteBytes(dir.filePath(file), bytes);
        TreeShapeFixture f;
        TMainForm& w = *f.Form;
        f.Build("A");
        f.Nodes().SetSelected(f["A"]);
        w.TemplateDir = dir.path();
        w.RefreshTemplateList();
        if (file.startsWith("gone"))
            QFile::remove(dir.filePath(file)); // the list still shows it until the next refresh
        w.Doc.Modified = false;
        f.Dialogs->AnswerOk();
        f.Run("ApplyTemplate");
        QCOMPARE(Messages(*f.Dialogs), QStringList{"Unable to load template."});
        QCOMPARE(f.Shape(), QStringLiteral("A"));
        QCOMPARE(w.Note->toPlainText(), QString());
        QVERIFY(!w.Doc.Modified);
        // The permission must also be withdrawn when loading fails, not only after a successful
        // insertion.
        QVERIFY(!w.ProtectChangeAllowed());
    }

    void LocateTemplatePath()
    {
        QTemporaryDir dir, other;
        WriteBytes(other.filePath("t.txt"), "x");
        TreeShapeFixture f;
        TMainForm& w = *f.Form;
        w.TemplateDir = dir.path() + "/";
        // One answer for each of the three runs below, in this order: an empty path for cancel,
        // the path of a file, and a real folder.
        f.Dialogs->AnswerFolder({}).AnswerFolder(other.filePath("t.txt")).AnswerFolder(other.path());
        f.Run("LocateTemplatePath"); // cancelled
        QCOMPARE(w.TemplateDir, dir.path() + "/");
        f.Run("LocateTemplatePath"); // a file, not a folder
        QCOMPARE(w.TemplateDir, dir.path() + "/");
        f.Run("LocateTemplatePath");
        QCOMPARE(w.TemplateDir, other.path() + "/");
        // Accepting a folder fills the list by itself; the test makes no refresh call.
        QCOMPARE(Items(w), QStringList{"t.txt"});
        QCOMPARE(f.Dialogs->Calls[0].Text, QStringLiteral("Select a folder for templates"));
    }

    void DroppedFiles()
    {
        QTemporaryDir dir;
        TreeShapeFixture f;
        TMainForm& w = *f.Form;
        f.Build("A,B");
        WriteClip(w, dir.filePath("clip.MC2"));
        WriteBytes(dir.filePath("bad.mc2"), QByteArray("\x02\x00\x00", 3));
        WriteBytes(dir.filePath("old.mt1"), "x");
        f.Nodes().SetSelected(f["B"]);
        w.Doc.Modified = false;

        // Only the first of several files; a tree clip goes under the selected note.
        w.Templates.DroppedFiles = {dir.filePath("clip.MC2"), dir.filePath("old.mt1"), dir.filePath("bad.mc2")};
        w.TreeDropFileTargetDrop();
        QCOMPARE(f.Shape(false), QStringLiteral("A,B(P(Q))"));
        QVERIFY(f["B"]->Expanded());
        QVERIFY(w.Doc.Modified);
        QVERIFY(f.Dialogs->Calls.empty());

        w.Doc.Modified = false;
        // One OK for each of the two refused drops that follow.
        f.Dialogs->AnswerOk().AnswerOk();
        w.Templates.DroppedFiles = {dir.filePath("bad.mc2")};
        w.TreeDropFileTargetDrop();
        w.Templates.DroppedFiles = {dir.filePath("old.mt1")};
        w.TreeDropFileTargetDrop();
        QCOMPARE(Messages(*f.Dialogs), (QStringList{"Bad file format or disk error!",
                                                     "Only Mirtanel File(*.MT2) or Clip File(*.MC2) are accepted"}));
        QCOMPARE(f.Shape(false), QStringLiteral("A,B(P(Q))"));
        QVERIFY(!w.Doc.Modified);
    }

    void DroppedDocumentOpensAfterTheQuestion()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath("Other.MT2");
        {
            // The inner block destroys this form once the document is saved, before the form that
            // opens the file is created.
            TreeShapeFixture other;
            other.Build("X,Y");
            QVERIFY(other.Form->SaveDocument(doc));
        }
        TreeShapeFixture f;
        TMainForm& w = *f.Form;
        f.Build("A");
        w.Doc.Modified = false;
        f.Dialogs->Answer(mrNo);
        w.Templates.DroppedFiles = {doc};
        w.TreeDropFileTargetDrop();
        QCOMPARE(f.Shape(false), QStringLiteral("A"));
        QCOMPARE(f.Dialogs->Calls[0].Text, "Open file " + doc + "?");
        QCOMPARE(f.Dialogs->Calls[0].DefaultButton, int(mrYes));

        f.Dialogs->Answer(mrYes);
        w.Templates.DroppedFiles = {doc};
        w.TreeDropFileTargetDrop();
        QCOMPARE(w.Doc.DocumentName, doc);
        // The two branches are X and Y: the opened document replaces A instead of being added to
        // it.
        QCOMPARE(f.Root()->Count(), 2);
        QCOMPARE(f.Root()->Item(1)->Text(), QStringLiteral("Y"));
        QVERIFY(!w.Doc.Modified);
    }

    void AFileDragIsCopiedNeverMoved()
    {
        QTemporaryDir dir;
        TreeShapeFixture f;
        TMainForm& w = *f.Form;
        f.Build("A");
        WriteClip(w, dir.filePath("c.mc2"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        f.Nodes().SetSelected(f["A"]);
        QMimeData data;
        // One local file among the URLs is enough for the drag to be accepted, even beside a web
        // address.
        data.setUrls({QUrl::fromLocalFile(dir.filePath("c.mc2")), QUrl(QStringLiteral("https://example.org/x.mc2"))});
        QVERIFY(w.TreeDragOver(&data));
        const QPoint at = w.Tree->viewport()->rect().center();
        // The source offers both copy and move. The tree must settle on copy, since a source that
        // is told "move" may delete its original file.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.Tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.Tree->viewport(), &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(move.dropAction(), Qt::CopyAction);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.Tree->viewport(), &drop);
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        // QTRY_COMPARE keeps processing events until the shape matches or time runs out, so the
        // clip may also be added after the drop event has returned.
        QTRY_COMPARE(f.Shape(false), QStringLiteral("A(P(Q))"));

        QMimeData remote;
        // With no local file among the URLs there is nothing to open, so the drag is refused.
        remote.setUrls({QUrl(QStringLiteral("https://example.org/x.mc2"))});
        QVERIFY(!w.TreeDragOver(&remote));
    }
};

QTEST_MAIN(TestTemplates)
#include "test_templates.moc"
