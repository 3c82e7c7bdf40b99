// Title fonts and colours: the caption commands on one note and on a branch, the tree bar's
// controls and their refresh, and new tree defaults carried over to the notes.
#include "TreeShapes.h"
#include "platform/ui/ColorButton.h"
#include "app/tree/TitleBar.h"

#include <QComboBox>
#include <QtTest>

namespace {
int StyleOf(TTreeNode* n) { return NoteOf(n)->TitleFont.Style; }
}

// Each test builds its own fixture, so no state passes between tests. In a shape string a comma
// parts siblings, brackets hold children and a star marks an open note: "A*(B,C*(D)),E" puts A and
// E under the root, A open with B and C, and C open with D. Where Doc.Modified is cleared before a
// step, the later check speaks for that step alone.
class TestTitleFormat : public QObject {
    Q_OBJECT
private slots:
    void StyleCommands_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("bit");
        QTest::addColumn<bool>("withChildren");
        QTest::addColumn<int>("startStyleOfA"); // A's style before; its children are mixed
        QTest::addColumn<int>("expectA");
        QTest::addColumn<int>("expectBelow");   // for every note of A's branch below A, -1: unchanged
        QTest::newRow("bold, alone") << "TreeFontBold" << int(fsBold) << false << 0 << int(fsBold) << -1;
        // The new state is taken from A and given to the branch, not flipped note by note. A is
        // plain, so the branch turns bold, and B, which is bold from the start, stays bold.
        QTest::newRow("bold plain→ branch bold") << "TreeFontBold1" << int(fsBold) << true << 0 << int(fsBold) << 1;
        // A is bold, so the bit is cleared all through the branch. Flipping each note instead
        // would leave C and D bold.
        QTest::newRow("bold bold→ branch plain") << "TreeFontBold2" << int(fsBold) << true << int(fsBold) << 0 << 0;
        QTest::newRow("italic, branch") << "TreeFontItalic" << int(fsItalic) << true << 0 << int(fsItalic) << 1;
        // Starts from italic and expects italic with underline, so the command must add its bit
        // and keep the one already there.
        QTest::newRow("underline, alone") << "TreeFontUnderline1" << int(fsUnderline) << false << int(fsItalic)
                                          << int(fsItalic | fsUnderline) << -1;
        QTest::newRow("strike-out, branch") << "TreeFontStrikeOut2" << int(fsStrikeOut) << true << 0
                                            << int(fsStrikeOut) << 1;
    }
    void StyleCommands()
    {
        QFETCH(QString, control);
        QFETCH(int, bit);
        QFETCH(bool, withChildren);
        QFETCH(int, startStyleOfA);
        QFETCH(int, expectA);
        QFETCH(int, expectBelow);
        TreeShapeFixture f;
        f.Build("A*(B,C*(D)),E");
        // Mixed branch: B has the bit, C and D don't; D carries another bit that must stay.
        NoteOf(f["A"])->TitleFont.Style = startStyleOfA;
        NoteOf(f["B"])->TitleFont.Style = bit;
        // The other bit has to differ from the one under test: bold when italic is tested, italic
        // for the rest.
        NoteOf(f["D"])->TitleFont.Style = bit == fsItalic ? fsBold : fsItalic;
        const int dOther = NoteOf(f["D"])->TitleFont.Style;
        f.Nodes().SetSelected(f["A"]);
        f.Form->ChangeWithChildren = withChildren;
        f.Form->Doc.Modified = false;
        // Reset after the selection, so that the count covers the command alone.
        f.Changing = 0;
        f.Run(control);

        QCOMPARE(StyleOf(f["A"]), expectA);
        if (expectBelow < 0) {
            QCOMPARE(StyleOf(f["B"]), bit);
            QCOMPARE(StyleOf(f["C"]), 0);
        } else {
            for (const char* n : {"B", "C"})
                QCOMPARE(bool(StyleOf(f[n]) & bit), bool(expectBelow));
            QCOMPARE(bool(StyleOf(f["D"]) & bit), bool(expectBelow));
        }
        // With the tested bit masked out, D must be as before. In the row that turns the branch
        // bold, D goes from italic to italic and bold; without bold that is italic again.
        QCOMPARE(StyleOf(f["D"]) & ~bit, dOther & ~bit);
        QCOMPARE(StyleOf(f["E"]), 0);
        QVERIFY(f.Form->Doc.Modified);
        QCOMPARE(f.Changing, 0); // no body swap
    }

    // One chain of steps on the same fixture: refresh, a pick for one note, a pick for the branch,
    // then automatic. The order matters, since branch mode stays on once it is set.
    void ColourButtonsAndAutomatic()
    {
        TreeShapeFixture f;
        f.Build("A*(B)");
        f.Nodes().SetSelected(f["A"]);
        // Values that no note has, so the last checks can tell that automatic colours come from
        // the document: TreeFont.Color for the text, TreeColor for the background.
        f.Form->Doc.TreeFont.Color = 0x123456;
        f.Form->Doc.TreeColor = 0x654321;
        TColorButton* fore = f.Form->TitleBar.TreeFontColor;
        TColorButton* back = f.Form->TitleBar.TreeFontBackColor;
        QVERIFY(fore && back);

        f.Idle(); // the refresh shows the note's colours without changing anything
        f.Form->Doc.Modified = false;
        QCOMPARE(fore->Color(), NoteOf(f["A"])->TitleColor);
        // Written straight into the note, so that nothing but the refresh can bring these colours
        // to the buttons.
        NoteOf(f["A"])->TitleColor = 0x0000FF;
        NoteOf(f["A"])->TitleBackColor = 0x00FFFF;
        f.Idle(); // setting the buttons is not a choice
        QCOMPARE(fore->Color(), TColor(0x0000FF));
        QCOMPARE(back->Color(), TColor(0x00FFFF));
        QCOMPARE(NoteOf(f["B"])->TitleColor, TColor(clWindowText));
        QVERIFY(!f.Form->Doc.Modified);

        // Stands for the user's choice. Branch mode has not been turned on yet, so B keeps its
        // colour.
        fore->Pick(0x00FF00);
        QCOMPARE(NoteOf(f["A"])->TitleColor, TColor(0x00FF00));
        QCOMPARE(NoteOf(f["B"])->TitleColor, TColor(clWindowText));
        QVERIFY(f.Form->Doc.Modified);

        f.Form->ChangeWithChildren = true;
        back->Pick(0xFF0000);
        QCOMPARE(NoteOf(f["B"])->TitleBackColor, TColor(0xFF0000));

        f.Form->TreeFontColorMouseUp(Qt::LeftButton); // only the right button means automatic
        QCOMPARE(NoteOf(f["A"])->TitleColor, TColor(0x00FF00));
        // Branch mode is still on, so the right clicks give both document colours to A and to B.
        f.Form->TreeFontColorMouseUp(Qt::RightButton);
        f.Form->TreeFontBackColorMouseUp(Qt::RightButton);
        for (const char* n : {"A", "B"}) {
            QCOMPARE(NoteOf(f[n])->TitleColor, TColor(0x123456));
            QCOMPARE(NoteOf(f[n])->TitleBackColor, TColor(0x654321));
        }
    }

    void ColourDialogs()
    {
        TreeShapeFixture f;
        f.Build("A");
        f.Nodes().SetSelected(f["A"]);
        f.Form->Doc.Modified = false;
        f.Dialogs->AnswerColor(false);
        f.Run("TreeForeColor");
        QCOMPARE(NoteOf(f["A"])->TitleColor, TColor(clWindowText));
        QVERIFY2(!f.Form->Doc.Modified, "a cancelled dialog changes nothing");

        // Answers are used in the order they are queued: the first serves TreeForeColor1, the
        // second TreeBackColor.
        f.Dialogs->AnswerColor(true, 0x00AA00).AnswerColor(true, 0x0000AA);
        f.Run("TreeForeColor1");
        f.Run("TreeBackColor");
        QCOMPARE(NoteOf(f["A"])->TitleColor, TColor(0x00AA00));
        QCOMPARE(NoteOf(f["A"])->TitleBackColor, TColor(0x0000AA));
        QVERIFY(f.Form->Doc.Modified);
        QVERIFY(f.Dialogs->Failures.isEmpty());
    }

    // The selected note takes the entire font, while the note below it takes name, style and
    // colour and keeps its size of 20.
    void FontDialogGivesTheBranchNameStyleAndColourOnly()
    {
        TreeShapeFixture f;
        f.Build("A*(B)");
        NoteOf(f["B"])->TitleFont.Size = 20;
        f.Nodes().SetSelected(f["A"]);
        f.Form->ChangeWithChildren = true;
        const TFontValue chosen{QStringLiteral("Courier New"), 14, fsItalic | fsUnderline, 0x0000FF};
        f.Dialogs->AnswerFont(true, chosen);
        f.Run("SelectTreeFont2");
        QCOMPARE(NoteOf(f["A"])->TitleFont, chosen);
        QCOMPARE(NoteOf(f["A"])->TitleColor, TColor(0x0000FF));
        const TFontValue& b = NoteOf(f["B"])->TitleFont;
        QCOMPARE(b.Name, chosen.Name);
        QCOMPARE(b.Style, chosen.Style);
        QCOMPARE(b.Size, 20);
        QCOMPARE(NoteOf(f["B"])->TitleColor, TColor(0x0000FF));
        QCOMPARE(f.Form->FontDialogFont, chosen); // the next use starts from it

        f.Form->Doc.Modified = false;
        f.Dialogs->AnswerFont(false);
        f.Run("SelectTreeFont");
        QVERIFY(!f.Form->Doc.Modified);
    }

    // Filled at start-up, the box shows no font until a title's font is in its list.
    void FontNameBoxStartsEmpty()
    {
        TreeShapeFixture f;
        f.Build("A(B)");
        QComboBox* box = f.Form->TitleBar.TreeFontName;
        QVERIFY(box);
        QVERIFY(box->count() > 0);
        // No title has matched before, so the box has nothing to keep and stays at -1. FontNameBox
        // checks the same miss after a match.
        NoteOf(f["A"])->TitleFont.Name = QStringLiteral("No Such Face");
        f.Nodes().SetSelected(f["A"]);
        f.Idle();
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->currentText(), QString());
        // Takes a name the list is known to hold. The count check above makes sure that there is a
        // last entry.
        NoteOf(f["B"])->TitleFont.Name = box->itemText(box->count() - 1);
        f.Nodes().SetSelected(f["B"]);
        f.Idle();
        QCOMPARE(box->currentIndex(), box->count() - 1);
    }

    void FontNameBox()
    {
        TreeShapeFixture f;
        f.Build("A*(B)");
        QComboBox* box = f.Form->TitleBar.TreeFontName;
        QVERIFY(box);
        // A fixed list makes the indexes below independent of the installed fonts: Arial is 0,
        // Courier New 1, Times New Roman 2.
        box->clear();
        box->addItems({"Arial", "Courier New", "Times New Roman"});
        f.Nodes().SetSelected(f["A"]);
        NoteOf(f["A"])->TitleFont.Name = QStringLiteral("courier new");
        f.Form->Doc.Modified = false;
        f.Idle();
        QCOMPARE(box->currentIndex(), 1); // matched ignoring case
        // The refresh may not write the list's spelling back into the note.
        QCOMPARE(NoteOf(f["A"])->TitleFont.Name, QStringLiteral("courier new"));
        QVERIFY(!f.Form->Doc.Modified);

        // A name that is not in the list leaves the box as it was.
        NoteOf(f["B"])->TitleFont.Name = QStringLiteral("No Such Face");
        f.Nodes().SetSelected(f["B"]);
        f.Idle();
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(box->currentText(), QStringLiteral("Courier New"));
        // While its list is open, the box is the user's.
        f.Nodes().SetSelected(f["A"]);
        NoteOf(f["A"])->TitleFont.Name = QStringLiteral("Arial");
        box->showPopup();
        f.Idle();
        // A's font is Arial now, index 0, but the open list holds the refresh off, so the box
        // still shows 1.
        QCOMPARE(box->currentIndex(), 1);
        box->hidePopup();
        f.Idle();
        QCOMPARE(box->currentIndex(), 0);
        QVERIFY(!f.Form->Doc.Modified);

        f.Form->ChangeWithChildren = true;
        // Takes the index of the chosen entry: 2 is "Times New Roman". Branch mode carries the
        // name to B as well, replacing the one that the list does not have.
        f.Form->TreeFontNameChange(2);
        QCOMPARE(NoteOf(f["A"])->TitleFont.Name, QStringLiteral("Times New Roman"));
        QCOMPARE(NoteOf(f["B"])->TitleFont.Name, QStringLiteral("Times New Roman"));
        QVERIFY(f.Form->Doc.Modified);
    }

    void RefreshShowsTheSelectedTitle()
    {
        TreeShapeFixture f;
        f.Build("A,B");
        NoteOf(f["A"])->TitleFont.Style = fsBold | fsStrikeOut;
        f.Nodes().SetSelected(f["A"]);
        // Each control starts at the reverse of what A's style asks for: bold and strike-out off,
        // italic and underline on. One that the pass skips would then fail below.
        for (const char* n : {"TreeFontBold", "TreeFontBold1", "TreeFontStrikeOut"})
            f.Form->Control(n)->setChecked(false);
        for (const char* n : {"TreeFontItalic", "TreeFontUnderline1"})
            f.Form->Control(n)->setChecked(true);
        f.Idle();
        QVERIFY(f.Form->Control("TreeFontBold")->isChecked());
        QVERIFY(f.Form->Control("TreeFontBold1")->isChecked());
        QVERIFY(f.Form->Control("TreeFontStrikeOut")->isChecked());
        // The context menu's twins carry no check mark.
        for (const char* n : {"TreeFontBold2", "TreeFontItalic2", "TreeFontUnderline2", "TreeFontStrikeOut2"}) {
            QVERIFY2(!f.Form->Control(n)->isCheckable(), n);
            QVERIFY2(!f.Form->Control(n)->isChecked(), n);
        }
        QVERIFY(!f.Form->Control("TreeFontItalic")->isChecked());
        QVERIFY(!f.Form->Control("TreeFontUnderline1")->isChecked());
        f.Nodes().SetSelected(f["B"]);
        f.Idle();
        QVERIFY(!f.Form->Control("TreeFontBold1")->isChecked());
    }

    // Branch mode belongs to the window, not to the document: the flag may flip and its three
    // controls follow it while Doc.Modified stays false.
    void ChangeWithChildrenToggleIsNoChange()
    {
        TreeShapeFixture f;
        f.Build("A");
        f.Form->Doc.Modified = false;
        f.Form->ChangeWithChildren = false;
        f.Run("ChangeAttrWithChildren2");
        QVERIFY(f.Form->ChangeWithChildren);
        f.Idle();
        QVERIFY(f.Form->Control("ChangeAttrWithChildren")->isChecked());
        QVERIFY(f.Form->Control("ChangeAttrWithChildren1")->isChecked());
        QVERIFY(f.Form->Control("ChangeAttrWithChildren2")->isChecked());
        f.Run("ChangeAttrWithChildren");
        QVERIFY(!f.Form->ChangeWithChildren);
        QVERIFY(!f.Form->Doc.Modified);
    }

    // Each title property is compared with the old default on its own. Where the two are equal the
    // note takes the new default, elsewhere it keeps its value.
    void TreeDefaultsCarryOver()
    {
        TreeShapeFixture f;
        f.Build("A*(B),C,D");
        TMainForm& w = *f.Form;
        w.Doc.TreeFont = TFontValue{QStringLiteral("Arial"), 12, fsBold, 0x000000};
        w.Doc.TreeColor = clWindow;
        // A follows every default; B was given the same colour explicitly (it follows too);
        // C's name differs only in case, its colours are others; D has a system colour that
        // looks like black but is not the stored value.
        auto set = [&](const char* n, const char* name, TColor fore, TColor back) {
            NoteOf(f[n])->TitleFont.Name = QString::fromLatin1(name);
            NoteOf(f[n])->TitleColor = fore;
            NoteOf(f[n])->TitleBackColor = back;
            // Differs from the old default's bold and from the new default's 0, so a style carried
            // over would show.
            NoteOf(f[n])->TitleFont.Style = fsItalic;
        };
        set("A", "Arial", 0x000000, clWindow);
        set("B", "Arial", 0x000000, 0x00FFFF);
        set("C", "arial", 0x0000FF, 0xFFFFFF);
        set("D", "Verdana", clWindowText, clWindow);
        w.Doc.Modified = false;
        w.ApplyTreeDefaults(f.Root(), QStringLiteral("Tahoma"), 10, 0x808080, 0xF0F0F0);

        QCOMPARE(NoteOf(f["A"])->TitleFont.Name, QStringLiteral("Tahoma"));
        QCOMPARE(NoteOf(f["A"])->TitleColor, TColor(0x808080));
        QCOMPARE(NoteOf(f["A"])->TitleBackColor, TColor(0xF0F0F0));
        // B shows that the properties are independent: its text colour equals the old default and
        // follows, its background differs and stays.
        QCOMPARE(NoteOf(f["B"])->TitleColor, TColor(0x808080));
        QCOMPARE(NoteOf(f["B"])->TitleBackColor, TColor(0x00FFFF));
        // "arial" is not the same as "Arial" here, whereas the font box matches names without
        // regard to case.
        QCOMPARE(NoteOf(f["C"])->TitleFont.Name, QStringLiteral("arial"));
        QCOMPARE(NoteOf(f["C"])->TitleColor, TColor(0x0000FF));
        QCOMPARE(NoteOf(f["D"])->TitleColor, TColor(clWindowText));
        QCOMPARE(NoteOf(f["D"])->TitleBackColor, TColor(0xF0F0F0));
        for (const char* n : {"A", "B", "C", "D"})
            QCOMPARE(NoteOf(f[n])->TitleFont.Style, int(fsItalic)); // styles never touched
        // The document's own default font is replaced too: size 12 becomes 10 and the bold style
        // becomes 0.
        QCOMPARE(w.Doc.TreeFont, (TFontValue{QStringLiteral("Tahoma"), 10, 0, 0x808080}));
        QCOMPARE(w.Doc.TreeColor, TColor(0xF0F0F0));
        // Carrying the defaults over does not mark the document as modified, although title values
        // have changed.
        QVERIFY(!w.Doc.Modified);
    }

    void CtrlKeysInTheTree_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expect");
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << int(fsBold);
        QTest::newRow("Ctrl+Shift+I") << int(Qt::Key_I) << int(Qt::ControlModifier | Qt::ShiftModifier) << int(fsItalic);
        // An extra Shift or Alt does not stop the key, but Ctrl has to be there: the next row
        // sends B alone and expects no style.
        QTest::newRow("Ctrl+Alt+U") << int(Qt::Key_U) << int(Qt::ControlModifier | Qt::AltModifier) << int(fsUnderline);
        QTest::newRow("B alone") << int(Qt::Key_B) << 0 << 0;
        QTest::newRow("Ctrl+S: no strike-out key") << int(Qt::Key_S) << int(Qt::ControlModifier) << 0;
    }
    void CtrlKeysInTheTree()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expect);
        TreeShapeFixture f;
        f.Build("A");
        f.Nodes().SetSelected(f["A"]);
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Form->Tree->setFocus();
        QTest::keyClick(f.Form->Tree, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(StyleOf(f["A"]), expect);
        QCOMPARE(f.Nodes().Selected(), f["A"]);
    }
};

// Supplies main, which runs the private slots; a slot ending in _data fills the table for the test
// it is named after. The class has Q_OBJECT in a .cpp file, so its moc output is included after
// it.
QTEST_MAIN(TestTitleFormat)
#include "test_titleformat.moc"
