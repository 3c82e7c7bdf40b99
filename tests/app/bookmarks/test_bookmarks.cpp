// Bookmark groups through the main window: the commands, Marked kept exact, and the idle
// refresh of the group box, the tabs and the Mark command.
#include "../MainFormFixture.h"

#include "app/bookmarks/BookmarkBar.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

namespace {
// Shorthands over the main window fixture. T() hands out the open document's live tables, so a
// test can check them or write a state into them directly, while AddGroup and Mark go through the
// window's own handlers and so also bring in the selection, the dialogs and Modified.
struct BookmarkFixture : MainFormFixture {
    TBookmarkTables& T() { return Form->Doc.Bookmarks; }
    // The answer is queued before the click, because the handler asks for the name while it runs.
    void AddGroup(const QString& name)
    {
        Dialogs->AnswerInput(true, name);
        Form->AddAGroupClick();
    }
    // Selects the node first, since the command works on the selection, and leaves it selected.
    // The command toggles: a second call for the same node takes the bookmark out of the current
    // group again.
    void Mark(TTreeNode* node)
    {
        Nodes().SetSelected(node);
        Form->MarkClick();
    }
    QStringList Tabs() { return Form->BookmarkBar.TabSet->Titles(); }
    // Reads the slots of group g, not the tab strip, so it shows a change before any idle pass.
    // Titles come from the nodes themselves, joined by commas: slots A and B give "A,B", an empty
    // group gives "".
    QString Group(int g)
    {
        QStringList out;
        for (int i = 0; i < T().MarkCount[g]; ++i)
            out << T().Marks[g][i]->Text();
        return out.join(QLatin1Char(','));
    }
    bool Enabled(const char* name) { return Form->Control(QString::fromLatin1(name))->isEnabled(); }
};
} // namespace

// Each test builds its own window, so no groups or settings carry over. Where a check stands
// matters: before Idle() it tests what the command did by itself, after Idle() what the refresh
// made of it.
class TestBookmarks : public QObject {
    Q_OBJECT
private slots:
    void MarkTogglesAtOnce()
    {
        BookmarkFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A");
        f.Mark(a);   // no group: nothing
        QVERIFY(!f.Form->Doc.Modified);
        f.AddGroup("g");
        QVERIFY(f.Form->Doc.Modified);
        QCOMPARE(f.Form->BookmarkBar.MarkGroup->currentText(), QStringLiteral("g"));
        // Adding the group set Modified; without this reset the check after the mark would pass
        // whatever Mark did.
        f.Form->Doc.Modified = false;
        f.Mark(a);
        QCOMPARE(f.Tabs(), QStringList{"A"});
        QVERIFY(NoteOf(a)->Marked);
        QVERIFY(f.Form->Doc.Modified);
        f.Idle();
        QCOMPARE(f.Form->BookmarkBar.TabSet->TabIndex(), 0);
        QVERIFY(f.Form->Control("Mark")->isChecked() && f.Form->Control("Mark1")->isChecked());
        f.Mark(a);
        QCOMPARE(f.Tabs(), QStringList{});
        QVERIFY(!NoteOf(a)->Marked);
        f.Idle();
        QVERIFY(!f.Form->Control("Mark")->isChecked());
    }

    // Marked is one flag for a note however many groups hold it, so it may fall only when the last
    // slot holding the note goes.
    void NoteInTwoGroups()
    {
        BookmarkFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A");
        TTreeNode* b = f.AddChild(f.Root(), "B");
        f.AddGroup("one");
        f.Mark(a);
        f.Mark(b);
        f.AddGroup("two");
        f.Mark(a);
        f.Mark(a);   // out of "two" again; "one" still holds it
        QVERIFY(NoteOf(a)->Marked);
        QCOMPARE(f.Group(0), QStringLiteral("A,B"));
        // Puts A back into "two", so that the deletion has a slot to clear in both groups: "A,B"
        // becomes "B" and "A" becomes empty.
        f.Mark(a);
        a->Delete();
        QCOMPARE(f.Group(0), QStringLiteral("B"));
        QCOMPARE(f.Group(1), QString());
        f.Idle();   // the tabs follow at the next pass
        QCOMPARE(f.Tabs(), QStringList{});
        // A group that loses its last bookmark stays, and stays current.
        QCOMPARE(f.T().Current, 1);
    }

