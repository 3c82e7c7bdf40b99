// The Tree menu's commands on a main window: moves, adds, deletes, expand and collapse, titles,
// keys and the refresh of their controls.
#include "TreeShapes.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QtTest>

namespace {
// Put into the status line before a command; if it is still there afterwards, the command left the
// line alone.
const QString Untouched = QStringLiteral("untouched");
// Controls that the refresh does not switch. Refresh_data lists them among the enabled ones, and
// Refresh does not disable them first, since no pass would enable them again.
const QStringList NeverDisabled = {"AddAsChild", "AddAsChild1", "AddAdChild2", "EditTitle", "CopyTitle", "PasteTitle",
                                   "SortSelectedOneLevel2", "SortSelectedAllLevels2"};

// Puts text into the selected note's body through the editor, as typing does.
void Type(MainFormFixture& f, const QString& text)
{
    // Goes through the editor and not into Content, so the text and its undo history live in the
    // editor until a body swap stores the text in the note.
    f.Form->Note->setFocus();
    f.Form->Note->insertPlainText(text);
}

// As the window system delivers one: a press and release, then the double click.
void DoubleClick(TMirTree* tree, TTreeNode* node)
{
    // The clicks go to the viewport, the widget in which a scroll area gets its mouse events.
    const QPoint at = tree->NodeRect(node).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}
}

// Each test sets up a tree, selects a note and runs a command by its control's name or its key.
// Reading the shape back as a string checks order, nesting and open state in one compare. The root
// is not written in the string and goes by the name R. Other checks cover what a shape cannot
// show: the modified flag, the status line, the selection and whether the editor swapped its body.
// Idle() runs the pass that refreshes the controls and ends the busy state.
class TestTreeCommands : public QObject {
    Q_OBJECT
private slots:
    void Moves_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after");   // same as shape: nothing may happen
        QTest::addColumn<QString>("parent");

