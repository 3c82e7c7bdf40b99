// Selection, lines, find, undo kinds, keys and attributes of the note editor.
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/values/TFontValue.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

#include <QMimeData>

// Drives the note editor through its public calls and simulated keys, then checks the text,
// positions, undo kinds and formats it reports. Positions count characters from 0, with a line
// break as one. A selection is made with SetSelStart first and SetSelLength second, because
// SetSelStart collapses what was selected. The attribute objects act on the current selection, or
// on the text to come when nothing is selected, so the tests move the selection to choose what
// they read. Slots ending in _data supply rows for their namesakes.
class TestRichEditText : public QObject {
    Q_OBJECT
private slots:
    // LineCount and LineIndex differ on a trailing empty line: "abc\n" counts as 1 line, yet
    // LineIndex(1) is 4, where the caret can stand, and LineIndex(2) is -1. An empty note has no
    // lines, though LineIndex(0) is 0.
    void LineModel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("indexes"); // LineIndex(0..), then one beyond
        QTest::newRow("empty note") << "" << 0 << QStringList{} << QList<int>{0, -1};
        QTest::newRow("one line") << "abc" << 1 << QStringList{"abc"} << QList<int>{0, -1};
        QTest::newRow("trailing empty line") << "abc\n" << 1 << QStringList{"abc"} << QList<int>{0, 4, -1};
        QTest::newRow("empty line inside") << "a\n\nbc" << 3 << QStringList{"a", "", "bc"} << QList<int>{0, 2, 3, -1};
        // Only the last empty line is left out of the count: two breaks give 2 lines but three
        // line starts.
        QTest::newRow("two trailing") << "a\n\n" << 2 << QStringList{"a", ""} << QList<int>{0, 2, 3, -1};
    }
    void LineModel()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, indexes);
        TRxRichEdit e;
        e.setPlainText(text);
        QCOMPARE(e.LineCount(), count);
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(e.LineText(i), lines[i]);
        for (int i = 0; i < indexes.size(); ++i)
            QCOMPARE(e.LineIndex(i), indexes[i]);
        QCOMPARE(e.LineIndex(1000), -1);
        // A position past the end gives the last block, which can lie beyond the counted lines:
        // for "abc\n" it is 1, while LineCount is 1 and the only counted line is 0.
        QCOMPARE(e.LineFromChar(100000), e.document()->blockCount() - 1);
    }

    void SelectionClampsAndCaretPos()
    {
        TRxRichEdit e;
        e.setPlainText("first\nsecond line");
        e.SetSelStart(8);
        e.SetSelLength(3);
        QCOMPARE(e.SelStart(), 8);
        QCOMPARE(e.SelLength(), 3);
        QCOMPARE(e.SelText(), QString("con"));
        QCOMPARE(e.CaretPos(), QPoint(5, 1)); // the end of the selection
        e.SetSelStart(-5);
        QCOMPARE(e.SelStart(), 0);
        QCOMPARE(e.SelLength(), 0);
        e.SetSelStart(1000);
        QCOMPARE(e.SelStart(), e.TextLength());
        e.SetSelStart(2);
        e.SetSelLength(1000);
        // The text has 17 characters, so the length is cut to 17 - 2 = 15.
        QCOMPARE(e.SelLength(), e.TextLength() - 2);
        e.SetSelStart(3); // collapses
        QCOMPARE(e.SelLength(), 0);
        e.SelectAll();
        QCOMPARE(e.SelText(), QString("first\nsecond line"));
    }

    void SetSelTextReplacesAndTakesInsertionAttributes()
    {
        TRxRichEdit e;
        e.setPlainText("one two");
        // Position 7 is the end of "one two" with nothing selected, so the bold set next waits for
        // the text that SetSelText puts in.
        e.SetSelStart(7);
        e.SelAttributes().SetStyle(fsBold);
        QVERIFY(e.SetSelText(" three\nfour"));
        QCOMPARE(e.toPlainText(), QString("one two three\nfour"));
        QCOMPARE(e.SelStart(), e.TextLength());
        QCOMPARE(e.SelLength(), 0);
        QCOMPARE(e.LineCount(), 2);
        e.SetSelStart(9);
        e.SetSelLength(1);
        QCOMPARE(e.SelAttributes().Style(), int(fsBold));
        e.SetSelStart(0);
        e.SetSelLength(3);
        QCOMPARE(e.SelAttributes().Style(), 0);
    }

    // Undoing or redoing a change of attributes selects the characters it changed; undoing typing
    // leaves the caret where the text was (Qt put it at the start of the note after a format undo).
    void UndoKeepsThePlaceOfTheChange()
    {
        TRxRichEdit e;
        e.setPlainText("Hello world\nsecond line");
        e.SetSelStart(6);
        e.SetSelLength(5);
        e.SelAttributes().SetStyle(fsBold);
        // Moves the caret into the other paragraph, so that the start 6 and length 5 found after
        // Undo can only come from the change itself.
        e.SetSelStart(14);
        e.Undo();
        QCOMPARE(e.SelAttributes().Style(), 0);
        QCOMPARE(e.SelStart(), 6);
        QCOMPARE(e.SelLength(), 5);
        e.SetSelStart(14);
        e.Redo();
        QCOMPARE(e.SelStart(), 6);
        QCOMPARE(e.SelLength(), 5);
        QCOMPARE(e.SelAttributes().Style(), int(fsBold));

        // Position 18 is right after "second", which starts at 12. The three keys form one undo
        // step, so a single Undo takes back all of "xyz".
        e.SetSelStart(18);
        QTest::keyClicks(&e, "xyz");
        e.SetSelStart(0);
        e.Undo();
        QCOMPARE(e.toPlainText(), QString("Hello world\nsecond line"));
        QCOMPARE(e.SelStart(), 18);
        QCOMPARE(e.SelLength(), 0);
    }

    // An end of -1 means the end of the text, and a result of -1 means not found. In the sample
    // "Cat" is at 0, the "cat" in "scatter" at 5, the word "cat" at 12 and "catalog" at 16.
    void Find_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("found");
        // text: "Cat scatter cat\ncatalog"
        QTest::newRow("first, any case") << "cat" << 0 << -1 << false << false << 0;
        QTest::newRow("match case") << "cat" << 0 << -1 << true << false << 5;
        QTest::newRow("whole word") << "cat" << 1 << -1 << false << true << 12;
        QTest::newRow("from inside") << "cat" << 13 << -1 << false << false << 16;
        // The whole hit must fit in the range: "cat" at 16 ends at 19, so an end of 18 finds
        // nothing and 19 finds it.
        QTest::newRow("range too short") << "cat" << 13 << 18 << false << false << -1;
        QTest::newRow("hit ends at range end") << "cat" << 13 << 19 << false << false << 16;
        QTest::newRow("whole word none left") << "cat" << 13 << -1 << false << true << -1;
        QTest::newRow("empty text") << "" << 0 << -1 << false << false << -1;
        // A start below 0 counts as 0. "Cat" then fails on case and "scatter" on whole word, which
        // leaves 12.
        QTest::newRow("start clamped") << "cat" << -10 << -1 << true << true << 12;
        QTest::newRow("absent") << "dog" << 0 << -1 << false << false << -1;
    }
    void Find()
    {
        QFETCH(QString, what);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(int, found);
        TRxRichEdit e;
        e.setPlainText("Cat scatter cat\ncatalog");
        // Selects something first, so the checks after the search can show that FindText only
        // returns a position and leaves the selection alone.
        e.SetSelStart(2);
        e.SetSelLength(4);
        QCOMPARE(e.FindText(what, start, end, matchCase, wholeWord), found);
        QCOMPARE(e.SelStart(), 2);
        QCOMPARE(e.SelLength(), 4);
    }

    // The kinds must keep step with the undo list: Undo hands the kind of a step over to the redo
    // side, Redo hands it back, and a new edit clears the redo side.
    void UndoKinds()
    {
        TRxRichEdit e;
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QCOMPARE(e.UndoKind(), int(ukNone));
        QVERIFY(!e.CanUndo());
        QTest::keyClicks(&e, "hello world");
        QCOMPARE(e.UndoKind(), int(ukTyping));
        QTest::keyClick(&e, Qt::Key_Backspace);
        QCOMPARE(e.UndoKind(), int(ukDelete));
        // Cutting "hello" from "hello worl" leaves " worl", and pasting it at the end gives "
        // worlhello".
        e.SetSelStart(0);
        e.SetSelLength(5);
        QVERIFY(e.CutToClipboard());
        QCOMPARE(e.UndoKind(), int(ukCut));
        e.SetSelStart(e.TextLength());
        QVERIFY(e.PasteFromClipboard());
        QCOMPARE(e.UndoKind(), int(ukPaste));
        QCOMPARE(e.toPlainText(), QString(" worlhello"));
        // The paste moves to the redo side, then the cut; Redo brings back the cut while the paste
        // still waits, so the order is last undone, first redone.
        e.Undo();
        QCOMPARE(e.UndoKind(), int(ukCut));
        QCOMPARE(e.RedoKind(), int(ukPaste));
        e.Undo();
        QCOMPARE(e.RedoKind(), int(ukCut));
        e.Redo();
        QCOMPARE(e.UndoKind(), int(ukCut));
        QCOMPARE(e.RedoKind(), int(ukPaste));
        // A new edit drops the redo steps.
        QTest::keyClick(&e, Qt::Key_A);
        QCOMPARE(e.UndoKind(), int(ukTyping));
        QCOMPARE(e.RedoKind(), int(ukNone));
        QVERIFY(!e.CanRedo());
        // Keys route through the layer too.
        e.SelectAll();
        QTest::keyClick(&e, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(e.UndoKind(), int(ukCut));
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e.UndoKind(), int(ukPaste));
        QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(e.RedoKind(), int(ukPaste));
        // A drop.
        QMimeData data;
        data.setText("dropped");
        const QPoint at = e.cursorRect(QTextCursor(e.document())).center();
        // A drag enters before it drops, so the enter event is sent first. Both go to the
        // viewport, which receives the drag events of a QTextEdit.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(e.viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(e.viewport(), &drop);
        QVERIFY(e.toPlainText().contains("dropped"));
        QCOMPARE(e.UndoKind(), int(ukDragDrop));
        // A format change is a step of no named kind.
        e.SelectAll();
        // CanUndo is true here while UndoKind is ukNone, so ukNone alone does not mean that there
        // is nothing to undo.
        e.SelAttributes().SetStyle(fsItalic);
        QVERIFY(e.CanUndo());
        QCOMPARE(e.UndoKind(), int(ukNone));
    }

    void InsertTogglesOverwriteAndTabInserts()
    {
        TRxRichEdit e;
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QSignalSpy spy(&e, &TRxRichEdit::OverwriteModeChanged);
        e.setPlainText("abcd");
        e.SetSelStart(1);
        // Insert switches the mode and the next key replaces "b", giving "axcd" with the caret at
        // 2. After the second Insert, Tab must go in there as a character instead of moving the
        // focus to another widget.
        QTest::keyClick(&e, Qt::Key_Insert);
        QVERIFY(e.OverwriteMode());
        QTest::keyClick(&e, Qt::Key_X);
        QCOMPARE(e.toPlainText(), QString("axcd"));
        QTest::keyClick(&e, Qt::Key_Insert);
        QVERIFY(!e.OverwriteMode());
        QCOMPARE(spy.count(), 2);
        QTest::keyClick(&e, Qt::Key_Tab);
        QCOMPARE(e.toPlainText(), QString("ax\tcd"));
    }

    // Ctrl+Del means something to both the window and the editor. Qt first asks the focused
    // widget, by a ShortcutOverride event, whether it wants the key, so the editor must decline
    // what the window claims. With no hook set, the window's own action is enough.
    void WindowShortcutsAreGivenUp()
    {
        QMainWindow w;
        auto* edit = new TRxRichEdit;
        w.setCentralWidget(edit);
        int fired = 0;
        auto* del = new QAction("Delete branch", &w);
        del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
        QObject::connect(del, &QAction::triggered, [&] { ++fired; });
        w.addAction(del);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        edit->setFocus();
        edit->setPlainText("word word");
        edit->SetSelStart(0);
        QTest::keyClick(edit, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(fired, 1);
        QCOMPARE(edit->toPlainText(), QString("word word")); // the editor did not delete the word
        // With the hook the window decides; F5 is not an editor key anyway, Ctrl+Del now is.
        edit->IsWindowShortcut = [](const QKeySequence& k) { return k == QKeySequence(Qt::Key_F5); };
        // The hook claims only F5, so the same key now reaches the editor, which deletes the first
        // word and the space after it.
        QTest::keyClick(edit, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(fired, 1);
        QCOMPARE(edit->toPlainText(), QString("word"));
    }

    // The attribute is named by a string that get and set below turn into calls. Values are stored
    // in the type that get returns, so styles and colours are ints.
    void Attributes_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("name") << "Name" << QVariant(QString("Courier New"));
        QTest::newRow("size") << "Size" << QVariant(14);
        QTest::newRow("bold italic") << "Style" << QVariant(int(fsBold | fsItalic));
        QTest::newRow("underline strikeout") << "Style" << QVariant(int(fsUnderline | fsStrikeOut));
        QTest::newRow("colour") << "Color" << QVariant(int(0x0000FF));
        QTest::newRow("background") << "BackColor" << QVariant(int(0x00FFFF));
        QTest::newRow("subscript") << "SubscriptStyle" << QVariant(1);
        QTest::newRow("superscript") << "SubscriptStyle" << QVariant(2);
        QTest::newRow("link") << "Link" << QVariant(true);
        QTest::newRow("protected") << "Protected" << QVariant(true);
        QTest::newRow("align right") << "Alignment" << QVariant(1);
        QTest::newRow("align centre") << "Alignment" << QVariant(2);
        QTest::newRow("justify") << "Alignment" << QVariant(3);
        QTest::newRow("bullet") << "Numbering" << QVariant(1);
        QTest::newRow("decimal") << "Numbering" << QVariant(2);
        QTest::newRow("upper roman") << "Numbering" << QVariant(6);
        QTest::newRow("left indent") << "LeftIndent" << QVariant(36.0);
        QTest::newRow("first indent") << "FirstIndent" << QVariant(-18.0);
    }
    void Attributes()
    {
        QFETCH(QString, attribute);
        QFETCH(QVariant, value);
        TRxRichEdit e;
        e.OnProtectChange = [](int, int, bool& allow) { allow = true; };
        e.setPlainText("alpha beta\ngamma");
        // Both references stay good when the selection moves: the objects belong to the editor and
        // work on what is selected at the time of the call, not when they were fetched.
        TRxTextAttributes& a = e.SelAttributes();
        TRxParaAttributes& p = e.Paragraph();
        auto get = [&]() -> QVariant {
            if (attribute == "Name") return a.Name();
            if (attribute == "Size") return a.Size();
            if (attribute == "Style") return a.Style();
            if (attribute == "Color") return int(a.Color());
            if (attribute == "BackColor") return int(a.BackColor());
            if (attribute == "SubscriptStyle") return a.SubscriptStyle();
            if (attribute == "Link") return a.Link();
            if (attribute == "Protected") return a.Protected();
            if (attribute == "Alignment") return p.Alignment();
            if (attribute == "Numbering") return p.Numbering();
            if (attribute == "LeftIndent") return p.LeftIndent();
            if (attribute == "FirstIndent") return p.FirstIndent();
            return {};
        };
        auto set = [&](const QVariant& v) {
            if (attribute == "Name") a.SetName(v.toString());
            if (attribute == "Size") a.SetSize(v.toInt());
            if (attribute == "Style") a.SetStyle(v.toInt());
            if (attribute == "Color") a.SetColor(v.toInt());
            if (attribute == "BackColor") a.SetBackColor(v.toInt());
            if (attribute == "SubscriptStyle") a.SetSubscriptStyle(v.toInt());
            if (attribute == "Link") a.SetLink(v.toBool());
            if (attribute == "Protected") a.SetProtected(v.toBool());
            if (attribute == "Alignment") p.SetAlignment(v.toInt());
            if (attribute == "Numbering") p.SetNumbering(v.toInt());
            if (attribute == "LeftIndent") p.SetLeftIndent(v.toDouble());
            if (attribute == "FirstIndent") p.SetFirstIndent(v.toDouble());
        };
        e.SetSelStart(6);
        e.SetSelLength(4); // "beta"
        // Read before the change, while the whole text has one format, so it also stands for what
        // "alpha" and "gamma" must still have afterwards.
        const QVariant before = get();
        QSignalSpy changed(&e, &TRxRichEdit::Changed);
        set(value);
        QVERIFY(changed.count() > 0);
        QCOMPARE(get(), value);
        // The neighbours keep theirs; the other paragraph keeps its paragraph attributes.
        e.SetSelStart(0);
        e.SetSelLength(5);
        // "alpha" shares the paragraph with "beta", so a paragraph attribute changes for it too;
        // only character attributes can be compared here.
        if (attribute != "Alignment" && attribute != "Numbering" && !attribute.endsWith("Indent"))
            QCOMPARE(get(), before);
        e.SetSelStart(12);
        QCOMPARE(get(), before);
        // Insertion attributes: set at the caret, taken by the next text, no change until then.
        e.SetSelStart(e.TextLength());
        changed.clear();
        // Paragraph attributes belong to the paragraph the caret is in and do not wait for the
        // next text, so this part leaves them out.
        if (attribute != "Alignment" && attribute != "Numbering" && !attribute.endsWith("Indent")) {
            set(value);
            QCOMPARE(changed.count(), 0);
            QCOMPARE(get(), value);
            QVERIFY(e.SetSelText("x"));
            e.SetSelStart(e.TextLength() - 1);
            e.SetSelLength(1);
            QCOMPARE(get(), value);
        }
    }

    // Text with no colours of its own reports the editor's, so a caller gets a colour it can show
    // and not a marker.
    void AutomaticColoursAreTheEditorsOwn()
    {
        TRxRichEdit e;
        e.SetDefaultTextColor(0x00123456);
        e.SetBackgroundColor(0x00ABCDEF);
        e.setPlainText("text");
        QCOMPARE(e.SelAttributes().Color(), TColor(0x00123456));
        QCOMPARE(e.SelAttributes().BackColor(), TColor(0x00ABCDEF));
    }

    // A system colour after a document's own colour is the system's again, not the tinted one
    // that the editor's palette holds by then; the same for the selection's colours.
    void SystemColoursAfterDocumentColours_data()
    {
        QTest::addColumn<TColor>("system");
        QTest::addColumn<int>("role");
        QTest::newRow("window") << clWindow << int(QPalette::Base);
        QTest::newRow("window text") << clWindowText << int(QPalette::Text);
    }
    void SystemColoursAfterDocumentColours()
    {
        QFETCH(TColor, system);
        QFETCH(int, role);
        // The expected colour comes from the application's palette, which the editor's colours do
        // not touch; the editor's own palette would hand back the tint.
        const QPalette app = QGuiApplication::palette();
        const QColor want = app.color(QPalette::ColorRole(role));
        TRxRichEdit e;
        e.SetDefaultTextColor(0x00D3D3D3);
        e.SetBackgroundColor(0x00D3D3D3);
        // Shows that the tint took hold; without this the check after the return to the system
        // colour could pass though nothing had ever changed. The grey has three equal parts, so
        // their order in a TColor plays no role.
        QCOMPARE(e.palette().color(QPalette::ColorRole(role)), QColor(0xD3, 0xD3, 0xD3));
        e.SetDefaultTextColor(system);
        e.SetBackgroundColor(system);
        QCOMPARE(e.palette().color(QPalette::ColorRole(role)), want);

        // The selection: grey text, a system colour that the editor's text colour tints too.
        const TColor grayText = clSystemFlag | 17;
        const QColor appGray = app.color(QPalette::Disabled, QPalette::Text);
        e.SetDefaultTextColor(0x00123456);
        // If the application's grey happened to equal the tint, the checks below could not tell
        // the two apart.
        QVERIFY(QColorToColor(appGray) != TColor(0x00123456));
        e.setPlainText("text");
        e.SelectAll();
        e.SelAttributes().SetColor(grayText);
        e.SelAttributes().SetBackColor(grayText);
        QCOMPARE(e.SelAttributes().Color(), QColorToColor(appGray));
        QCOMPARE(e.SelAttributes().BackColor(), QColorToColor(appGray));
    }

    // A mixed selection reports the format of its first character, so a toggle by xor follows that
    // one: "a" gives 0, and 0 ^ fsBold sets bold on both letters. Read from "b", it would have
    // cleared bold.
    void MixedSelectionReportsFirstCharacter()
    {
        TRxRichEdit e;
        e.setPlainText("ab");
        e.SetSelStart(1);
        e.SetSelLength(1);
        e.SelAttributes().SetStyle(fsBold);
        e.SelectAll();
        QCOMPARE(e.SelAttributes().Style(), 0);
        e.SelAttributes().SetStyle(e.SelAttributes().Style() ^ fsBold);
        e.SetSelStart(1);
        e.SetSelLength(1);
        QCOMPARE(e.SelAttributes().Style(), int(fsBold));
        e.SetSelStart(0);
        e.SetSelLength(1);
        QCOMPARE(e.SelAttributes().Style(), int(fsBold));
    }
};

// Defines the main of this test program. There can be only one main, so these tests and the stream
// tests build into separate programs and run in separate processes.
QTEST_MAIN(TestRichEditText)
#include "test_richedit_text.moc"
