// The View menu and its buttons, applied by the idle pass; Switch Window; the tool buttons' icons.
#include "../MainFormFixture.h"
#include "ComboText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QImage>
#include <QtTest>
#include <map>

namespace {
// Drives a real main form through its named controls and checks what becomes of its bars, its
// focus and its icons. Each test builds its own MainFormFixture, so nothing carries over from one
// to the next. Triggering an action changes the checks at once, but a bar's height or visibility
// is read only after Idle() has applied them, so a pass belongs between the two. The focus tests
// also show and activate the window first. Controls are looked up by name, and an unknown name
// ends the whole run with qFatal instead of leading to a null action.
QAction* A(MainFormFixture& f, const char* name)
{
    QAction* a = f.Form->Control(QString::fromLatin1(name));
    if (!a)
        qFatal("no control %s", name);
    return a;
}
}

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is no test
// itself: it fills the table for the slot of the same name, which then runs once per row.
class TestViews : public QObject {
    Q_OBJECT
private slots:
    void FileBarHidesAndTheXButtonStaysDown_data()
    {
        QTest::addColumn<QString>("first");    // the control clicked to hide the bar
        QTest::addColumn<QString>("second");   // and to show it again
        QTest::newRow("menu, menu") << "ViewToolBar" << "ViewToolBar";
        QTest::newRow("button, menu") << "ViewToolBar1" << "ViewToolBar";
        QTest::newRow("button, button") << "ViewToolBar1" << "ViewToolBar1";
    }
    // The menu item and the button have opposite senses: the item is checked while the bar shows,
    // the button is down while it is hidden. Triggering either one must flip both. Traced for any
    // row: the first click gives item off, button down, height 1; the second gives item on, button
    // up, height 24.
    void FileBarHidesAndTheXButtonStaysDown()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        MainFormFixture f;
        f.Idle();
        // Hiding is measured by height, not by visibility: 24 pixels for a shown bar, 1 for a
        // hidden one.
        QCOMPARE(Child<QToolBar>(*f.Form, "ToolBar")->height(), 24);
        QVERIFY(!A(f, "ViewToolBar1")->isChecked());   // at start no view button is down

        f.Form->Control(first)->trigger();
        // Read before the idle pass on purpose: the two checks must already agree here, while the
        // bar itself is compared only after Idle().
        QVERIFY(!A(f, "ViewToolBar")->isChecked());
        QVERIFY(A(f, "ViewToolBar1")->isChecked());
        f.Idle();
        QCOMPARE(Child<QToolBar>(*f.Form, "ToolBar")->height(), 1);

