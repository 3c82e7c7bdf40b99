// Busy mode: no input reaches the window's controls from a long command's start to the next idle
// pass; a short command greys and repaints nothing for it; dialogs keep taking input.
#include "../MainFormFixture.h"

#include "document/TreeClipboardFile.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <limits>

namespace {
// Counts the widget's own EnabledChange events: greying or ungreying it.
struct TEnabledChanges : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        Count += e->type() == QEvent::EnabledChange;
        return false;
    }
};
} // namespace

class TestBusyMode : public QObject {
    Q_OBJECT
private slots:
    // Each input first in busy mode, where it does nothing, then after the next pass, where it
    // does what it always does (so the probe itself is sound).
    void NoInputReachesTheControls()
    {
        QTemporaryDir dir;
        const QString dropped = dir.filePath(QStringLiteral("dropped.mc2"));
        QFile(dropped).open(QIODevice::WriteOnly);
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.BusyLookDelay = std::numeric_limits<int>::max();   // never greyed: the block alone
        TTreeNode* a = f.AddChild(f.Root(), QStringLiteral("A"));
        TTreeNode* b = f.AddChild(f.Root(), QStringLiteral("B"));
        f.Root()->Expand(false);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.Nodes().SetSelected(a);
        f.Idle();
        auto* bar = Child<QToolBar>(w, "ToolBar");
        QAction* button = bar->addAction(QStringLiteral("Probe"));
        auto* shortcut = new QAction(&w);
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
        w.addAction(shortcut);
        QSignalSpy clicked(button, &QAction::triggered), pressed(shortcut, &QAction::triggered);
        QTRY_VERIFY(bar->widgetForAction(button) && bar->widgetForAction(button)->isVisible());

        struct Case { const char* Name; std::function<bool()> Took; };
        const Case cases[] = {
            {"typing into the editor", [&] {
                 const QString before = w.Note->toPlainText();
                 QTest::keyClicks(w.Note, "x");
                 return w.Note->toPlainText() != before;
             }},
            {"Down in the tree", [&] {
                 f.Nodes().SetSelected(a);
                 QTest::keyClick(w.Tree, Qt::Key_Down);
                 return f.Nodes().Selected() == b;
             }},
            {"a click on a note", [&] {
                 f.Nodes().SetSelected(a);
                 QTest::mouseClick(w.Tree->viewport(), Qt::LeftButton, {}, w.Tree->NodeRect(b).center());
                 return f.Nodes().Selected() == b;
             }},
            {"a click on a tool bar button", [&] {
                 clicked.clear();
                 QTest::mouseClick(bar->widgetForAction(button), Qt::LeftButton);
                 return clicked.count() == 1;
             }},
            {"a shortcut of the window", [&] {
                 pressed.clear();
                 QTest::keyClick(w.Tree, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
                 return pressed.count() == 1;
             }},
            {"a file dragged over the tree", [&] {
                 QMimeData data;
                 data.setUrls({QUrl::fromLocalFile(dropped)});
                 const QPoint at = w.Tree->NodeRect(b).center();
                 QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                 QCoreApplication::sendEvent(w.Tree->viewport(), &enter);
                 QDragLeaveEvent leave;
                 QCoreApplication::sendEvent(w.Tree->viewport(), &leave);
                 return enter.isAccepted();
             }},
        };
        for (const Case& c : cases) {
            w.Tree->setFocus();
            w.DisableUserInterface();
            QVERIFY2(!c.Took(), c.Name);
            f.Idle();
            QVERIFY2(c.Took(), c.Name);
            f.Idle();
        }
    }

    // A paste that ends before the delay: its input is blocked until the next pass, but no
    // control is greyed or ungreyed, so nothing of the window is repainted for busy mode.
    void AShortCommandGreysNothing()
    {
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.BusyLookDelay = std::numeric_limits<int>::max();
        TTreeNode* a = f.AddChild(f.Root(), QStringLiteral("A"));
        f.AddChild(a, QStringLiteral("A1"));
        TTreeNode* b = f.AddChild(f.Root(), QStringLiteral("B"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        f.Nodes().SetSelected(a);
        w.CopySelectedClick();
        f.Idle();
        QVERIFY(TreeClipboardExists(w.TreeClipFile));
        f.Nodes().SetSelected(b);
        f.Idle();

        TEnabledChanges changes;
        const QList<QWidget*> watched{Child<QWidget>(w, "ToolBar"), Child<QWidget>(w, "TreeBar"), w.EditBar,
                                      Child<QWidget>(w, "BackPanel"), w.Tree, w.Note};
        for (QWidget* x : watched)
            x->installEventFilter(&changes);
        w.PasteAsChildrenClick();
        QCOMPARE(b->Count(), 1);
        QCOMPARE(w.StatusActivity->text(), QStringLiteral("Pasting notes..."));
        QCOMPARE(InputReaching(w.Tree), 0);
        QCOMPARE(InputReaching(w.Note), 0);
        QCOMPARE(f.GreyedParts(), QStringList());
        f.Idle();
        QCOMPARE(InputReaching(w.Tree), 2);
        QCOMPARE(w.StatusActivity->text(), QStringLiteral("Ready"));
        for (QWidget* x : watched)
            x->removeEventFilter(&changes);
        QCOMPARE(changes.Count, 0);
        QVERIFY(f.Dialogs->Calls.empty());
    }

    // A key pressed while a command runs without pumping waits in the queue until the command has
    // returned: it is refused then, not delivered once the next pass has ended busy mode.
    void InputQueuedDuringACommandIsRefused()
    {
        MainFormFixture f;
        TMainForm& w = *f.Form;
        TTreeNode* a = f.AddChild(f.Root(), QStringLiteral("A"));
        TTreeNode* b = f.AddChild(f.Root(), QStringLiteral("B"));
        f.Root()->Expand(false);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        f.Nodes().SetSelected(a);
        f.Idle();
        QAction* copy = w.Control(QStringLiteral("CopySelected"));
        QVERIFY(copy->isEnabled());
        QCoreApplication::postEvent(w.Tree, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        copy->trigger();
        QVERIFY(TreeClipboardExists(w.TreeClipFile));
        f.Idle();
        QCoreApplication::processEvents();
        QCOMPARE(f.Nodes().Selected(), a);
        // The same key once busy mode is over.
        QCoreApplication::postEvent(w.Tree, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        QCoreApplication::processEvents();
        QCOMPARE(f.Nodes().Selected(), b);
    }

    // A dialog the window owns (a password prompt, a message) takes input during a command.
    void ADialogOfTheWindowTakesInput()
    {
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.BusyLookDelay = 0;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TMainForm::TCommandScope scope(&w);
        w.DisableUserInterface();
        w.Doc.Compressor.OnPump();
        QCOMPARE(f.GreyedParts(), f.AllGreyable());
        QDialog dialog(&w);
        auto* edit = new QLineEdit(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(edit, "secret");
        QCOMPARE(edit->text(), QStringLiteral("secret"));
        QCOMPARE(InputReaching(w.Tree), 0);
    }

    // A long command's pumps grey the window once the delay is over, not before.
    void TheLookFollowsTheDelay_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("greyed");
        QTest::newRow("delay over") << 0 << true;
        QTest::newRow("delay to come") << std::numeric_limits<int>::max() << false;
    }
    void TheLookFollowsTheDelay()
    {
        QFETCH(int, delay);
        QFETCH(bool, greyed);
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.BusyLookDelay = delay;
        {
            TMainForm::TCommandScope scope(&w);
            w.DisableUserInterface();
            QCOMPARE(f.GreyedParts(), QStringList());
            w.Doc.Compressor.OnPump();
            QCOMPARE(f.GreyedParts(), greyed ? f.AllGreyable() : QStringList());
            QCOMPARE(InputReaching(w.Tree), 0);
        }
        f.Idle();
        QCOMPARE(f.GreyedParts(), QStringList());
        QCOMPARE(InputReaching(w.Tree), 2);
        // A pump after busy mode greys nothing.
        w.Doc.Compressor.OnPump();
        QCOMPARE(f.GreyedParts(), QStringList());
    }
};

QTEST_MAIN(TestBusyMode)
#include "test_busymode.moc"
