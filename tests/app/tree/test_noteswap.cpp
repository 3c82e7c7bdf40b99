// The body swap between the tree's records and the editor, and the records' life.
#include "../MainFormFixture.h"

#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Moves the selection between notes of a real main form and checks what travels between the one
// shared editor, Form->Note, and each note's record. SetSelected() drives the swap: the note being
// left gets its caret and changed text stored, then the new note's body is loaded. Tests that fill
// a body or selection by hand do so while another note is selected, since leaving a note stores
// the editor's state in its record. The other tests cover what deletion frees, title editing, the
// search by ID and the drawing callbacks.
class TestNoteSwap : public QObject {
    Q_OBJECT
private slots:
    void TypedTextAndCaretSurviveASwap()
    {
        MainFormFixture f;
        TTreeNode* a = f.Root();
        TTreeNode* b = f.AddChild(a, "B");
        TRxRichEdit* note = f.Form->Note;
        QCOMPARE(f.Nodes().Selected(), a);
        note->setFocus();
        QTest::keyClicks(note, "hello world");
        // Start 6 and length 3 select "wor" in "hello world", a place that neither a reset caret
        // nor one left at the end could match.
        note->SetSelStart(6);
        note->SetSelLength(3);
        QVERIFY(f.Form->Doc.Modified);

        f.Nodes().SetSelected(b);
        QCOMPARE(note->toPlainText(), QString());
        QCOMPARE(NoteOf(a)->SelStart, 6);
        QCOMPARE(NoteOf(a)->SelLength, 3);
        QVERIFY(!NoteOf(a)->Content.isEmpty());

        // Typing has set the flag, so it is cleared here; the last check then sees only what the
        // load does.
        f.Form->Doc.Modified = false;
        f.Nodes().SetSelected(a);
        QCOMPARE(note->toPlainText(), QStringLiteral("hello world"));
        QCOMPARE(note->SelStart(), 6);
        QCOMPARE(note->SelLength(), 3);
        QVERIFY2(!f.Form->Doc.Modified, "loading a body must not mark the document modified");
    }

