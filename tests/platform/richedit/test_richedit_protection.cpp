// Protected text: every kind of change that touches it asks first, and a refusal changes nothing.
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/values/TFontValue.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>
#include <functional>

using Action = std::function<void(TRxRichEdit&)>;
// Lets QVariant carry the lambdas through the test's data table. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Action)

namespace {
// "abc PROT def" with "PROT" (4..8) protected.
void Fill(TRxRichEdit& e)
{
    // Twelve characters, protected from 4 up to but not including 8. The edits go in before a test
    // sets its handler, so they are never recorded as asks. The undo stacks are cleared last, so
    // that anything undoable later comes from the action under test.
    e.setPlainText("abc PROT def");
    QTextCursor c(e.document());
    c.setPosition(4);
    c.setPosition(8, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setProperty(rtf::PropProtected, true);
    c.mergeCharFormat(f);
    e.document()->clearUndoRedoStacks();
}
// Takes a start and a length, while the handler is given a start and an end: Select(e, 2, 4) is
// asked about as 2..6.
void Select(TRxRichEdit& e, int start, int length)
{
    e.SetSelStart(start);
    e.SetSelLength(length);
}
// One position:length:count entry per run; after Fill there are three, starting at 0, 4 and 8. It
// shows where runs split and how many properties each has, not the values of those properties.
QString FormatDump(const TRxRichEdit& e)
{
    QString out;
    for (QTextBlock b = e.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out += QString("%1:%2:%3;").arg(it.fragment().position()).arg(it.fragment().length())
                       .arg(it.fragment().charFormat().properties().size());
    return out;
}
} // namespace

// Each action is tried with a handler that records the range asked about and then refuses or
// allows. The remaining tests cover edits beside the protected run, a protected paragraph break,
// and an editor with no handler.
class TestRichEditProtection : public QObject {
    Q_OBJECT
private slots:
    void EveryChangeAsks_data()
    {
        // Each row holds the action, the range of the first ask and the text once allowed. An
        // insertion without a selection asks about an empty range, such as 6..6.
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("askStart");
        QTest::addColumn<int>("askEnd");
        QTest::addColumn<QString>("allowedText");
        QTest::newRow("typing inside") << Action([](TRxRichEdit& e) { e.SetSelStart(6); QTest::keyClick(&e, Qt::Key_X); })
                                       << 6 << 6 << "abc PRxOT def";
        QTest::newRow("typing over selection") << Action([](TRxRichEdit& e) { Select(e, 2, 4); QTest::keyClick(&e, Qt::Key_X); })
                                               << 2 << 6 << "abxOT def";
        QTest::newRow("enter inside") << Action([](TRxRichEdit& e) { e.SetSelStart(6); QTest::keyClick(&e, Qt::Key_Return); })
                                      << 6 << 6 << "abc PR\nOT def";
        // The caret stands at the end edge, yet the character to be removed, 7..8, is protected,
        // so this asks where typing at 8 does not.
        QTest::newRow("backspace") << Action([](TRxRichEdit& e) { e.SetSelStart(8); QTest::keyClick(&e, Qt::Key_Backspace); })
                                   << 7 << 8 << "abc PRO def";
        QTest::newRow("delete") << Action([](TRxRichEdit& e) { e.SetSelStart(4); QTest::keyClick(&e, Qt::Key_Delete); })
                                << 4 << 5 << "abc ROT def";
        QTest::newRow("overwrite") << Action([](TRxRichEdit& e) {
            e.SetSelStart(4);
            e.SetOverwriteMode(true);
            QTest::keyClick(&e, Qt::Key_Z);
        }) << 4 << 5 << "abc zROT def";
        // The range asked about is the whole selection, 0..6, not just its protected part 4..6.
        QTest::newRow("cut") << Action([](TRxRichEdit& e) { Select(e, 0, 6); e.CutToClipboard(); })
                             << 0 << 6 << "OT def";
        QTest::newRow("cut key") << Action([](TRxRichEdit& e) { Select(e, 0, 6); QTest::keyClick(&e, Qt::Key_X, Qt::ControlModifier); })
                                 << 0 << 6 << "OT def";
        QTest::newRow("paste") << Action([](TRxRichEdit& e) {
            QGuiApplication::clipboard()->setText("pasted");
            Select(e, 7, 2);
            e.PasteFromClipboard();
        }) << 7 << 9 << "abc PROpasteddef";
        QTest::newRow("programmatic replace") << Action([](TRxRichEdit& e) { Select(e, 5, 1); e.SetSelText("--"); })
                                              << 5 << 6 << "abc P--OT def";
        // Formatting leaves the text as it was, so the allowed pass checks the ask and that no
        // character changed.
        QTest::newRow("format change") << Action([](TRxRichEdit& e) { Select(e, 3, 3); e.SelAttributes().SetStyle(fsBold); })
                                       << 3 << 6 << "abc PROT def";
        // Only a caret at 1, outside the protected run, but a paragraph attribute concerns the
        // whole paragraph, so the ask covers 0..12.
        QTest::newRow("paragraph change") << Action([](TRxRichEdit& e) { e.SetSelStart(1); e.Paragraph().SetAlignment(2); })
                                          << 0 << 12 << "abc PROT def";
        QTest::newRow("stream in, whole") << Action([](TRxRichEdit& e) {
            e.StreamFormat = sfPlainText;
            QByteArray bytes("new text");
            QBuffer b(&bytes);
            e.LoadFromStream(b);
        }) << 0 << 12 << "new text";
        // Selection 6..10 is "OT d", which leaves "abc PR" and "ef" around the new text.
        QTest::newRow("stream in, selection") << Action([](TRxRichEdit& e) {
            e.StreamFormat = sfPlainText;
            e.StreamMode = smSelection;
            Select(e, 6, 4);
            QByteArray bytes("sel");
            QBuffer b(&bytes);
            e.LoadFromStream(b);
        }) << 6 << 10 << "abc PRselef";
        QTest::newRow("drop inside") << Action([](TRxRichEdit& e) {
            QMimeData data;
            data.setText("dropped");
            // The drop point is the middle of the caret rectangle at position 6, in viewport
            // coordinates, which is why the events go to the viewport. Enter and move come before
            // the drop, as in a real drag.
            const QPoint at = e.cursorRect([&] { QTextCursor c(e.document()); c.setPosition(6); return c; }()).center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(e.viewport(), &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(e.viewport(), &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(e.viewport(), &drop);
        }) << 6 << 6 << "abc PRdroppedOT def";
    }
    void EveryChangeAsks()
    {
        QFETCH(Action, action);
        QFETCH(int, askStart);
        QFETCH(int, askEnd);
        QFETCH(QString, allowedText);
        // Both answers get a new editor, so modes an action sets, such as overwrite or the stream
        // mode, do not reach the second pass.
        for (const bool allow : {false, true}) {
            TRxRichEdit e;
            e.resize(400, 200);
            e.show();
            QVERIFY(QTest::qWaitForWindowExposed(&e));
            Fill(e);
            QList<QPair<int, int>> asked;
            e.OnProtectChange = [&](int s, int en, bool& a) {
                asked.append({s, en});
                a = allow;
            };
            const QString formats = FormatDump(e);
            // Created after Fill, so only signals raised by the action are counted.
            QSignalSpy changed(&e, &TRxRichEdit::Changed);
            action(e);
            QVERIFY(!asked.isEmpty());
            // Only the first ask is compared; an action may ask again.
            QCOMPARE(asked.first(), qMakePair(askStart, askEnd));
            // A refusal must leave no trace: same text, same runs, no Changed signal and no undo
            // step. The last check works because Fill emptied the undo stacks.
            if (!allow) {
                QCOMPARE(e.toPlainText(), QString("abc PROT def"));
                QCOMPARE(FormatDump(e), formats);
                QCOMPARE(changed.count(), 0);
                QVERIFY(!e.CanUndo());
            } else {
                QCOMPARE(e.toPlainText(), allowedText);
            }
        }
    }

    void UnprotectedChangesDoNotAsk()
    {
        TRxRichEdit e;
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        Fill(e);
        int asked = 0;
        e.OnProtectChange = [&](int, int, bool&) { ++asked; };
        // The end edge is typed at first, because the letter added there does not move position 4.
        // The other way round, the end edge would have shifted to 9.
        e.SetSelStart(8); // at the end edge of the protected run
        QTest::keyClick(&e, Qt::Key_Y);
        e.SetSelStart(4); // at its start edge
        QTest::keyClick(&e, Qt::Key_W);
        Select(e, 0, 2);
        e.SelAttributes().SetStyle(fsItalic);
        QCOMPARE(asked, 0);
        QCOMPARE(e.toPlainText(), QString("abc wPROTy def"));
    }

    // A paragraph break has a format of its own: protecting the break alone protects it, and
    // formatting across it keeps what the break had instead of taking the next paragraph's.
    void ParagraphBreakHasItsOwnFormat()
    {
        TRxRichEdit e;
        e.setPlainText("abc\ndef");
        QTextCursor c(e.document());
        // Positions 3..4 hold the break alone, with no letter of either paragraph.
        c.setPosition(3);
        c.setPosition(4, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setProperty(rtf::PropProtected, true);
        c.mergeCharFormat(f);
        e.document()->clearUndoRedoStacks();
        QList<QPair<int, int>> asked;
        e.OnProtectChange = [&](int s, int en, bool& a) {
            asked.append({s, en});
            a = true;
        };
        // Covers "c", the break and "d", that is 2..5, so the ask comes from the break only.
        Select(e, 2, 3);
        e.SelAttributes().SetStyle(fsBold);
        QCOMPARE(asked, (QList<QPair<int, int>>{{2, 5}}));
        // Qt keeps a break's format with the block that follows it, so the break between blocks 0
        // and 1 is read from block 1. It must be bold now and still protected, while the "d" after
        // it must not have become protected.
        const QTextCharFormat brk = e.document()->findBlockByNumber(1).charFormat();
        QVERIFY(brk.boolProperty(rtf::PropProtected));
        QCOMPARE(brk.fontWeight(), int(QFont::Bold));
        QVERIFY(!e.document()->findBlockByNumber(1).begin().fragment().charFormat().boolProperty(rtf::PropProtected));
        // Replacing the whole note replaces the break too: it asks.
        asked.clear();
        e.StreamFormat = sfPlainText;
        QByteArray bytes("new");
        QBuffer b(&bytes);
        QVERIFY(e.LoadFromStream(b));
        // Three letters, the break and three letters make 0..7.
        QCOMPARE(asked, (QList<QPair<int, int>>{{0, 7}}));
    }

    // With no handler to ask, the answer is no: SetSelText returns false and the text stays.
    void WithoutHandlerProtectedTextIsRefused()
    {
        TRxRichEdit e;
        Fill(e);
        Select(e, 4, 2);
        QVERIFY(!e.SetSelText("x"));
        QCOMPARE(e.toPlainText(), QString("abc PROT def"));
    }
};

QTEST_MAIN(TestRichEditProtection)
#include "test_richedit_protection.moc"