    // Marking twice removes a bookmark, so the Mark command cannot put a note into one group
    // twice; the tables are filled by hand to get there.
    void NoteHeldTwiceAfterLoading()
    {
        BookmarkFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A");
        TTreeNode* b = f.AddChild(f.Root(), "B");
        // Names, counts, slots and the Marked flags have to agree, as no command runs here to keep
        // them in step. No current group is set; the idle pass picks group 0, which the Mark below
        // then works on.
        f.T().Groups = QStringList{"loaded", "other"};
        f.T().MarkCount[0] = 3;
        f.T().Marks[0][0] = a;
        f.T().Marks[0][1] = b;
        f.T().Marks[0][2] = a;
        f.T().MarkCount[1] = 1;
        f.T().Marks[1][0] = a;
        NoteOf(a)->Marked = NoteOf(b)->Marked = true;
        f.Idle();
        QCOMPARE(f.Tabs(), (QStringList{"A", "B", "A"}));
        f.Mark(a);   // one of its two slots goes; it is still held
        QCOMPARE(f.Group(0), QStringLiteral("B,A"));
        QVERIFY(NoteOf(a)->Marked);
        // Empties the current group only: B was held nowhere else and loses its flag, A keeps its
        // own through the other group.
        f.Form->ClearAllMarksClick();
        QVERIFY(!NoteOf(b)->Marked);
        QVERIFY(NoteOf(a)->Marked);   // "other" holds it
        QCOMPARE(f.Tabs(), QStringList{});
        f.T().MarkCount[0] = 2;       // held twice again, then deleted: no dangling slot
        f.T().Marks[0][0] = a;
        f.T().Marks[0][1] = a;
        // Mark left A selected; the selection moves to the root so that the deletion is not of the
        // selected node.
        f.Nodes().SetSelected(f.Root());
        a->Delete();
        QCOMPARE(f.T().MarkCount[0], 0);
        QCOMPARE(f.T().MarkCount[1], 0);
    }

    // Fills a group to its limit and checks that one more mark is refused with a message, leaving
    // count, flag, Modified and tabs as they were.
    void GroupLimitOf256Bookmarks()
    {
        BookmarkFixture f;
        f.AddGroup("full");
        TTreeNode* extra = f.AddChild(f.Root(), "extra");
        for (int i = 0; i < MaxBookmarksPerGroup; ++i)
            f.Mark(f.AddChild(f.Root(), QString::number(i)));
        QCOMPARE(f.T().MarkCount[0], 256);
        // The 256 marks set Modified, so it is cleared to show that the refused one does not.
        f.Form->Doc.Modified = false;
        f.Dialogs->AnswerOk();
        f.Mark(extra);
        QCOMPARE(f.Dialogs->Calls.back().Text, QStringLiteral("Too many bookmarks!"));
        QCOMPARE(f.T().MarkCount[0], 256);
        QVERIFY(!NoteOf(extra)->Marked);
        QVERIFY(!f.Form->Doc.Modified);
        QCOMPARE(f.Tabs().size(), 256);
    }

    // The command sets Modified even when there is no group to clear.
    void ClearWithoutGroupSetsModifiedOnly()
    {
        BookmarkFixture f;
        f.Form->ClearAllMarksClick();
        QVERIFY(f.Form->Doc.Modified);
    }