        f.Form->Control(second)->trigger();
        QVERIFY(A(f, "ViewToolBar")->isChecked());
        QVERIFY(!A(f, "ViewToolBar1")->isChecked());
        f.Idle();
        QCOMPARE(Child<QToolBar>(*f.Form, "ToolBar")->height(), 24);
    }

    // With auto switch on, the four view controls are disabled and the focus picks the bar; with
    // it off, they are enabled and each bar follows its check. The test goes from on to off and
    // back to on.
    void TreeAndEditBarsFollowTheirChecksOnlyWithoutAutoSwitch()
    {
        MainFormFixture f;
        f.Idle();
        QVERIFY(A(f, "AutoSwitchToolbar")->isChecked());
        // The name is passed as the failure message, since the line alone would not tell which of
        // the four controls failed.
        for (const char* n : {"ViewTreeBar", "ViewEditBar", "ViewTreeBar1", "ViewEditBar1"})
            QVERIFY2(!A(f, n)->isEnabled(), n);

        A(f, "AutoSwitchToolbar")->trigger();
        // Needed before the view controls are triggered below: the pass enables them, and
        // trigger() does nothing on a disabled action.
        f.Idle();
        for (const char* n : {"ViewTreeBar", "ViewEditBar", "ViewTreeBar1", "ViewEditBar1"})
            QVERIFY2(A(f, n)->isEnabled(), n);
        // Tree Tools Bar is unchecked at start, Edit Tools Bar checked.
        QCOMPARE(Child<QToolBar>(*f.Form, "TreeBar")->height(), 1);
        QCOMPARE(f.Form->EditBar->height(), 24);

        // One bar is switched by its button and the other by its menu item, so the pairing is
        // tested in both directions. Unlike the file bar's, these buttons have the same sense as
        // their items: both are on while the bar shows.
        A(f, "ViewTreeBar1")->trigger();
        A(f, "ViewEditBar")->trigger();
        QVERIFY(A(f, "ViewTreeBar")->isChecked());
        QVERIFY(A(f, "ViewTreeBar1")->isChecked());
        QVERIFY(!A(f, "ViewEditBar")->isChecked());
        QVERIFY(!A(f, "ViewEditBar1")->isChecked());
        f.Idle();
        QCOMPARE(Child<QToolBar>(*f.Form, "TreeBar")->height(), 24);
        QCOMPARE(f.Form->EditBar->height(), 1);

        // Auto switch again: the checks are kept but not used; the focus decides.
        A(f, "AutoSwitchToolbar")->trigger();
        // A widget has keyboard focus only in an active window, so the form is shown and activated
        // before the note asks for it. The focus arrives with later events, hence the waiting
        // check.
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Form->activateWindow();
        f.Form->Note->setFocus();
        QTRY_VERIFY(f.Form->Note->hasFocus());
        f.Idle();
        // The checks left from above say tree bar 24 and edit bar 1. The focus is in the note, so
        // the opposite is expected, which proves that the checks are not what is applied.
        QCOMPARE(Child<QToolBar>(*f.Form, "TreeBar")->height(), 1);
        QCOMPARE(f.Form->EditBar->height(), 24);
        QVERIFY(A(f, "ViewTreeBar")->isChecked());
    }

    void BookmarkAndStatusBars()
    {
        MainFormFixture f;
        f.Idle();
        // The form is never shown in this test, so isVisible() would be false for all its
        // children. isVisibleTo() asks instead whether the widget would show if the form did.
        QVERIFY(Child<QWidget>(*f.Form, "BookmarkPanel")->isVisibleTo(f.Form.get()));
        QVERIFY(f.Form->statusBar()->isVisibleTo(f.Form.get()));

        A(f, "ViewBookmarkBar1")->trigger();
        A(f, "ViewStatusBar")->trigger();
        f.Idle();
        QVERIFY(!A(f, "ViewBookmarkBar")->isChecked());
        QVERIFY(!A(f, "ViewBookmarkBar1")->isChecked());
        QVERIFY(!Child<QWidget>(*f.Form, "BookmarkPanel")->isVisibleTo(f.Form.get()));
        QVERIFY(!f.Form->statusBar()->isVisibleTo(f.Form.get()));

        // The bookmark button alone follows its check on every pass.
        A(f, "ViewBookmarkBar")->trigger();
        f.Idle();
        QVERIFY(A(f, "ViewBookmarkBar1")->isChecked());
        QVERIFY(Child<QWidget>(*f.Form, "BookmarkPanel")->isVisibleTo(f.Form.get()));
    }

    // The command is a toggle: from the tree it goes to the note, and from the note back to the
    // tree. The second trigger is there to prove the way back.
    void SwitchWindowMovesTheFocus()
    {
        MainFormFixture f;
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Form->activateWindow();
        f.Form->Tree->setFocus();
        QTRY_VERIFY(f.Form->Tree->hasFocus());
        A(f, "SwitchWindow")->trigger();
        QTRY_VERIFY(f.Form->Note->hasFocus());
        A(f, "SwitchWindow")->trigger();
        QTRY_VERIFY(f.Form->Tree->hasFocus());
        QCOMPARE(A(f, "SwitchWindow")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Tab));
    }

    // A menu opened from the keyboard while a title is edited in place closes the title editor
    // (its text is kept); a command that leaves the focus alone then leaves it with the tree,
    // where it was, not with the menu bar, where typing goes nowhere.
    void AMenuClosingTheTitleEditorGivesTheKeyboardBack()
    {
        MainFormFixture f;
        f.Form->show();
        // F2 and the in-place editor depend on keyboard focus, so the window must be the
        // application's active one before the tree is focused.
        QApplication::setActiveWindow(f.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        f.Form->Tree->setFocus();
        f.Idle();
        QTest::keyClick(f.Form->Tree, Qt::Key_F2);
        QVERIFY(f.Form->Tree->IsEditing());
        // The in-place editor is reached as the widget that has the focus once F2 has opened it.
        // If the focus were elsewhere, the cast would give null and the test would stop at the
        // next line.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // Selecting everything first makes the insertion replace the old title instead of adding
        // to it.
        editor->selectAll();
        editor->insert(QStringLiteral("Renamed"));
        QMenu* view = nullptr;
        // The ampersand is part of a menu's title and marks its Alt key, so the comparison must
        // include it. It is also why Alt+V opens this menu below.
        for (QMenu* m : f.Form->TopMenus())
            if (m->title() == QLatin1String("&View"))
                view = m;
        QVERIFY(view);
        // The state is remembered so that the check further down proves one flip, whatever the
        // starting value is.
        const bool bookmarksShown = A(f, "ViewBookmarkBar")->isChecked();
        // The key goes to the editor because that is where the user is typing. Opening the menu
        // from there is what closes the editor.
        QTest::keyClick(editor, Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(view->isVisible());
        view->setActiveAction(A(f, "ViewBookmarkBar"));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        // A menu never takes the window's activation on a desktop; here it keeps it.
        f.Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.Form.get()));
        // First that the command really ran, then that the editor is closed and its text reached
        // the root, the note being edited. Without these the focus check at the end could pass for
        // the wrong reason.
        QCOMPARE(A(f, "ViewBookmarkBar")->isChecked(), !bookmarksShown);
        QVERIFY(!f.Form->Tree->IsEditing());
        QCOMPARE(f.Root()->Text(), QStringLiteral("Renamed"));
        f.Idle();
        QVERIFY(f.Form->Tree->hasFocus());
    }

    // The bars hold their controls in the order of the layout (controls not built yet are skipped).
    void BarsKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("file") << "ToolBar"
                              << QStringList{"New1", "Open1", "Save1", "SetPassword1", "FindText1", "FindNextText1",
                                             "ReplaceText1", "CopyAsLinkTarget2", "PasteLink2", "InsertObject2",
                                             "TimeStamp1", "PrintNote2", "TemplateList", "ApplyTemplate1", "Preference1",
                                             "ViewTreeBar1", "ViewEditBar1", "ViewBookmarkBar1", "ViewToolBar1", "Tray1",
                                             "Help"};
        QTest::newRow("tree") << "TreeBar"
                              << QStringList{"AddAfter2", "AddAdChild2", "AddBefore2", "SelectTreeFont2", "TreeFontBold1",
                                             "TreeFontItalic1", "TreeFontUnderline1", "TreeFontStrikeOut1", "TreeFontName",
                                             "TreeFontColor", "TreeFontBackColor", "ChangeAttrWithChildren2",
                                             "ExpandSelected2", "CollapseSelected2", "MoveUp2", "MoveDown2", "MoveLeft2",
                                             "MoveRight2", "SortSelectedOneLevel2", "SortSelectedAllLevels2",
                                             "DeleteSelected2", "DeleteChildren2"};
        QTest::newRow("edit") << "EditBar"
                              << QStringList{"EditCut2", "EditCopy2", "EditPaste2", "SelectFont1", "FontBold1",
                                             "FontItalic1", "FontUnderline1", "FontStrikeOut1", "FontName", "FontColor",
                                             "BackgroundColor", "FontSize", "FontSuperScript1", "FontSubScript1",
                                             "FontLink1", "FontProtected1", "AlignLeft1", "AlignCenter1", "AlignRight1",
                                             "Bullets1", "LoadFromFile2", "SaveToFile2"};
    }
    // Both lists are cut down to the names they share, so only the order is compared. If a bar
    // held Save1 before New1, actual would be Save1, New1 and expected New1, Save1, and the test
    // would fail. A control placed twice fails too, as expected names it once.
    void BarsKeepTheirOrder()
    {
        QFETCH(QString, bar);
        QFETCH(QStringList, order);
        MainFormFixture f;
        auto* toolBar = f.Form->findChild<QToolBar*>(bar);
        QVERIFY(toolBar);
        QStringList actual;
        for (QAction* a : toolBar->actions()) {
            if (a->isSeparator())
                continue;
            // A plain action is shown by a tool button whose default action carries the control's
            // name. A box put on the bar is a widget with a name of its own. The action's own name
            // is the last resort, when there is no widget.
            QWidget* w = toolBar->widgetForAction(a);
            auto* button = qobject_cast<QToolButton*>(w);
            const QString name = button && button->defaultAction() ? button->defaultAction()->objectName()
                                                                   : (w ? w->objectName() : a->objectName());
            if (order.contains(name))
                actual << name;
        }
        QStringList expected;
        for (const QString& name : order)
            if (actual.contains(name))
                expected << name;
        // Lists of no or one name are always in order, so fewer than two would prove nothing.
        QVERIFY2(actual.size() >= 2, qPrintable(actual.join(" ")));
        QCOMPARE(actual, expected);
    }

    // Every tool button shows an icon of its own: no button is text only, and two commands
    // never share a picture.
    // The template box and the tree bar's font box are as wide as the names in them need, so that
    // the chosen one can be read; a very long name is cut instead of pushing the bar's other
    // controls away.
    void BarBoxesShowTheChosenNameWhole_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("templates") << "TemplateList" << QStringList{"Meeting Notes.rtf", "To Do List.txt", "Project.mc2"};
        QTest::newRow("tree font names") << "TreeFontName" << QStringList{"DejaVu Serif", "DejaVu Sans Mono", "Liberation Serif"};
    }
    void BarBoxesShowTheChosenNameWhole()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, names);
        MainFormFixture f;
        TMainForm& w = *f.Form;
        // A fixed window width gives the limit below a known base: a third of 1200 is 400 pixels.
        w.resize(1200, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* combo = w.findChild<QComboBox*>(box);
        QVERIFY(combo);
        auto* bar = qobject_cast<QToolBar*>(combo->parentWidget());
        QVERIFY(bar);
        // The bar may be out of view at this point, and a box on a hidden bar has no laid-out
        // width worth measuring.
        bar->show();
        combo->clear();
        combo->addItems(names);
        // The new width is applied through events, so they are run before anything is measured.
        QApplication::processEvents();
        for (int i = 0; i < names.size(); ++i) {
            combo->setCurrentIndex(i);
            QVERIFY2(testsupport::ComboShowsWhole(combo, names.at(i)),
                     qPrintable(QStringLiteral("%1 in %2 pixels").arg(names.at(i)).arg(combo->width())));
        }
        // Seventy wide letters are far more than the box may grow for. The name is added but not
        // chosen, and a short name must still fit at the limited width.
        combo->addItem(QString(70, QLatin1Char('W')));
        QApplication::processEvents();
        QVERIFY2(combo->width() <= w.width() / 3, qPrintable(QString::number(combo->width())));
        QVERIFY(testsupport::ComboShowsWhole(combo, names.first()));
    }

    void EveryToolButtonHasAnIconOfItsOwn()
    {
        MainFormFixture f;
        // Without the theme the icons would be missing because of the machine, not the program, so
        // the test is skipped.
        if (QIcon::fromTheme(QStringLiteral("document-print")).isNull())
            QSKIP("the Breeze icon theme (breeze-icon-theme) is not installed");
        // Maps the pixels of a picture to the first command found with it.
        std::map<QByteArray, QString> commandOfIcon;
        int buttons = 0;
        for (QToolButton* b : f.Form->findChildren<QToolButton*>()) {
            QAction* a = b->defaultAction();
            if (!a || a->isSeparator() || !f.Form->Control(a->objectName()))
                continue;   // the bars' own extension buttons
            ++buttons;
            QVERIFY2(!b->icon().isNull(), qPrintable(a->objectName() + " has no icon"));
            // An icon can be non-null and still have no picture at this size, so both are checked.
            QVERIFY2(!b->icon().pixmap(16, 16).isNull(), qPrintable(a->objectName() + "'s icon draws nothing"));
            // Two commands share an icon when their pictures are the same, whatever made them.
            const QImage picture = b->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            // The constructor copies the bytes, so the key outlives the picture. At four bytes a
            // pixel the rows have no padding that could make equal pictures differ.
            const QByteArray key(reinterpret_cast<const char*>(picture.constBits()), int(picture.sizeInBytes()));
            const auto [it, fresh] = commandOfIcon.emplace(key, a->objectName());
            // emplace() leaves an existing entry alone, so on a clash the iterator names the
            // earlier command for the message.
            QVERIFY2(fresh, qPrintable(a->objectName() + " and " + it->second + " share an icon"));
            QVERIFY2(!a->toolTip().isEmpty(), qPrintable(a->objectName() + " has no hint"));
        }
        // Guards against the loop passing because it found no buttons to check.
        QVERIFY(buttons > 20);
        // The view buttons keep their hints.
        QCOMPARE(A(f, "ViewToolBar1")->toolTip(), QStringLiteral("Hide File Bar"));
        QCOMPARE(A(f, "ViewTreeBar1")->toolTip(), QStringLiteral("View TreeBar"));
        QCOMPARE(A(f, "ViewEditBar1")->toolTip(), QStringLiteral("View EditBar"));
        QCOMPARE(A(f, "ViewBookmarkBar1")->toolTip(), QStringLiteral("View Bookmark Bar"));
    }
};

QTEST_MAIN(TestViews)
#include "test_views.moc"