    // A visit without typing must leave the stored bytes alone. Comparing the text would not show
    // a rewrite, as the same words can be written as different RTF.
    void UnchangedBodyIsNotRewritten()
    {
        MainFormFixture f;
        TTreeNode* b = f.AddChild(f.Root(), "B");
        // Bytes the writer would never produce: they must come back untouched after a visit.
        const QByteArray original = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 keep me\\par}";
        NoteOf(b)->Content = original;
        f.Nodes().SetSelected(b);
        // The body ends in a paragraph mark, which can show up as a trailing line break; trimming
        // leaves just the words.
        QCOMPARE(f.Form->Note->toPlainText().trimmed(), QStringLiteral("keep me"));
        f.Nodes().SetSelected(f.Root());
        QCOMPARE(NoteOf(b)->Content, original);
    }

    void StoredSelectionBeyondTheEndIsClamped()
    {
        MainFormFixture f;
        TTreeNode* b = f.AddChild(f.Root(), "B");
        f.Nodes().SetSelected(b);
        QTest::keyClicks(f.Form->Note, "abc");
        f.Nodes().SetSelected(f.Root());
        // The body is "abc", so a start of 1000 comes back as 3, the end of the text, and nothing
        // is left there for the length of 50 to cover.
        NoteOf(b)->SelStart = 1000;
        NoteOf(b)->SelLength = 50;
        f.Nodes().SetSelected(b);
        QCOMPARE(f.Form->Note->SelStart(), 3);
        QCOMPARE(f.Form->Note->SelLength(), 0);
    }

    void ProtectedBodyLoadsButRefusesEdits()
    {
        MainFormFixture f;
        TTreeNode* b = f.AddChild(f.Root(), "B");
        NoteOf(b)->Content = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\pard\\protect locked\\protect0\\par}";
        f.Nodes().SetSelected(b);
        QCOMPARE(f.Form->Note->toPlainText().trimmed(), QStringLiteral("locked"));
        // The caret is put inside the protected word, after "lo", where a typed letter would have
        // to split it.
        f.Form->Note->SetSelStart(2);
        QTest::keyClicks(f.Form->Note, "x");
        QCOMPARE(f.Form->Note->toPlainText().trimmed(), QStringLiteral("locked"));
        // Leaving and coming back still works: the stored body is loaded over the protected text.
        f.Nodes().SetSelected(f.Root());
        f.Nodes().SetSelected(b);
        QCOMPARE(f.Form->Note->toPlainText().trimmed(), QStringLiteral("locked"));
    }

    void DeletingFreesRecordsAndBookmarks()
    {
        MainFormFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A");
        TTreeNode* a1 = f.AddChild(a, "A1");
        TTreeNode* c = f.AddChild(f.Root(), "C");
        TBookmarkTables& t = f.Form->Doc.Bookmarks;
        t.Groups = QStringList{"one", "two", "three"};
        // After loading, one group may hold a note twice.
        t.Marks[0][0] = a1; t.Marks[0][1] = c; t.MarkCount[0] = 2;
        // The deleted note stands twice in a row here, so a removal that closes the gap and then
        // steps on would miss the second one.
        t.Marks[1][0] = c; t.Marks[1][1] = a1; t.Marks[1][2] = a1; t.MarkCount[1] = 3;
        t.Marks[2][0] = c; t.MarkCount[2] = 1;
        NoteOf(a1)->Marked = true;
        NoteOf(c)->Marked = true;
        const int live = CNote::LiveCount();
        // Deleting A takes its child A1 along, so two records go. Group 0 shrinks from A1, C to C,
        // and group 1 from C, A1, A1 to C; group 2 never held A1 and stays as it is.
        a->Delete();
        QCOMPARE(CNote::LiveCount(), live - 2);
        for (int g = 0; g < 3; ++g) {
            QCOMPARE(t.MarkCount[g], 1);
            QCOMPARE(t.Marks[g][0], c);
        }
        QVERIFY(NoteOf(c)->Marked);
    }

    // A title typed into the tree's in-place editor: the document is modified, and the title
    // shows what the file will hold (Windows-1252), with a notice when characters were replaced.
    void EditingATitleInPlace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Renamed" << "Renamed";
        QTest::newRow("Windows-1252 letters") << QString::fromUtf8("Café €5 Œuvre") << QString::fromUtf8("Café €5 Œuvre");
        // One "?" stands for each character that has no place in the code page: two for the first
        // word and one for the Omega, while the space and "mega" stay.
        QTest::newRow("outside Windows-1252") << QString::fromUtf8("日記 Ωmega") << "?? ?mega";
    }
    void EditingATitleInPlace()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        MainFormFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A");
        f.Form->show();
        QApplication::setActiveWindow(f.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        f.Nodes().SetSelected(a);
        f.Form->Tree->setFocus();
        f.Idle();
        // Cleared after the setup, so that only the title edit can set it again.
        f.Form->Doc.Modified = false;
        QTest::keyClick(f.Form->Tree, Qt::Key_F2);
        QVERIFY(f.Form->Tree->IsEditing());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        editor->insert(typed);   // as an input method delivers it
        // The editor still holds what was typed; characters are replaced only when the title is
        // accepted with Return.
        QCOMPARE(editor->text(), typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!f.Form->Tree->IsEditing());
        QCOMPARE(a->Text(), shown);
        QVERIFY(f.Form->Doc.Modified);
        f.Idle();
        const QString notice = QStringLiteral("Characters a title cannot hold became \"?\"");
        // The notice is expected only in the row where the title had to change.
        QCOMPARE(f.Form->StatusActivity->text(), shown == typed ? QStringLiteral("Ready") : notice);
        // The notice lasts until the next command.
        f.Form->Control("CopyTitle")->trigger();
        f.Idle();
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Ready"));
    }

    // IDs 7 and 9 are each given twice, so the order of the search decides. In pre-order the notes
    // are the root (1), A (7), A1 (9), B (9), B1 (7): 9 finds A1 before B, where a search level by
    // level would find B. The starting note itself counts, a search from B stays below it and
    // finds B1 for 7, and an unknown ID or a null start gives null.
    void FindNodeByIdIsPreOrder()
    {
        MainFormFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A", 7);
        TTreeNode* a1 = f.AddChild(a, "A1", 9);
        TTreeNode* b = f.AddChild(f.Root(), "B", 9);
        f.AddChild(b, "B1", 7);
        QCOMPARE(f.Form->FindNodeByID(9, f.Root()), a1);
        QCOMPARE(f.Form->FindNodeByID(7, f.Root()), a);
        QCOMPARE(f.Form->FindNodeByID(7, b), b->GetFirstChild());
        QCOMPARE(f.Form->FindNodeByID(1, f.Root()), f.Root());
        QCOMPARE(f.Form->FindNodeByID(42, f.Root()), nullptr);
        QCOMPARE(f.Form->FindNodeByID(1, nullptr), nullptr);
    }

    void DrawCallbacksUseTheRecord()
    {
        MainFormFixture f;
        CNote* n = NoteOf(f.Root());
        n->TitleFont.Name = "Courier New";
        n->TitleFont.Size = 30;
        n->TitleFont.Style = fsBold | fsStrikeOut;
        n->TitleColor = 0x0000FF;
        n->TitleBackColor = clWindow;
        TMirTree* tree = f.Form->Tree;
        // The callbacks are called directly, without painting; they leave their results in the
        // tree's Draw fields.
        f.Form->TreeGetDrawFont(tree, f.Root());
        QCOMPARE(tree->DrawFont.Name, QStringLiteral("Courier New"));
        QCOMPARE(tree->DrawFont.Style, fsBold | fsStrikeOut);
        // The name and style come from the record but the size from the tree's own font, so the
        // stored 30 has no effect.
        QCOMPARE(tree->DrawFont.Size, tree->font().pointSize());
        f.Form->TreeGetDrawColors(tree, f.Root());
        QCOMPARE(tree->DrawTextColor, TColor(0x0000FF));
        QCOMPARE(tree->DrawBackColor, clWindow);
    }
};

QTEST_MAIN(TestNoteSwap)
#include "test_noteswap.moc"