    void AddRenameDeleteGroups_data()
    {
        QTest::addColumn<QString>("steps");    // a:add name, r:rename name, d:delete (Y/N), c:choose index, x:delete all
        QTest::addColumn<QString>("groups");
        QTest::addColumn<int>("current");
        QTest::newRow("add makes current") << "a:one|a:two" << "one,two" << 1;
        QTest::newRow("empty name adds nothing") << "a:one|a:" << "one" << 0;
        QTest::newRow("rename keeps current") << "a:one|a:two|c:0|r:uno" << "uno,two" << 0;
        QTest::newRow("empty rename changes nothing") << "a:one|r:" << "one" << 0;
        // Deleting index 1 of three moves "three" down into its place, so the current index stays
        // 1.
        QTest::newRow("delete middle: next current") << "a:one|a:two|a:three|c:1|d:Y" << "one,three" << 1;
        // The last added group, index 2, is current; once it is gone the choice falls to index 0,
        // not to its neighbour at 1.
        QTest::newRow("delete last: group 0 current") << "a:one|a:two|a:three|d:Y" << "one,two" << 0;
        QTest::newRow("delete only: none") << "a:one|d:Y" << "" << -1;
        QTest::newRow("delete answered no") << "a:one|a:two|d:N" << "one,two" << 1;
        QTest::newRow("delete all, then add") << "a:one|a:two|x|a:new" << "new" << 0;
        QTest::newRow("names repeat") << "a:same|a:same" << "same,same" << 1;
    }
    void AddRenameDeleteGroups()
    {
        QFETCH(QString, steps);
        QFETCH(QString, groups);
        QFETCH(int, current);
        BookmarkFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A");
        for (const QString& s : steps.split('|')) {
            // The argument starts after the letter and the colon: "a:one" gives "one", while "a:"
            // and "x" give an empty string.
            const QString arg = s.mid(2);
            f.Form->Doc.Modified = false;
            switch (s.at(0).toLatin1()) {
            case 'a': {
                const int before = f.T().GroupCount();
                f.AddGroup(arg);
                QCOMPARE(f.Form->Doc.Modified, f.T().GroupCount() > before);
                // Marks A only in a group that was really added. After an empty name the old group
                // is still current, and a second Mark would toggle A out of it.
                if (f.T().GroupCount() > before)
                    f.Mark(a);
                break;
            }
            case 'r': f.Dialogs->AnswerInput(true, arg); f.Form->RenameCurrentGroupClick(); break;
            // Sets the box and calls the handler with the same index, so the step does not depend
            // on which signal a change made by code sends.
            case 'c': f.Form->BookmarkBar.MarkGroup->setCurrentIndex(arg.toInt()); f.Form->MarkGroupChange(arg.toInt()); break;
            case 'd':
                f.Dialogs->Answer(arg == "Y" ? mrYes : mrNo);
                f.Form->DeleteCurrentGroupClick();
                QCOMPARE(f.Dialogs->Calls.back().Caption, QStringLiteral("Confirm"));
                // The question must offer No as its default, so a stray Enter deletes nothing.
                QCOMPARE(f.Dialogs->Calls.back().DefaultButton, int(mrNo));
                QCOMPARE(f.Form->Doc.Modified, arg == "Y");
                break;
            case 'x':
                f.Form->DeleteAllClick();
                QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Deleting marks..."));
                break;
            }
        }
        QVERIFY(f.Dialogs->AllAnswered() && f.Dialogs->Failures.isEmpty());
        QCOMPARE(f.T().Groups.join(','), groups);
        QCOMPARE(f.T().Current, current);
        // A stands in every group that is left (each add marked it there), and in no other.
        QCOMPARE(NoteOf(a)->Marked, f.T().GroupCount() > 0);
        for (int g = 0; g < f.T().GroupCount(); ++g)
            QCOMPARE(f.Group(g), QStringLiteral("A"));
        f.Idle();
        QStringList box;
        for (int i = 0; i < f.Form->BookmarkBar.MarkGroup->count(); ++i)
            box << f.Form->BookmarkBar.MarkGroup->itemText(i);
        QCOMPARE(box.join(','), groups);
        // An empty combo box reports index -1, the same value Current has without groups, so one
        // expected column serves both.
        QCOMPARE(f.Form->BookmarkBar.MarkGroup->currentIndex(), current);
        const bool any = current >= 0;
        for (const char* n : {"Mark", "Mark1", "RenameCurrentGroup", "DeleteCurrentGroup", "RenGroup", "DelGroup"})
            QVERIFY2(f.Enabled(n) == any, n);
    }