        QTest::newRow("up") << "A,B,C" << "B" << "MoveUp" << "B,A,C" << "R";
        QTest::newRow("up on a first child") << "A,B,C" << "A" << "MoveUp" << "A,B,C" << "R";
        // A move takes the whole branch along, and each note keeps its own open state: B1 closed,
        // B2 open.
        QTest::newRow("up keeps the branch") << "A,B*(B1(X),B2*(Y))" << "B" << "MoveUp" << "B*(B1(X),B2*(Y)),A" << "R";
        QTest::newRow("down") << "A,B,C,D" << "A" << "MoveDown" << "B,A,C,D" << "R";
        QTest::newRow("down on the last but one") << "A,B,C" << "B" << "MoveDown" << "A,C,B" << "R";
        QTest::newRow("down on a last child") << "A,B,C" << "C" << "MoveDown" << "A,B,C" << "R";
        // The note becomes the next sibling of its old parent, so A2 lands between A and B. A
        // keeps its star because A1 and A3 remain.
        QTest::newRow("left") << "A*(A1,A2,A3),B" << "A2" << "MoveLeft" << "A*(A1,A3),A2,B" << "R";
        QTest::newRow("left of a last child's last child") << "A,B*(B1,B2)" << "B2" << "MoveLeft" << "A,B*(B1),B2" << "R";
        // A loses its last child and with it the star, while A1 brings its own closed branch
        // along.
        QTest::newRow("left of an only child") << "A*(A1(X)),B" << "A1" << "MoveLeft" << "A,A1(X),B" << "R";
        QTest::newRow("left of a child of the root") << "A,B" << "B" << "MoveLeft" << "A,B" << "R";
        // The note becomes the last child of the sibling before it, and that sibling opens to show
        // it: "A(A1)" turns into "A*(A1,B*(B1))".
        QTest::newRow("right") << "A(A1),B*(B1),C" << "B" << "MoveRight" << "A*(A1,B*(B1)),C" << "A";
        QTest::newRow("right keeps collapsed notes") << "A,B(B1*(X))" << "B" << "MoveRight" << "A*(B(B1*(X)))" << "A";
        QTest::newRow("right on a first child") << "A,B" << "A" << "MoveRight" << "A,B" << "R";
        // The root has no parent, so the expected parent name is empty.
        QTest::newRow("the root") << "A" << "R" << "MoveDown" << "A" << "";
        // The twins run the same handlers.
        QTest::newRow("popup up") << "A,B" << "B" << "MoveUp1" << "B,A" << "R";
        QTest::newRow("button right") << "A,B" << "B" << "MoveRight2" << "A*(B)" << "A";
    }

    void Moves()
    {
        QFETCH(QString, shape);
        QFETCH(QString, selected);
        QFETCH(QString, command);
        QFETCH(QString, after);
        QFETCH(QString, parent);
        TreeShapeFixture f;
        f.Build(shape);
        f.Nodes().SetSelected(f[selected]);
        // Typing gives the editor an undo history, which a body swap would lose. The check after
        // it makes sure that there is one to lose.
        Type(f, QStringLiteral("body of ") + selected);
        QVERIFY(f.Form->Note->CanUndo());
        f.Form->Doc.Modified = false;
        f.Form->StatusActivity->setText(Untouched);
        f.Changing = 0;

        f.Run(command);

        QCOMPARE(f.Shape(), after);
        // The expectation comes from the row: equal shapes mean that nothing moved, so the
        // document must stay unmodified and the status text untouched.
        const bool moved = after != shape;
        QCOMPARE(f.Form->Doc.Modified, moved);
        if (!moved)
            QCOMPARE(f.Form->StatusActivity->text(), Untouched);
        QCOMPARE(f.SelectedName(), selected);
        QCOMPARE(f[selected]->Parent() ? f[selected]->Parent()->Text() : QString(), parent);
        // No body swap: the editor still holds the typed text with its undo history.
        QCOMPARE(f.Changing, 0);
        QCOMPARE(f.Form->Note->toPlainText(), QStringLiteral("body of ") + selected);
        QVERIFY(f.Form->Note->CanUndo());
    }

    void Adds_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after");

        QTest::newRow("after") << "A,B,C" << "A" << "AddAfter" << "A,New Note,B,C";
        QTest::newRow("after a last child") << "A,B" << "B" << "AddAfter" << "A,B,New Note";
        // The root can have no sibling, so adding after or before it does nothing, while adding a
        // child to it works.
        QTest::newRow("after the root") << "A" << "R" << "AddAfter" << "A";
        QTest::newRow("before") << "A,B,C" << "B" << "AddBefore" << "A,New Note,B,C";
        QTest::newRow("before a first child") << "A*(A1)" << "A1" << "AddBefore" << "A*(New Note,A1)";
        QTest::newRow("before the root") << "A" << "R" << "AddBefore" << "A";
        // A new child goes last, and the closed parent opens to show it.
        QTest::newRow("child of a collapsed note") << "A(A1),B" << "A" << "AddAsChild" << "A*(A1,New Note),B";
        QTest::newRow("child of a leaf") << "A,B" << "B" << "AddAsChild" << "A,B*(New Note)";
        QTest::newRow("child of the root") << "A" << "R" << "AddAsChild" << "A,New Note";
        QTest::newRow("button") << "A" << "A" << "AddAdChild2" << "A*(New Note)";
    }

    void Adds()
    {
        QFETCH(QString, shape);
        QFETCH(QString, selected);
        QFETCH(QString, command);
        QFETCH(QString, after);
        TreeShapeFixture f;
        f.Build(shape);
        TTreeNode* from = f[selected];
        CNote* fromNote = NoteOf(from);
        // Values that are easy to tell from defaults. The font's own colour differs from
        // TitleColor, so a mix-up of the two would show.
        fromNote->TitleFont = TFontValue{QStringLiteral("Courier New"), 9, fsBold | fsItalic, 0x0000FF};
        fromNote->TitleColor = 0x00FF00;
        fromNote->TitleBackColor = 0x80000005;
        f.Nodes().SetSelected(from);
        Type(f, QStringLiteral("kept"));
        // IDs are never reused: the highest ever handed out counts, not the highest in the tree.
        f.Form->Doc.LastNodeID = 70;
        f.Form->Doc.Modified = false;
        f.Form->StatusActivity->setText(Untouched);

        f.Run(command);

        QCOMPARE(f.Shape(), after);
        // An add that cannot act leaves no trace: no ID is used up, and the modified flag, status
        // text and selection stay as they were.
        if (after == shape) {
            QCOMPARE(f.Form->Doc.LastNodeID, 70);
            QVERIFY(!f.Form->Doc.Modified);
            QCOMPARE(f.Form->StatusActivity->text(), Untouched);
            QCOMPARE(f.Nodes().Selected(), from);
            return;
        }
        // The command selects the note it made, which is how the test gets hold of it.
        TTreeNode* created = f.Nodes().Selected();
        QCOMPARE(created->Text(), QStringLiteral("New Note"));
        QVERIFY(created->IsVisible());
        const CNote* note = NoteOf(created);
        // One above the 70 set before the command, and the counter moves along with it.
        QCOMPARE(note->ID, 71);
        QCOMPARE(f.Form->Doc.LastNodeID, 71);
        QCOMPARE(note->TitleFont, fromNote->TitleFont);
        QCOMPARE(note->TitleColor, fromNote->TitleColor);
        QCOMPARE(note->TitleBackColor, fromNote->TitleBackColor);
        // The new note inherits the look of the title, not the body.
        QVERIFY(note->Content.isEmpty());
        QCOMPARE(f.Form->CreatedNote, nullptr);
        QVERIFY(f.Form->Doc.Modified);
        // The body swap ran: the editor is empty and the left note kept what was typed.
        QCOMPARE(f.Form->Note->toPlainText(), QString());
        QVERIFY(fromNote->Content.contains("kept"));
    }

    void AddStartsEditingTheTitle()
    {
        TreeShapeFixture f;
        f.Build("A");
        // The window has to be shown first: a tree that cannot take the focus does not start an
        // edit, as Titles checks.
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Nodes().SetSelected(f["A"]);
        f.Run("AddAfter");
        QVERIFY(f.Form->Tree->IsEditing());
        // The in-place editor is found through the focus. The cast gives null if another kind of
        // widget has it.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("New Note"));
        // The whole proposed title is selected, so the first letter typed replaces it.
        QCOMPARE(editor->selectedText(), QStringLiteral("New Note"));
        QTest::keyClicks(editor, "Shopping");
        QTest::keyClick(editor, Qt::Key_Return);
        // Retries while events run, as the new title need not be in the tree by the time the key
        // press returns.
        QTRY_COMPARE(f.Shape(), QStringLiteral("A,Shopping"));
    }

    // While a title is edited in place, the standard editing keys act on the title, also those
    // that a window command has (Select All is Ctrl+A); the note's body stays as it was.
    void EditingKeysActOnTheTitle()
    {
        TreeShapeFixture f;
        f.Build("A");
        f.Form->show();
        f.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        f.Nodes().SetSelected(f["A"]);
        f.Form->Note->setFocus();
        // Gives the window's Select All something to select, so that the idle pass enables it.
        // Disabled, it could not compete for Ctrl+A and the steps would prove little.
        QTest::keyClicks(f.Form->Note, "body text");
        f.Idle();   // Select All is enabled now
        QVERIFY(f.Form->Control("SelectAll")->isEnabled());
        f.Run("EditTitle");
        QVERIFY(f.Form->Tree->IsEditing());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // setText also clears the line edit's undo history, so Ctrl+Z can undo just what the steps
        // do.
        editor->setText(QStringLiteral("Shopping"));
        // With an emptied clipboard, the first paste can get its text only from the copy step.
        QApplication::clipboard()->clear();
        // A key, then the text, cursor position and selection expected after it.
        struct Step { QKeyCombination Key; const char* Text; int Cursor; const char* Selected; };
        // Each step goes on from the state the last one left. Ctrl+C takes "Shopping", Home drops
        // the selection, Delete leaves "hopping" and Ctrl+Z brings the S back. End moves to 8, and
        // the paste makes 8 + 8 = 16 characters. The cut then empties the title, and the last
        // paste shows that the cut text had reached the clipboard.
        const Step steps[] = {
            {Qt::CTRL | Qt::Key_A, "Shopping", 8, "Shopping"},
            {Qt::CTRL | Qt::Key_C, "Shopping", 8, "Shopping"},
            {QKeyCombination(Qt::Key_Home), "Shopping", 0, ""},
            {QKeyCombination(Qt::Key_Delete), "hopping", 0, ""},
            {Qt::CTRL | Qt::Key_Z, "Shopping", 0, ""},
            {QKeyCombination(Qt::Key_End), "Shopping", 8, ""},
            {Qt::CTRL | Qt::Key_V, "ShoppingShopping", 16, ""},
            {Qt::CTRL | Qt::Key_A, "ShoppingShopping", 16, "ShoppingShopping"},
            {Qt::CTRL | Qt::Key_X, "", 0, ""},
            {Qt::CTRL | Qt::Key_V, "ShoppingShopping", 16, ""},
        };
        for (const Step& s : steps) {
            const QString where = QKeySequence(s.Key).toString();
            QTest::keyClick(editor, s.Key.key(), s.Key.keyboardModifiers());
            QVERIFY2(f.Form->Tree->IsEditing(), qPrintable(where));
            QCOMPARE(editor->text(), QString::fromLatin1(s.Text));
            QCOMPARE(editor->cursorPosition(), s.Cursor);
            QCOMPARE(editor->selectedText(), QString::fromLatin1(s.Selected));
            // A Ctrl+A that got through to the window would select the 9 characters of "body
            // text".
            QCOMPARE(f.Form->Note->SelLength(), 0);
        }
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "List");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(f.Shape(), QStringLiteral("List"));
        QCOMPARE(f.Form->Note->toPlainText(), QStringLiteral("body text"));
    }

    void DeleteSelected()
    {
        TreeShapeFixture f;
        f.Build("A,B*(B1(X),B2),C");
        TBookmarkTables& bm = f.Form->Doc.Bookmarks;
        bm.Groups = QStringList{QStringLiteral("one"), QStringLiteral("two")};
        // X is marked in both groups. Deleting B's branch takes the middle entry from the first
        // group and both entries from the second. Marks hold node pointers, so an entry left
        // behind would point at a deleted node.
        bm.MarkCount[0] = 3;
        bm.Marks[0][0] = f["A"];
        bm.Marks[0][1] = f["X"];
        bm.Marks[0][2] = f["C"];
        bm.MarkCount[1] = 2;
        bm.Marks[1][0] = f["B1"];
        bm.Marks[1][1] = f["X"];
        for (const char* n : {"A", "X", "C", "B1"})
            NoteOf(f[n])->Marked = true;
        // Gives the editor something to show once the deletion has moved the selection to the
        // root.
        NoteOf(f.Root())->Content = "{\\rtf1\\ansi root body\\par}";
        f.Nodes().SetSelected(f["B"]);
        const int live = CNote::LiveCount();
        const int lastId = f.Form->Doc.LastNodeID;
        f.Form->Doc.Modified = false;

        // No is answered first, while the tree is whole: nothing may change, and the recorded call
        // shows how the question was put.
        f.Dialogs->Answer(mrNo);
        f.Run("DeleteSelected");
        QCOMPARE(f.Shape(), QStringLiteral("A,B*(B1(X),B2),C"));
        QVERIFY(!f.Form->Doc.Modified);
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
        const ScriptedDialogs::Call& ask = f.Dialogs->Calls[0];
        QCOMPARE(ask.Text, QStringLiteral("Are you sure to delete selected note including all its sub notes?"));
        QCOMPARE(ask.Caption, QStringLiteral("Confirm"));
        QCOMPARE(ask.Buttons, int(mbYesNo));
        QCOMPARE(ask.DefaultButton, int(mrNo));

        f.Dialogs->Answer(mrYes);
        f.Run("DeleteSelected2");
        QCOMPARE(f.Shape(), QStringLiteral("A,C"));
        // Four notes are gone: B with B1, X and B2.
        QCOMPARE(CNote::LiveCount(), live - 4);
        // The selection goes to the root, B's parent, and not to a neighbour such as A or C. The
        // editor then shows the root's body.
        QCOMPARE(f.SelectedName(), QStringLiteral("R"));
        QCOMPARE(f.Form->Note->toPlainText().trimmed(), QStringLiteral("root body"));
        QVERIFY(f.Form->Doc.Modified);
        // The gap is closed: A stays at index 0 and C moves from 2 to 1.
        QCOMPARE(bm.MarkCount[0], 2);
        QCOMPARE(bm.Marks[0][0], f["A"]);
        QCOMPARE(bm.Marks[0][1], f["C"]);
        QCOMPARE(bm.MarkCount[1], 0);
        // Busy until the next idle pass.
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Deleting notes..."));
        // While the status says busy, input does not reach the tree. The idle pass lets it through
        // again and puts the status back to Ready.
        QCOMPARE(InputReaching(f.Form->Tree), 0);
        f.Idle();
        QCOMPARE(InputReaching(f.Form->Tree), 2);
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Ready"));

        // IDs are not handed out again.
        f.Run("AddAsChild");
        // The counter kept its value through the deletion, so the next ID is one above it although
        // four notes are gone.
        QCOMPARE(NoteOf(f.Nodes().Selected())->ID, lastId + 1);
    }

    void DeleteChildren()
    {
        TreeShapeFixture f;
        f.Build("A,B*(B1*(X),B2),C");
        f.Nodes().SetSelected(f["B"]);
        Type(f, QStringLiteral("B's body"));
        const int live = CNote::LiveCount();
        f.Changing = 0;

        f.Dialogs->Answer(mrNo);
        f.Run("DeleteChildren");
        QCOMPARE(f.Shape(), QStringLiteral("A,B*(B1*(X),B2),C"));

        f.Dialogs->Answer(mrYes);
        f.Run("DeleteChildren1");
        QCOMPARE(f.Dialogs->Calls.back().Text, QStringLiteral("Are you sure to delete the selected note's sub notes?"));
        QCOMPARE(f.Dialogs->Calls.back().DefaultButton, int(mrNo));
        QCOMPARE(f.Shape(), QStringLiteral("A,B,C"));
        // B1, X and B2 are gone, while B itself stays and merely loses its star.
        QCOMPARE(CNote::LiveCount(), live - 3);
        QCOMPARE(f.SelectedName(), QStringLiteral("B"));
        // B is still selected, so there is nothing to swap, and the text typed into the editor is
        // still there.
        QCOMPARE(f.Changing, 0);
        QCOMPARE(f.Form->Note->toPlainText(), QStringLiteral("B's body"));
        QVERIFY(f.Form->Doc.Modified);
    }

    void DeleteWithoutItsRequirementAsksNothing()
    {
        TreeShapeFixture f;
        f.Build("A");
        f.Form->Doc.Modified = false;
        f.Nodes().SetSelected(f.Root());
        // The root cannot be deleted, and A has no children to delete. Both commands must give up
        // before they ask, so no answer is queued for them.
        f.Run("DeleteSelected");
        f.Nodes().SetSelected(f["A"]);
        f.Run("DeleteChildren");
        QVERIFY(f.Dialogs->Calls.empty());
        QCOMPARE(f.Shape(), QStringLiteral("A"));
        QVERIFY(!f.Form->Doc.Modified);
    }

    void ExpandCollapse_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("selectedAfter");

        // A opens, while A1 below it stays closed.
        QTest::newRow("expand one level") << "A(A1(X))" << "A" << "ExpandSelected" << "A*(A1(X))" << "A";
        QTest::newRow("expand all levels") << "A(A1(X)),B(B1)" << "A" << "ExpandAllLevels" << "A*(A1*(X)),B(B1)" << "A";
        QTest::newRow("expand the tree") << "A(A1(X)),B(B1)" << "B" << "ExpandAllInTheTree" << "A*(A1*(X)),B*(B1)" << "B";
        // A closes but A1 keeps its own star, so opening A again shows the branch as it was.
        QTest::newRow("collapse one level") << "A*(A1*(X))" << "A" << "CollapseSelected" << "A(A1*(X))" << "A";
        // Works from the selected note down: A1 closes and its parent A stays open.
        QTest::newRow("collapse all levels") << "A*(A1*(X))" << "A1" << "CollapseAllLevels" << "A*(A1(X))" << "A1";
        // X is hidden once its parents close, and the selection goes to the root, not to A,
        // although A can still be seen.
        QTest::newRow("collapse the tree hides the selected") << "A*(A1*(X)),B*(B1)" << "X" << "CollapseAllInTheTree" << "A(A1(X)),B(B1)" << "R";
        QTest::newRow("collapse a leaf") << "A,B" << "B" << "CollapseSelected" << "A,B" << "B";
    }

    void ExpandCollapse()
    {
        QFETCH(QString, shape);
        QFETCH(QString, selected);
        QFETCH(QString, command);
        QFETCH(QString, after);
        QFETCH(QString, selectedAfter);
        TreeShapeFixture f;
        f.Build(shape);
        // Each body names its note, so the editor's text tells which note it shows.
        for (auto it = f.Named.begin(); it != f.Named.end(); ++it)
            NoteOf(it.value())->Content = "{\\rtf1\\ansi body of " + it.key().toLatin1() + "\\par}";
        f.Nodes().SetSelected(f[selected]);
        f.Form->Doc.Modified = false;

        f.Run(command);

        QCOMPARE(f.Shape(), after);
        QCOMPARE(f.SelectedName(), selectedAfter);
        QCOMPARE(f.Form->Note->toPlainText().trimmed(), QStringLiteral("body of ") + selectedAfter);
        // Opening and closing notes does not count as a change to the document.
        QVERIFY(!f.Form->Doc.Modified);
    }

    void Titles()
    {
        TreeShapeFixture f;
        f.Build("A,B");
        f.Nodes().SetSelected(f["A"]);
        f.Form->Doc.Modified = false;
        f.Run("CopyTitle");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A"));
        QVERIFY(!f.Form->Doc.Modified);

        // Pasted as it stands, line breaks included.
        QGuiApplication::clipboard()->setText(QStringLiteral("two\nlines"));
        f.Nodes().SetSelected(f["B"]);
        f.Run("PasteTitle1");
        QCOMPARE(f["B"]->Text(), QStringLiteral("two\nlines"));
        QVERIFY(f.Form->Doc.Modified);

        // What a title cannot hold becomes "?" in the tree as in the file, with the notice the
        // in-place edit gives.
        QGuiApplication::clipboard()->setText(QStringLiteral("Caf\u00e9 \u20ac \u4e2d\u6587 \U0001F600"));
        f.Run("PasteTitle");
        // One "?" stands for one character: two for the two Chinese ones and one for the emoji,
        // although QString holds that as two UTF-16 units. The é and the € fit into a title and
        // stay.
        QCOMPARE(f["B"]->Text(), QStringLiteral("Caf\u00e9 \u20ac ?? ?"));
        f.Idle();
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Characters a title cannot hold became \"?\""));
        // Copies the converted title back to the clipboard. The paste after it therefore holds
        // nothing that needs replacing, and no notice may come up.
        f.Form->Control("CopyTitle")->trigger();
        f.Idle();
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Ready"));
        f.Run("PasteTitle");
        f.Idle();
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Ready"));   // a title it holds

        // No text on the clipboard: an empty title.
        QGuiApplication::clipboard()->clear();
        f.Run("PasteTitle");
        QCOMPARE(f["B"]->Text(), QString());

        // Editing needs a tree that can take the focus.
        f.Run("EditTitle");
        // The window has not been shown yet, so no edit starts. The same command from another
        // control works once the window is exposed.
        QVERIFY(!f.Form->Tree->IsEditing());
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Run("EditTitle1");
        QVERIFY(f.Form->Tree->IsEditing());
    }

    // A click on the selected note arms the in-place editor; a click into the editor before it
    // opens takes the focus, and what is typed then goes into the note, not into the title.
    void NoInPlaceEditAfterTheFocusLeft()
    {
        TreeShapeFixture f;
        f.Build("A,B");
        f.Form->show();
        QApplication::setActiveWindow(f.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        f.Nodes().SetSelected(f["A"]);
        f.Form->Tree->setFocus();
        f.Idle();
        QTest::mouseClick(f.Form->Tree->viewport(), Qt::LeftButton, {}, f.Form->Tree->NodeRect(f["A"]).center());
        QTest::mouseClick(f.Form->Note->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(f.Form->Note->hasFocus());
        // Waits past the double-click interval with 200 ms to spare, so that an edit still pending
        // has had its time to open.
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        QVERIFY(!f.Form->Tree->IsEditing());
        // Types into whatever holds the focus, so a title editor opened by mistake would catch the
        // text and the body check would fail.
        QTest::keyClicks(QApplication::focusWidget(), "typed");
        QCOMPARE(f["A"]->Text(), QStringLiteral("A"));
        QCOMPARE(f.Form->Note->toPlainText(), QStringLiteral("typed"));

        // With the focus still in the tree the click opens the editor as before.
        f.Form->Tree->setFocus();
        QTest::mouseClick(f.Form->Tree->viewport(), Qt::LeftButton, {}, f.Form->Tree->NodeRect(f["A"]).center());
        QTRY_VERIFY(f.Form->Tree->IsEditing());
    }

    void DoubleClickGoesToTheEditorFromALeaf()
    {
        TreeShapeFixture f;
        f.Build("A(A1),B");
        f.Form->show();
        QApplication::setActiveWindow(f.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        f.Nodes().SetSelected(f["A"]);
        f.Form->Tree->setFocus();
        // A note with children keeps the focus in the tree.
        DoubleClick(f.Form->Tree, f["A"]);
        QVERIFY(f.Form->Tree->hasFocus());
        // A was closed, so the double click has opened it as well as left the focus in the tree.
        QVERIFY(f["A"]->Expanded());
        f.Nodes().SetSelected(f["B"]);
        DoubleClick(f.Form->Tree, f["B"]);
        QVERIFY(f.Form->Note->hasFocus());
    }

    void Keys()
    {
        TreeShapeFixture f;
        f.Build("A,B");
        // A command's end delivers what is queued: the tip of the first paint would count as a dialog.
        f.Form->ShowTipOnStart = false;
        f.Form->show();
        QApplication::setActiveWindow(f.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        // The main menu's keys act in the editor too.
        f.Nodes().SetSelected(f["B"]);
        // Brings the controls in line with B before the keys, since a disabled command would
        // ignore its shortcut.
        f.Idle();
        f.Form->Note->setFocus();
        // F5 belongs to AddAfter, so the new note follows the selected B.
        QTest::keyClick(f.Form->Note, Qt::Key_F5);
        QTRY_VERIFY(f.Form->Tree->IsEditing());
        QCOMPARE(f.Shape(), QStringLiteral("A,B,New Note"));
        // Ends the edit and leaves the proposed title. With the editor still open, the keys below
        // would meet a title being edited.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!f.Form->Tree->IsEditing());
        f.Idle();

        // Ctrl+arrows only while the tree has the focus, and once per press.
        f.Form->Note->setFocus();
        QTest::keyClick(f.Form->Note, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(f.Shape(), QStringLiteral("A,B,New Note"));
        f.Form->Tree->setFocus();
        // New Note is still selected and moves over B once. Handled twice, the press would give
        // "New Note,A,B".
        QTest::keyClick(f.Form->Tree, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(f.Shape(), QStringLiteral("A,New Note,B"));
        f.Idle();

        // Ctrl+Del from the editor asks before deleting.
        f.Form->Note->setFocus();
        f.Dialogs->Answer(mrYes);
        // New Note is still the selected one, so deleting it brings back "A,B". The single
        // recorded call shows that the question came up once.
        QTest::keyClick(f.Form->Note, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.Shape(), QStringLiteral("A,B"));
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
    }

    // A Ctrl+arrow whose move cannot act stays with the tree: the selection must not move, or
    // the next press would move another note.
    void MoveKeysThatCannotActChangeNothing_data()
    {
        // Each row picks a note at the limit for its key: B1 has no sibling before it, C has none
        // after it, B's parent is the root, and A1 has no sibling to move under.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("key");
        QTest::newRow("up on a first child") << "B1" << int(Qt::Key_Up);
        QTest::newRow("down on a last child") << "C" << int(Qt::Key_Down);
        QTest::newRow("left on a child of the root") << "B" << int(Qt::Key_Left);
        QTest::newRow("right on a first child") << "A1" << int(Qt::Key_Right);
        QTest::newRow("up on the root") << "R" << int(Qt::Key_Up);
    }
    void MoveKeysThatCannotActChangeNothing()
    {
        QFETCH(QString, selected);
        QFETCH(int, key);
        const QString shape = QStringLiteral("A*(A1,A2),B*(B1*(X)),C");
        TreeShapeFixture f;
        f.Build(shape);
        f.Form->show();
        QApplication::setActiveWindow(f.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        f.Nodes().SetSelected(f[selected]);
        f.Form->Tree->setFocus();
        f.Form->Doc.Modified = false;
        // Pressed twice, because a selection that slipped on the first press would do its harm on
        // the second.
        for (int press = 0; press < 2; ++press) {
            f.Idle();   // the command is disabled, as it is for the user
            QTest::keyClick(f.Form->Tree, Qt::Key(key), Qt::ControlModifier);
            QCOMPARE(f.SelectedName(), selected);
            QCOMPARE(f.Shape(), shape);
        }
        QVERIFY(!f.Form->Doc.Modified);
        // A move that can act still runs from its key.
        f.Nodes().SetSelected(f["B"]);
        // The pass enables the move for B, which has A before it.
        f.Idle();
        QTest::keyClick(f.Form->Tree, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(f.Shape(), QStringLiteral("B*(B1*(X)),A*(A1,A2),C"));
    }

    // Past the largest ID a new note takes the smallest positive one that no note holds.
    void NewNoteIDsStayPositiveAndUnique()
    {
        TreeShapeFixture f;
        f.Build("A,B,C");
        // The root holds 1 and B holds 2, so 3 is the smallest free ID. A has the largest int, and
        // C's negative ID takes no positive one away.
        NoteOf(f.Root())->ID = 1;
        NoteOf(f["A"])->ID = 2147483647;
        NoteOf(f["B"])->ID = 2;
        NoteOf(f["C"])->ID = -5;
        // The counter is at the largest int, so one above it would overflow and the new ID has to
        // come from a search.
        f.Form->Doc.LastNodeID = 2147483647;
        f.Nodes().SetSelected(f["A"]);
        f.Run("AddAfter");
        QCOMPARE(NoteOf(f.Nodes().Selected())->ID, 3);
        // The note just added holds 3, so this search ends at 4.
        f.Run("AddAsChild");
        QCOMPARE(NoteOf(f.Nodes().Selected())->ID, 4);
        // The counter does not drop to 3 or 4, so it still stands for the highest ID handed out.
        QCOMPARE(f.Form->Doc.LastNodeID, 2147483647);
    }

    void Refresh_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");

        // SortAllInTheTree is on in these rows too, but it is not in NeverDisabled, so Refresh
        // disables it first and the pass has to enable it.
        const QStringList always = NeverDisabled + QStringList{"SortAllInTheTree"};
        // The root has no siblings and no parent, so adding beside it, deleting it and moving it
        // are off. It is open, so it can collapse but not expand. ExpandAllInTheTree is on
        // although no closed note is left, so it does not depend on finding one.
        QTest::newRow("root")
            << "A*(A1),B" << "R"
            << always + QStringList{"DeleteChildren", "DeleteChildren2", "CollapseSelected", "CollapseAllLevels",
                                    "SortSelectedOneLevel", "SortSelectedAllLevels1", "ExpandAllInTheTree"}
            << QStringList{"AddAfter", "AddAfter1", "AddAfter2", "AddBefore", "AddBefore2", "DeleteSelected",
                           "DeleteSelected1", "DeleteSelected2", "MoveUp", "MoveUp2", "MoveDown", "MoveDown1",
                           "MoveLeft", "MoveLeft2", "MoveRight", "MoveRight1", "ExpandSelected", "ExpandAllLevels1"};
        // A1 can go down because A2 follows, and left because its parent A is not the root. Up and
        // right both need a sibling before it. Without children there is nothing to expand,
        // collapse, sort or delete below it.
        QTest::newRow("leaf, first child")
            << "A*(A1,A2)" << "A1"
            << always + QStringList{"AddAfter", "AddBefore1", "DeleteSelected", "MoveDown", "MoveDown2", "MoveLeft",
                                    "MoveLeft1", "CollapseAllInTheTree1"}
            << QStringList{"DeleteChildren", "DeleteChildren1", "ExpandSelected", "ExpandSelected2", "ExpandAllLevels",
                           "CollapseSelected", "CollapseSelected2", "CollapseAllLevels1", "SortSelectedOneLevel",
                           "SortSelectedOneLevel1", "SortSelectedAllLevels", "MoveUp", "MoveUp1", "MoveRight",
                           "MoveRight2"};
        // A stands before B, so up and right are on; nothing follows, so down is off. Left is off
        // for a child of the root. B is closed with a child, so it can expand but not collapse.
        QTest::newRow("last child, collapsed")
            << "A,B(B1)" << "B"
            << always + QStringList{"MoveUp", "MoveRight2", "ExpandSelected", "ExpandSelected2", "ExpandAllLevels1",
                                    "DeleteChildren"}
            << QStringList{"MoveDown", "MoveDown1", "MoveDown2", "MoveLeft", "CollapseSelected", "CollapseSelected2",
                           "CollapseAllLevels"};
        // An empty shape leaves the root alone. Expanding and collapsing the whole tree are off,
        // yet sorting it stays on.
        QTest::newRow("a single note") << "" << "R" << QStringList{"SortAllInTheTree1"} + NeverDisabled
                                       << QStringList{"ExpandAllInTheTree", "ExpandAllInTheTree1", "CollapseAllInTheTree",
                                                      "CollapseAllInTheTree1", "SortSelectedOneLevel"};
    }

    void Refresh()
    {
        QFETCH(QString, shape);
        QFETCH(QString, selected);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        TreeShapeFixture f;
        f.Build(shape);
        f.Nodes().SetSelected(f[selected]);
        // From the opposite state, so that every control must be set by the pass; the ones no
        // rule names are never touched.
        for (const QString& n : enabled)
            if (!NeverDisabled.contains(n))
                f.Form->Control(n)->setEnabled(false);
        for (const QString& n : disabled)
            f.Form->Control(n)->setEnabled(true);
        f.Idle();
        for (const QString& n : enabled)
            QVERIFY2(f.Form->Control(n)->isEnabled(), qPrintable(n));
        for (const QString& n : disabled)
            QVERIFY2(!f.Form->Control(n)->isEnabled(), qPrintable(n));
    }

    void EveryCommandHasItsControls()
    {
        MainFormFixture f;
        // Main menu submenus with their captions, popup twins, bar buttons with hints.
        QMenu* add = nullptr;
        // Finds the submenu by its caption. If there is none the pointer stays null, and the check
        // after the loop ends the test before it is used.
        for (QAction* a : f.Form->TopMenu("&Tree")->actions())
            if (a->menu() && a->text() == QLatin1String("Add"))
                add = a->menu();
        QVERIFY(add);
        QCOMPARE(add->actions().size(), 3);
        QCOMPARE(add->actions().at(0), f.Form->Control("AddAfter"));
        QCOMPARE(f.Form->Control("AddAfter")->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(f.Form->Control("DeleteChildren")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
        // The caption shows the key as plain text, while the action has no shortcut. The twin
        // MoveUp1 has a context limited to its widget and that widget's children, in line with
        // Keys, where Ctrl+Up in the editor moves nothing.
        QCOMPARE(f.Form->Control("MoveUp")->text(), QStringLiteral("Up    (Ctrl+Up)"));
        QVERIFY(f.Form->Control("MoveUp")->shortcut().isEmpty());
        QCOMPARE(f.Form->Control("MoveUp1")->shortcutContext(), Qt::WidgetWithChildrenShortcut);
        QCOMPARE(f.Form->Control("AddAdChild2")->toolTip(), QStringLiteral("Add A Child Note (F6)"));
        QVERIFY(Child<QToolBar>(*f.Form, "TreeBar")->actions().contains(f.Form->Control("SortSelectedAllLevels2")));
        // Control() gives null for a name without a control, and this command has none under that
        // name.
        QVERIFY(!f.Form->Control("SortAllInTheTree2"));
        // Turns true when a submenu of the popup holds CollapseAllLevels1 and is captioned
        // Collapse. It stays false if no submenu holds that action.
        bool inPopup = false;
        for (QAction* a : Child<QMenu>(*f.Form, "TreePopup")->actions())
            if (a->menu() && a->menu()->actions().contains(f.Form->Control("CollapseAllLevels1")))
                inPopup = a->text() == QLatin1String("Collapse");
        QVERIFY(inPopup);
    }
};

QTEST_MAIN(TestTreeCommands)
#include "test_treecommands.moc"
