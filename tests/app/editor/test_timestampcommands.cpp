// Time Stamp: into the note at the caret, or into the selected note's title.
#include "../MainFormFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

// Checks where a chosen time stamp lands: over the selection or at the caret in the note, in the
// title of the selected node when the tree has the focus, or in a title that is just being edited.
// The stamp's text comes from a scripted answer that is queued before the command is triggered, so
// no test depends on the clock. Tests that rely on the focus first show the window and wait until
// it is active.
class TestTimeStampCommands : public QObject {
    Q_OBJECT
private slots:
    void StampReplacesTheSelection()
    {
        MainFormFixture f;
        TRxRichEdit* note = f.Form->Note;
        note->SetSelText(QStringLiteral("hello world"));
        // "hello " takes six characters, so position 6 and length 5 select "world".
        note->SetSelStart(6);
        note->SetSelLength(5);
        f.Form->Doc.Modified = false;
        f.Dialogs->AnswerTimeStamp(QStringLiteral("3/5/24"));
        f.Form->Control("TimeStamp")->trigger();
        QCOMPARE(note->toPlainText(), QStringLiteral("hello 3/5/24"));
        // The caret ends behind the stamp: it went in at 6 and "3/5/24" is six characters long.
        QCOMPARE(note->SelStart(), 12);
        QVERIFY(f.Form->Doc.Modified);
        QCOMPARE(f.Root()->Text(), QStringLiteral("My Notes"));

        // At the caret, from the tool bar button.
        note->SetSelStart(0);
        f.Dialogs->AnswerTimeStamp(QStringLiteral("14:07:09 "));
        f.Form->Control("TimeStamp1")->trigger();
        QCOMPARE(note->toPlainText(), QStringLiteral("14:07:09 hello 3/5/24"));

        // Nothing chosen (Cancel, the title bar): nothing changes.
        f.Form->Doc.Modified = false;
        f.Dialogs->AnswerTimeStamp(QString());
        f.Form->Control("TimeStamp")->trigger();
        QCOMPARE(note->toPlainText(), QStringLiteral("14:07:09 hello 3/5/24"));
        QVERIFY(!f.Form->Doc.Modified);
        QVERIFY(f.Dialogs->AllAnswered());
    }

    void StampGoesIntoTheTitleFromTheTree()
    {
        MainFormFixture f;
        TTreeNode* b = f.AddChild(f.Root(), "B");
        f.Form->show();
        QApplication::setActiveWindow(f.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        f.Nodes().SetSelected(b);
        f.Form->Note->SetSelText(QStringLiteral("body"));
        f.Form->Tree->setFocus();
        QVERIFY(f.Form->Tree->hasFocus());
        // Typing the body counts as a change too, so the flag is cleared only now, right before
        // the stamp.
        f.Form->Doc.Modified = false;
        f.Dialogs->AnswerTimeStamp(QStringLiteral("2024-03-05"));
        f.Form->Control("TimeStamp")->trigger();
        QCOMPARE(b->Text(), QStringLiteral("2024-03-05"));
        QCOMPARE(f.Form->Note->toPlainText(), QStringLiteral("body"));
        QVERIFY(f.Form->Doc.Modified);
        // The command must hand the focus back to the tree, since the focus picks the target of
        // the next stamp.
        QVERIFY(f.Form->Tree->hasFocus());
    }

    void StampGoesIntoATitleBeingEdited()
    {
        MainFormFixture f;
        TTreeNode* b = f.AddChild(f.Root(), "B");
        f.Form->show();
        QApplication::setActiveWindow(f.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        b->EditText();
        QVERIFY(f.Form->Tree->IsEditing());
        f.Form->Doc.Modified = false;
        f.Dialogs->AnswerTimeStamp(QStringLiteral("March 05, 2024"));
        f.Form->Control("TimeStamp")->trigger();
        // The node has its new text while the editor is still open, before anything confirms the
        // edit.
        QCOMPARE(b->Text(), QStringLiteral("March 05, 2024"));
        QVERIFY(f.Form->Doc.Modified);
        QCOMPARE(f.Form->Note->toPlainText(), QString());
        // Ending the edit keeps the stamp: the title editor shows it too.
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            QCOMPARE(editor->text(), QStringLiteral("March 05, 2024"));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // Polled, as the editor may close only when events are processed. The title is compared
        // again afterwards because ending an edit writes the editor's text to the node.
        QTRY_VERIFY(!f.Form->Tree->IsEditing());
        QCOMPARE(b->Text(), QStringLiteral("March 05, 2024"));
    }
};

QTEST_MAIN(TestTimeStampCommands)
#include "test_timestampcommands.moc"