    void IdleRefreshesTabs()
    {
        BookmarkFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A");
        TTreeNode* b = f.AddChild(f.Root(), "B");
        // Groups as a load leaves them: none current yet.
        f.T().Groups = QStringList{"first", "second"};
        f.T().MarkCount[0] = 2;
        f.T().Marks[0][0] = a;
        f.T().Marks[0][1] = b;
        NoteOf(a)->Marked = NoteOf(b)->Marked = true;
        // B sits in slot 1 of the first group, so the refresh should choose tab 1.
        f.Nodes().SetSelected(b);
        f.Idle();
        QCOMPARE(f.T().Current, 0);
        QCOMPARE(f.Form->BookmarkBar.MarkGroup->currentIndex(), 0);
        QCOMPARE(f.Tabs(), (QStringList{"A", "B"}));
        QCOMPARE(f.Form->BookmarkBar.TabSet->TabIndex(), 1);

        // A pass that changes nothing leaves the tabs alone.
        f.Form->BookmarkBar.TabSet->setTabData(0, 42);
        f.Idle();
        // The 42 is a marker on tab 0. A rebuilt tab would not carry it, and its missing data
        // would read as 0.
        QCOMPARE(f.Form->BookmarkBar.TabSet->tabData(0).toInt(), 42);

        // A title change shows at the next pass; a click selects the note.
        a->SetText("A2");
        f.Idle();
        QCOMPARE(f.Tabs(), (QStringList{"A2", "B"}));
        f.Form->BookmarkBar.TabSet->ClickTab(0);
        QCOMPARE(f.Nodes().Selected(), a);
        QCOMPARE(f.Form->BookmarkBar.TabSet->TabIndex(), 0);
        f.Nodes().SetSelected(f.Root());
        f.Idle();
        QCOMPARE(f.Form->BookmarkBar.TabSet->TabIndex(), -1);
        QVERIFY(!f.Form->Control("Mark")->isChecked());

        // Choosing the other group in the box: its (empty) tabs at the next pass.
        f.Form->BookmarkBar.MarkGroup->setCurrentIndex(1);
        f.Form->MarkGroupChange(1);
        f.Idle();
        QCOMPARE(f.Tabs(), QStringList{});
        // Index -1 stands for a click on no tab; the root selected above must stay selected.
        f.Form->BookmarkBar.TabSet->ClickTab(-1);
        QCOMPARE(f.Nodes().Selected(), f.Root());
    }

