// The idle pass: caption, Save and timer, recent files, busy mode, and staying asleep.
#include "../MainFormFixture.h"

#include "platform/ui/CaptionGroupBox.h"
#include "platform/ui/TTimer.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QEventLoop>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <limits>

// Drives a form from MainFormFixture through idle passes called by hand and compares what the
// window then shows with the state behind it. The usual path is to set a field of the form or its
// document, call Idle(), and read captions, panels, menu items or focus. Busy mode has its own
// order: DisableUserInterface blocks input at once, a pump greys the controls if BusyLookDelay is
// over, and the first pass outside a TCommandScope undoes both. TimerSemantics needs no form, and
// IdleWindowStaysAsleep counts the passes that a real event loop makes.
class TestIdle : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once for
    // each row it added; QFETCH there reads the columns by these names and types.
    void CaptionSaveAndTimerFollowModified_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("caption");
        QTest::newRow("modified") << true << "Mirtanel 2000 - [ Untitled *]";
        QTest::newRow("saved") << false << "Mirtanel 2000 - [ Untitled ]";
    }
    void CaptionSaveAndTimerFollowModified()
    {
        QFETCH(bool, modified);
        QFETCH(QString, caption);
        MainFormFixture f;
        // A minute is far longer than the test runs, so the timer can be enabled here without
        // firing in the middle of the checks.
        f.Form->Timer->SetInterval(60000);
        // The flag is set directly on the document; the caption, the Save action and the timer are
        // compared only after the pass below has read it.
        f.Form->Doc.Modified = modified;
        f.Idle();
        QCOMPARE(f.Form->windowTitle(), caption);
        QCOMPARE(f.Form->Timer->Enabled(), modified);
        if (QAction* save = f.Form->Control("Save"))
            QCOMPARE(save->isEnabled(), modified);
    }

    // Enabled and running are separate states: a timer may be enabled and still not count down,
    // because its interval is 0.
    void TimerSemantics()
    {
        TTimer t;
        int fired = 0;
        t.OnTimer = [&] { ++fired; };
        t.SetInterval(0);
        t.SetEnabled(true);
        QVERIFY(!t.Running());             // interval 0 never fires
        // A usable interval on a timer that is already enabled starts the countdown without
        // another SetEnabled call.
        t.SetInterval(200);
        QVERIFY(t.Running());
        QTest::qWait(120);
        t.SetEnabled(true);                // already enabled: the countdown goes on
        // About 80 of the 200 ms are left after the wait of 120. A countdown restarted by the
        // second SetEnabled(true) would need 200 ms from here and miss the 170 ms limit, so the
        // timeout tells the two cases apart.
        QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 170);
        t.SetEnabled(false);
        QVERIFY(!t.Running());
    }

    // Slot 0 is exempt from the test for existence: U is a path in that slot with no file behind
    // it, and it must survive. The slots behind it close up over a removed entry, and empty ones
    // fill the end.
    void MissingRecentFilesArePruned_data()
    {
        QTest::addColumn<QString>("entries");   // 9 entries: E exists, M missing, _ empty
        QTest::addColumn<QString>("expected");
        QTest::newRow("one missing") << "UEMEE____" << "UEEE_____";
        // Two neighbours catch a loop that steps on after a removal: once slot 1 is dropped, the
        // second M slides into slot 1 and would be skipped.
        QTest::newRow("two in a row") << "UMMEE____" << "UEE______";
        // Nothing follows the ninth slot, so it must become empty and not keep its old path.
        QTest::newRow("last missing") << "UEEEEEEEM" << "UEEEEEEE_";
        QTest::newRow("all missing") << "UMMMMMMMM" << "U________";
        QTest::newRow("first never tested") << "MEE______" << "MEE______";
    }
    void MissingRecentFilesArePruned()
    {
        QFETCH(QString, entries);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        MainFormFixture f;
        QStringList names;
        for (int i = 0; i < 9; ++i) {
            const QChar c = entries.at(i);
            QString name;
            if (c == 'E' || c == 'M' || c == 'U') {
                // The file name starts with the entry's letter, so the list can be read back as a
                // string after the pass. The index keeps the names apart, and only E gets a real
                // file.
                name = dir.filePath(QStringLiteral("%1-%2.mt2").arg(c).arg(i));
                if (c == 'E') {
                    QFile file(name);
                    QVERIFY(file.open(QIODevice::WriteOnly));
                }
            }
            f.Form->SetRecentFilePath(i, name);
        }
        f.Idle();
        QString got;
        for (int i = 0; i < 9; ++i) {
            const QString t = f.Form->RecentFilePath(i);
            got += t.isEmpty() ? QChar('_') : QFileInfo(t).fileName().at(0);
            // Menu items are numbered from 1 and slots from 0. The item of slot 0 stays hidden
            // even though the slot holds a path; the others show exactly when their slot is
            // filled.
            QCOMPARE(f.Form->Control(QStringLiteral("RecentFile%1").arg(i + 1))->isVisible(), i > 0 && !t.isEmpty());
        }
        QCOMPARE(got, expected);
        // The RecentFiles item depends on the second slot alone: "U________" hides it although one
        // path is left, while "MEE______" shows it.
        QCOMPARE(f.Form->Control(QStringLiteral("RecentFiles"))->isVisible(), expected.at(1) != '_');
    }

    // The list is kept at nine slots with the newest path first. A path already in it moves to the
    // front and the entries before its old place shift down by one; a new path pushes out the
    // ninth.
    void AddRecentFileTable_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("after");
        const QStringList full{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        QTest::newRow("already first") << full << "1" << full;
        QTest::newRow("fifth moves up") << full << "5" << QStringList{"5", "1", "2", "3", "4", "6", "7", "8", "9"};
        QTest::newRow("new drops the ninth") << full << "x" << QStringList{"x", "1", "2", "3", "4", "5", "6", "7", "8"};
        // Paths are compared with case, so "A" does not count as the "a" already there and both
        // are kept.
        QTest::newRow("case counts") << QStringList{"a", "", "", "", "", "", "", "", ""} << "A"
                                     << QStringList{"A", "a", "", "", "", "", "", "", ""};
    }
    void AddRecentFileTable()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, path);
        QFETCH(QStringList, after);
        MainFormFixture f;
        for (int i = 0; i < 9; ++i)
            f.Form->SetRecentFilePath(i, before.at(i));
        // The list is read back with no idle pass in between. The entries are bare names without
        // files, and a pass would prune those behind the first slot.
        f.Form->AddRecentFile(path);
        QStringList got;
        for (int i = 0; i < 9; ++i)
            got << f.Form->RecentFilePath(i);
        QCOMPARE(got, after);
    }

    void BusyModeEndsAtTheNextPassButNotInsideACommand()
    {
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.BusyLookDelay = 0;   // greyed at the command's first pump
        {
            // While this scope lives, the form counts as running a command, and a pass leaves busy
            // mode alone. It closes at the end of the block, so the next Idle() is the first one
            // allowed to end it.
            TMainForm::TCommandScope scope(&w);
            w.DisableUserInterface();
            w.SetActivity("Loading file...");
            QCOMPARE(InputReaching(w.Tree), 0);
            QCOMPARE(f.GreyedParts(), QStringList());   // nothing is repainted yet
            // Called by hand in place of a long operation's own pumping. Input was already blocked
            // by DisableUserInterface; the pump adds only the grey look.
            w.Doc.Compressor.OnPump();
            QCOMPARE(f.GreyedParts(), f.AllGreyable());
            f.Idle();     // a pass inside the command's own modal window
            QCOMPARE(f.GreyedParts(), f.AllGreyable());
            for (QWidget* control : {static_cast<QWidget*>(w.Tree), static_cast<QWidget*>(w.Note),
                                     static_cast<QWidget*>(w.EditBar), static_cast<QWidget*>(w.menuBar())})
                QCOMPARE(InputReaching(control), 0);
            QCOMPARE(w.StatusActivity->text(), QStringLiteral("Loading file..."));
        }
        // The same call that changed nothing inside the scope now ungreys the controls, lets input
        // through again and puts the activity text back to "Ready".
        f.Idle();
        QCOMPARE(f.GreyedParts(), QStringList());
        QCOMPARE(InputReaching(w.Tree), 2);
        QCOMPARE(InputReaching(w.Note), 2);
        QCOMPARE(w.StatusActivity->text(), QStringLiteral("Ready"));
    }

    void LockKeyPanels()
    {
        MainFormFixture f;
        bool caps = false, num = false;
        // The form asks this function for the key states, so the test does not depend on the real
        // keyboard. The lambda captures by reference: changing caps and num below is enough for
        // the next pass to see new states.
        f.Form->LockKeys = [&] { return TLockKeys{caps, num, true}; };
        f.Idle();
        QCOMPARE(Child<QLabel>(*f.Form, "StatusCaps")->text(), QString());
        // The two panels differ when their key is off: this one holds three spaces, while
        // StatusCaps holds an empty string.
        QCOMPARE(Child<QLabel>(*f.Form, "StatusNum")->text(), QStringLiteral("   "));
        caps = num = true;
        f.Idle();
        QCOMPARE(Child<QLabel>(*f.Form, "StatusCaps")->text(), QStringLiteral("CAP"));
        QCOMPARE(Child<QLabel>(*f.Form, "StatusNum")->text(), QStringLiteral("NUM"));
    }

    // The first pass may bring the widgets up to date; a second one with the same state must find
    // nothing to set. A setter called without need would cause repaints or layout work after each
    // burst of events.
    void APassThatChangesNothingTouchesNoWidget()
    {
        MainFormFixture f;
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Idle();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();   // what the first pass changed settles
        struct Counter : QObject {
            // Each event is kept as object name and type number, so a failure names the widget
            // that was touched.
            QStringList Seen;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                switch (e->type()) {
                case QEvent::ActionChanged: case QEvent::UpdateRequest: case QEvent::UpdateLater:
                case QEvent::LayoutRequest: case QEvent::StyleChange: case QEvent::PaletteChange:
                case QEvent::FontChange: case QEvent::WindowTitleChange: case QEvent::EnabledChange:
                case QEvent::Show: case QEvent::Hide: case QEvent::Resize:
                    Seen << QStringLiteral("%1:%2").arg(o->objectName()).arg(int(e->type()));
                    break;
                default:
                    break;
                }
                // False lets the event go on to its receiver; the filter only watches.
                return false;
            }
        } counter;
        // A filter on the application object sees events for the objects of the main thread, so
        // widgets need not be listed one by one.
        qApp->installEventFilter(&counter);
        f.Idle();
        // Update and layout requests are posted, not sent at once, so the queue has to run before
        // the filter is taken off.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        qApp->removeEventFilter(&counter);
        QVERIFY2(counter.Seen.isEmpty(), qPrintable(counter.Seen.join(", ")));
    }

    // Greyed or not, no shortcut works in busy mode, and the focus ends where it was, or where the
    // command asked for it meanwhile.
    void BusyModeStopsShortcutsAndGivesTheFocusBack_data()
    {
        QTest::addColumn<bool>("greyed");
        QTest::addColumn<bool>("commandFocusesEditor");
        QTest::newRow("short command") << false << false;
        QTest::newRow("greyed") << true << false;
        QTest::newRow("short command focuses the editor") << false << true;
        QTest::newRow("greyed, focuses the editor") << true << true;
    }
    void BusyModeStopsShortcutsAndGivesTheFocusBack()
    {
        QFETCH(bool, greyed);
        QFETCH(bool, commandFocusesEditor);
        MainFormFixture f;
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Form->activateWindow();
        f.Form->Tree->setFocus();
        QTRY_VERIFY(f.Form->Tree->hasFocus());
        // The delay alone picks the case: 0 greys at the pump below, the largest int never does
        // during the test.
        f.Form->BusyLookDelay = greyed ? 0 : std::numeric_limits<int>::max();
        f.Form->DisableUserInterface();
        f.Form->Doc.Compressor.OnPump();
        QCOMPARE(f.GreyedParts(), greyed ? f.AllGreyable() : QStringList());
        // Switch Window (Ctrl+Tab) would move the focus to the editor.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.Form.get(), Qt::Key_Tab,
                        Qt::ControlModifier);
        // The window gets the key as well, so the refusal does not hang on which widget had the
        // focus, if one still had it after greying.
        QTest::keyClick(f.Form.get(), Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(!f.Form->Note->hasFocus());
        if (commandFocusesEditor)
            f.Form->FocusNote();
        QVERIFY(!f.Form->Note->hasFocus());   // only once busy mode ends
        f.Idle();
        QCOMPARE(f.GreyedParts(), QStringList());
        // Without a request from the command, the focus returns to the tree, which had it before
        // busy mode.
        QWidget* focus = commandFocusesEditor ? static_cast<QWidget*>(f.Form->Note) : f.Form->Tree;
        QWidget* other = commandFocusesEditor ? static_cast<QWidget*>(f.Form->Tree) : f.Form->Note;
        QTRY_VERIFY(focus->hasFocus());
        // The same shortcut now moves the focus, which shows that busy mode, not a dead shortcut,
        // stopped it above.
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
        QTRY_VERIFY(other->hasFocus());
    }

    // The caption of the control with the focus is drawn in blue; the other stays as it was.
    void FocusedCaptionIsBlue()
    {
        MainFormFixture f;
        f.Form->show();
        f.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        // Grabs only the strip at the top of the box where the caption is drawn and looks for one
        // strongly blue pixel. Pure blue (0, 0, 255) counts; black text fails on blue, and white
        // or grey fails on red and green.
        auto blueInCaption = [](QGroupBox* box) {
            const QImage image = box->grab(QRect(0, 0, box->width(), box->fontMetrics().height() + 2)).toImage();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.blue() > 200 && c.red() < 80 && c.green() < 80)
                        return true;
                }
            return false;
        };
        f.Form->Tree->setFocus();
        f.Idle();
        QVERIFY(blueInCaption(Child<QGroupBox>(*f.Form, "TreeGroup")));
        QVERIFY(!blueInCaption(Child<QGroupBox>(*f.Form, "NoteGroup")));
        f.Form->Note->setFocus();
        f.Idle();
        QVERIFY(!blueInCaption(Child<QGroupBox>(*f.Form, "TreeGroup")));
        QVERIFY(blueInCaption(Child<QGroupBox>(*f.Form, "NoteGroup")));
    }

    // The refusal has to be silent: close() returns false, and the empty call list shows that no
    // dialog was opened for it.
    void CloseIsRefusedWhileACommandRuns()
    {
        MainFormFixture f;
        f.Form->show();
        {
            TMainForm::TCommandScope scope(f.Form.get());
            QVERIFY(!f.Form->close());
        }
        QVERIFY(f.Dialogs->Calls.empty());
    }

    // Qt passes a status tip up through the parents to the main window, whose status bar would
    // show it as a temporary message in place of the normal panels. An empty current message means
    // the tip was stopped on the way.
    void HintsDoNotCoverTheStatusPanels()
    {
        MainFormFixture f;
        QStatusTipEvent tip(QStringLiteral("Add A Group"));
        QCoreApplication::sendEvent(f.Form->Tree, &tip);
        QCOMPARE(f.Form->statusBar()->currentMessage(), QString());
    }

    // A window made as narrow as it goes: every panel keeps its width and shows its whole text.
    void StatusPanelsKeepTheirWidthsInANarrowWindow()
    {
        MainFormFixture f;
        // Minimum widths in pixels, in the same order as the names below; the loop pairs the two
        // arrays by index.
        const int widths[9] = {150, 80, 50, 55, 70, 30, 30, 35, 100};
        const char* names[9] = {"StatusActivity", "StatusNoteCount", "StatusLine", "StatusColumn", "StatusLineCount",
                                "StatusInsertMode", "StatusCaps", "StatusNum", "StatusFixedText"};
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Idle();
        // The requested width is less than the panels need together, so the window's own minimum
        // has to hold it wider.
        f.Form->resize(100, 500);
        QApplication::processEvents();
        int right = -1;
        for (int i = 0; i < 9; ++i) {
            QLabel* panel = Child<QLabel>(*f.Form, names[i]);
            const QRect r = panel->geometry();
            QVERIFY2(r.width() >= widths[i], qPrintable(panel->objectName()));
            // QRect::right() is the last pixel inside, so a panel from 0 with width 150 ends at
            // 149 and the next may start at 150. Starting from -1 lets the first panel sit at 0.
            // The check rules out both overlap and a changed order.
            QVERIFY2(r.left() > right, qPrintable(panel->objectName()));
            QVERIFY2(r.width() >= panel->fontMetrics().horizontalAdvance(panel->text()), qPrintable(panel->objectName()));
            QVERIFY2(r.right() < f.Form->statusBar()->width(), qPrintable(panel->objectName()));
            right = r.right();
        }
    }

    // The panel is read right after each key press, with no Idle() call in between, so the switch
    // has to reach it without waiting for a pass made by hand.
    void InsertKeySwitchesTheModePanel()
    {
        MainFormFixture f;
        QCOMPARE(Child<QLabel>(*f.Form, "StatusInsertMode")->text(), QStringLiteral("INS"));
        QTest::keyClick(f.Form->Note, Qt::Key_Insert);
        QCOMPARE(Child<QLabel>(*f.Form, "StatusInsertMode")->text(), QStringLiteral("OVR"));
        QTest::keyClick(f.Form->Note, Qt::Key_Insert);
        QCOMPARE(Child<QLabel>(*f.Form, "StatusInsertMode")->text(), QStringLiteral("INS"));
    }

    void IdleWindowStaysAsleep()
    {
        // A real event loop that blocks when it has nothing to do, as the program's does.
        auto runLoop = [](int ms) {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        };
        MainFormFixture f;
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        runLoop(300);   // start-up's own events settle
        // Passes() is a running total, so the test compares differences and start-up passes do not
        // matter.
        const int before = f.Form->IdleDriver()->Passes();
        runLoop(1000);
        // Only the timer that ends the loop may wake it.
        QVERIFY2(f.Form->IdleDriver()->Passes() - before <= 1,
                 qPrintable(QStringLiteral("%1 passes in an idle second").arg(f.Form->IdleDriver()->Passes() - before)));
        const int asleep = f.Form->IdleDriver()->Passes();
        // A command's change shows after the next burst of events.
        f.Form->Doc.Modified = true;
        // Setting the field posts no event and would not wake a sleeping loop. The empty callback
        // supplies the wake-up, and the pass after it picks up the change.
        QTimer::singleShot(0, f.Form.get(), [] {});
        runLoop(100);
        QVERIFY(f.Form->IdleDriver()->Passes() > asleep);
        QCOMPARE(f.Form->windowTitle(), QStringLiteral("Mirtanel 2000 - [ Untitled *]"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestIdle)
#include "test_idle.moc"