    // The strip shows titles literally: "&" is no mnemonic, and no Alt key jumps to a tab.
    void AmpersandsShownLiterally()
    {
        BookmarkFixture f;
        TTreeNode* rd = f.AddChild(f.Root(), "R&D");
        TTreeNode* both = f.AddChild(f.Root(), "&&x&");
        f.AddGroup("g");
        f.Mark(rd);
        f.Mark(both);
        f.Idle();
        TBookmarkTabs* tabs = f.Form->BookmarkBar.TabSet;
        QCOMPARE(f.Tabs(), (QStringList{"R&D", "&&x&"}));
        // A tab bar takes a single "&" as a mnemonic and "&&" as a plain ampersand, so each one is
        // doubled: the three in "&&x&" become six. Titles() still returns the undoubled text.
        QCOMPARE(tabs->tabText(0), QStringLiteral("R&&D"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("&&&&x&&"));
        // Unchanged titles are not set again; a changed one is shown literally too.
        rd->SetText("A&B");
        f.Idle();
        QCOMPARE(tabs->tabText(0), QStringLiteral("A&&B"));
        QCOMPARE(f.Tabs(), (QStringList{"A&B", "&&x&"}));
    }

    // The group buttons show their captions beside their icons, whole, left to right after the
    // group list, inside the group box however narrow the user drags it.
    void GroupButtonsShowTheirCaptions_data()
    {
        QTest::addColumn<int>("panelWidth");
        QTest::newRow("narrowest") << 0;
        QTest::newRow("as it starts") << 180;
        QTest::newRow("wide") << 420;
    }
    void GroupButtonsShowTheirCaptions()
    {
        QFETCH(int, panelWidth);
        BookmarkFixture f;
        TMainForm& w = *f.Form;
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const TBookmarkBar& bar = w.BookmarkBar;
        // The two sizes add up to the window's 900 pixels, for example 180 and 720. They are a
        // request: with 0 the panel must still keep room for its contents.
        bar.Splitter3->setSizes({panelWidth, 900 - panelWidth});
        // Setting sizes from code does not send the signal a dragged handle does, so the handler
        // is called directly; pending layout events are then run before any geometry is read.
        w.Splitter3Moved();
        QApplication::processEvents();
        const QRect inside = bar.GroupPanel->contentsRect();
        // A running edge: each button must start beyond it and then becomes the edge, which
        // catches both overlap and wrong order. QRect::right() is the last pixel inside, so after
        // a list covering 0 to 59 a button may start at 60.
        int right = bar.MarkGroup->geometry().right();
        QVERIFY(bar.MarkGroup->width() >= 60);
        const char* captions[] = {"Add", "Ren", "Del"};
        int i = 0;
        for (QToolButton* b : {bar.AddGroupButton, bar.RenGroupButton, bar.DelGroupButton}) {
            const QString caption = QString::fromLatin1(captions[i++]);
            QCOMPARE(b->text(), caption);
            QVERIFY(!b->icon().isNull());
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(caption));   // icon and caption whole
            QVERIFY2(b->geometry().left() > right, qPrintable(caption));
            QVERIFY2(inside.contains(b->geometry()), qPrintable(caption));
            right = b->geometry().right();
        }
    }

    // The Mark command shows the selected note's state in the current group; when the last group
    // goes, a greyed Mark still shown down would claim a bookmark that no group holds.
    void MarkUpWhenNoGroupIsLeft_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("only group deleted") << "delete";
        QTest::newRow("delete all") << "all";
        QTest::newRow("new document") << "new";
    }
    void MarkUpWhenNoGroupIsLeft()
    {
        QFETCH(QString, how);
        BookmarkFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A");
        f.AddGroup("g");
        f.Mark(a);
        f.Idle();
        // Both must be down first, or finding them up at the end would prove nothing.
        QVERIFY(f.Form->Control("Mark")->isChecked() && f.Form->Control("Mark1")->isChecked());
        if (how == "delete") {
            f.Dialogs->Answer(mrYes);
            f.Form->DeleteCurrentGroupClick();
        } else if (how == "all") {
            f.Form->DeleteAllClick();
        } else {
            // No answer is queued for this way, so the document is handed over as unmodified.
            f.Form->Doc.Modified = false;
            f.Form->NewClick();
        }
        f.Idle();
        QVERIFY(f.Dialogs->AllAnswered());
        QCOMPARE(f.T().GroupCount(), 0);
        // Disabling an action does not uncheck it, so the two states are tested separately.
        for (const char* n : {"Mark", "Mark1"}) {
            QVERIFY2(!f.Enabled(n), n);
            QVERIFY2(!f.Form->Control(QString::fromLatin1(n))->isChecked(), n);
        }
    }

    // No idle pass runs here: New itself has to empty the tables, the box and the tabs.
    void NewDocumentEmptiesGroups()
    {
        BookmarkFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A");
        f.AddGroup("g");
        f.Mark(a);
        f.Form->Doc.Modified = false;
        f.Form->NewClick();
        QCOMPARE(f.T().GroupCount(), 0);
        QCOMPARE(f.Form->BookmarkBar.MarkGroup->count(), 0);
        QCOMPARE(f.Tabs(), QStringList{});
    }
};

// Supplies a main with the application object that widgets need. The moc include follows because
// the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestBookmarks)
#include "test_bookmarks.moc"
