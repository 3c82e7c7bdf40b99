// Start-up, shutdown and the command line.
#include "../MainFormFixture.h"

#include "app/ResourcePaths.h"
#include "app/bookmarks/BookmarkBar.h"
#include "document/CNote.h"
#include "document/PasswordVerifier.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/ui/TTimer.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QToolButton>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

// Drives the command-line parser and the whole main window through starting, opening a document
// and closing. Tests that need a file save it from one window in an inner block, let that window
// go, and then start another with the path in a TStartup, so the values checked have been through
// the file. Questions are answered from a script, and an answer has to be queued before the call
// that opens its dialog. Slots ending in _data supply the rows for the slot of the same name.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void CommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("hide");
        // The first argument is the program's own name, so it must not turn up in the path. With
        // nothing after it the path stays empty and is not resolved to the current folder.
        QTest::newRow("nothing") << QStringList{"mt"} << "" << false;
        QTest::newRow("a path") << QStringList{"mt", "/tmp/a.mt2"} << "/tmp/a.mt2" << false;
        QTest::newRow("hide alone") << QStringList{"mt", "/hide"} << "" << true;
        QTest::newRow("hide and a path") << QStringList{"mt", "/hide", "/tmp/a.mt2"} << "/tmp/a.mt2" << true;
        // The switch counts only as a whole argument. The same letters inside a path must neither
        // set the flag nor be cut out of it.
        QTest::newRow("hide inside a path") << QStringList{"mt", "/home/u/hide/x.mt2"} << "/home/u/hide/x.mt2" << false;
        // The remaining arguments are joined with one blank, so "/tmp/my" and "notes.mt2" become
        // "/tmp/my notes.mt2" and an unquoted path still works.
        QTest::newRow("path with blanks") << QStringList{"mt", "/tmp/my", "notes.mt2"} << "/tmp/my notes.mt2" << false;
        // Expected paths are built from the folder that is current when the rows are made, so a
        // test that changes the folder has to put it back.
        const QDir here = QDir::current();
        QTest::newRow("relative path") << QStringList{"mt", "docs/a.mt2"} << here.absoluteFilePath("docs/a.mt2") << false;
        // QDir::absoluteFilePath does not remove dot segments, so the parser has to clean the path
        // as well: "./docs/../a.mt2" ends as "a.mt2" directly in the current folder.
        QTest::newRow("dot segments") << QStringList{"mt", "./docs/../a.mt2"} << here.absoluteFilePath("a.mt2") << false;
        QTest::newRow("relative with hide") << QStringList{"mt", "/hide", "a.mt2"} << here.absoluteFilePath("a.mt2") << true;
    }
    void CommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, path);
        QFETCH(bool, hide);
        const TStartup s = ParseCommandLine(args);
        QCOMPARE(s.CommandLine, path);
        QCOMPARE(s.HideAtStart, hide);
    }

    void StartsWithUntitledDocument()
    {
        MainFormFixture f;
        TMainForm& w = *f.Form;
        QCOMPARE(w.windowTitle(), QStringLiteral("Mirtanel 2000 - [ Untitled ]"));
        QCOMPARE(w.Doc.DocumentName, QStringLiteral("Untitled"));
        QVERIFY(!w.Doc.Modified);
        QCOMPARE(f.Nodes().Count(), 1);
        QCOMPARE(f.Root()->Text(), QStringLiteral("My Notes"));
        // Note numbers start at 1, and LastNodeID equals the highest number given out. With the
        // root as the single note both are 1.
        QCOMPARE(NoteOf(f.Root())->ID, 1);
        QCOMPARE(w.Doc.LastNodeID, 1);
        QCOMPARE(f.Nodes().Selected(), f.Root());
        QCOMPARE(w.StatusActivity->text(), QStringLiteral("Ready"));
        QCOMPARE(Child<QLabel>(w, "StatusNoteCount")->text(), QStringLiteral("1 Note(s)"));
        QCOMPARE(Child<QLabel>(w, "StatusLine")->text(), QStringLiteral("Ln 1"));
        QCOMPARE(Child<QLabel>(w, "StatusColumn")->text(), QStringLiteral("Col 1"));
        QCOMPARE(Child<QLabel>(w, "StatusLineCount")->text(), QStringLiteral("0 Line(s)"));
        // RecentFilePath counts from 0 while the menu entries count from 1, so slot 0 belongs to
        // RecentFile1. The unsaved document holds that slot, but its entry stays hidden.
        QCOMPARE(w.RecentFilePath(0), QStringLiteral("Untitled"));
        QVERIFY(!w.Control(QStringLiteral("RecentFile1"))->isVisible());
        // The guide document stays at the bottom of the list.
        QCOMPARE(w.RecentFilePath(1), GuidePath());
        QVERIFY(w.Control(QStringLiteral("RecentFile2"))->isVisible());
        QVERIFY(w.Control(QStringLiteral("RecentFiles"))->isVisible());
        // A slot past the end of the list gives an empty string.
        QCOMPARE(w.RecentFilePath(2), QString());

        QStringList menus;
        for (QMenu* m : w.TopMenus())
            menus << m->title();
        QCOMPARE(menus, (QStringList{"&File", "&Tree", "&Note", "&View", "&Format", "Bookmark", "&Search", "&Tools", "&Help"}));
        QCOMPARE(w.Timer->Interval(), 600000);   // no auto-save within seconds of a first change
        // A plain start must not open a dialog, because nothing has been queued to answer one.
        QVERIFY(f.Dialogs->Calls.empty());
    }

    void CommandLineDocument()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath("notes.mt2");
        {
            MainFormFixture f;
            f.AddChild(f.Root(), "Kept");
            f.Form->Doc.Modified = true;
            QVERIFY(f.Form->SaveDocument(good));
        }
        const QString bad = dir.filePath("bad.mt2");
        QFile b(bad);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("Mirtanel 2000\0 not a document");
        b.close();

        {
            MainFormFixture f(TStartup{good, false});
            QCOMPARE(f.Form->Doc.DocumentName, good);
            QCOMPARE(f.Form->RecentFilePath(0), good);
            // The root and "Kept": the second node shows that the tree came from the file and not
            // from a new document.
            QCOMPARE(f.Nodes().Count(), 2);
            QVERIFY(!f.Form->Doc.Modified);
            QVERIFY(f.Dialogs->Calls.empty());
        }
        {
            // A damaged file is reported; the window still starts with a document.
            SettingsIsolation settings;
            // The error appears while the window is being constructed, so its answer must be
            // queued earlier. That is why the window is built directly here, after the settings
            // and the dialog script, and not through the fixture.
            ScriptedDialogsScope dialogs;
            dialogs->AnswerOk();
            TMainForm w(TStartup{bad, false});
            QCOMPARE(dialogs->Calls.size(), size_t(1));
            QCOMPARE(dialogs->Calls.at(0).Text, QStringLiteral("Error when loading file"));
            QCOMPARE(w.Doc.DocumentName, QStringLiteral("Untitled"));
            QCOMPARE(w.Nodes().Count(), 1);
            QCOMPARE(w.Nodes().GetFirstNode()->Text(), QStringLiteral("My Notes"));
            QVERIFY(!w.Doc.Modified);
        }
    }

    // A document named relative to the folder the program starts in is known by its whole path:
    // in the caption and once in the recent files, so a start from elsewhere finds it again.
    void RelativeCommandLineDocument()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("docs"));
        const QString path = QDir(dir.path()).absoluteFilePath("docs/a.mt2");
        {
            MainFormFixture f;
            f.Form->Doc.Modified = true;
            QVERIFY(f.Form->SaveDocument(path));
        }
        const QString before = QDir::currentPath();
        // The folder is changed for the parse alone and restored before the window exists. The
        // parser must therefore make the path absolute itself, as resolving it later would look in
        // the wrong folder.
        QVERIFY(QDir::setCurrent(dir.path()));
        const TStartup startup = ParseCommandLine({"mt", "docs/a.mt2"});
        QVERIFY(QDir::setCurrent(before));
        MainFormFixture f(startup);
        QCOMPARE(f.Form->Doc.DocumentName, path);
        QCOMPARE(f.Form->windowTitle(), QStringLiteral("Mirtanel 2000 - [ %1 ]").arg(path));
        QCOMPARE(f.Form->RecentFilePath(0), path);
        // The other slots must hold neither the full path a second time nor the relative spelling
        // "docs/a.mt2".
        for (int i = 1; i < 9; ++i)
            QVERIFY(f.Form->RecentFilePath(i) != path && !f.Form->RecentFilePath(i).endsWith("a.mt2"));
    }

    // A wrong password for the command line's file is asked for once: the same file as the most
    // recent one is not tried again.
    void WrongPasswordAtStartAsksOnce()
    {
        QTemporaryDir dir;
        const QString locked = dir.filePath("locked.mt2");
        {
            MainFormFixture f;
            f.Form->Doc.PasswordVerifier = MakePasswordVerifier(QStringLiteral("right"));
            f.Form->Doc.Modified = true;
            QVERIFY(f.Form->SaveDocument(locked));
        }
        // Puts the locked file at the top of the recent list too, so that falling back to that
        // list would meet the same file again.
        TRegistry().WriteString(QStringLiteral("Recent File 1"), locked);
        ScriptedDialogsScope dialogs;
        ScriptedDialogs* script = dialogs.operator->();
        // Two rounds of answers are queued though one is expected. A second password question
        // would then be answered and recorded, and would show up as extra entries in the
        // comparison below.
        script->AnswerPassword(QStringLiteral("wrong")).AnswerOk().AnswerPassword(QStringLiteral("wrong")).AnswerOk();
        TMainForm w(TStartup{locked, false});
        // Each call is reduced to its kind and a colon, with the text added for ShowMessage alone,
        // so the comparison checks order and number without depending on the wording of the
        // password question.
        QStringList calls;
        for (const auto& c : script->Calls)
            calls << c.Kind + QLatin1Char(':') + (c.Kind == QLatin1String("ShowMessage") ? c.Text : QString());
        QCOMPARE(calls, (QStringList{"AskPassword:", "ShowMessage:Error Password"}));
        QCOMPARE(w.Doc.DocumentName, QStringLiteral("Untitled"));
    }

    // The bookmark bar of a document opened at start-up shows its tabs and the Mark button
    // whole: the bar is as high as its group boxes need, also when filled before it is shown.
    // The caret of the note a start shows is placed once the window is shown, when the editor
    // has its width: laid out up to the caret in the sliver a hidden editor has, a long body
    // took minutes. Until then the record keeps its caret, also through a save.
    void StartUpCaretWaitsForTheShow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("caret.mt2");
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 300; ++i)
            rtf += "line " + QByteArray::number(i) + " of a body that is long enough to wrap in a narrow editor\\par ";
        rtf += "end}";
        const int saved = 1000000;   // past the end: the end
        {
            MainFormFixture f;
            // The root's record is filled by hand below, so the root must not be the note in the
            // editor, whose own text and caret could otherwise replace those values at the save.
            f.Nodes().SetSelected(f.AddChild(f.Root(), "Other"));   // the editor shows another note
            CNote* root = NoteOf(f.Root());
            root->SetContent(rtf);
            root->SelStart = saved;
            QVERIFY(f.Form->SaveDocument(path));
        }
        MainFormFixture f(TStartup{path, false});
        TMainForm& w = *f.Form;
        QCOMPARE(w.Nodes().Selected(), w.Nodes().GetFirstNode());
        // This block is kept for the checks after the show. A line count of 0 means its layout has
        // not been made, which is how the test sees that no work was done up to the caret.
        const QTextBlock last = w.Note->document()->lastBlock();
        QVERIFY(last.isValid());
        QCOMPARE(last.layout()->lineCount(), 0);   // nothing laid out up to the caret yet
        // Storing copies the editor back into the record. As the caret is not placed yet, the
        // editor's own position must not overwrite the stored 1000000.
        w.StoreNoteBody(NoteOf(w.Nodes().Selected()));
        QCOMPARE(NoteOf(w.Nodes().Selected())->SelStart, saved);

        w.resize(700, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Lets work that was queued by the show finish before the caret is read.
        QApplication::processEvents();
        // The stored 1000000 lies beyond the text, so it is cut down to the text length.
        QCOMPARE(w.Note->SelStart(), w.Note->TextLength());
        QVERIFY(w.Note->viewport()->rect().contains(w.Note->cursorRect().center()));
        // Laid out at the editor's own width, not at a sliver's.
        QVERIFY(last.layout()->lineCount() > 0);
        QVERIFY(w.Note->document()->pageSize().width() > 300);
    }

    // The groups and marks come from the file, so the bar is filled during construction and gets
    // its real size only at the show. The geometry is read after that.
    void BookmarkTabsOfAStartUpDocument()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("marked.mt2");
        {
            MainFormFixture f;
            TTreeNode* a = f.AddChild(f.Root(), "Alpha");
            TTreeNode* b = f.AddChild(f.Root(), "Beta");
            f.Dialogs->AnswerInput(true, "Group");
            f.Form->AddAGroupClick();
            f.Nodes().SetSelected(a);
            f.Form->MarkClick();
            f.Nodes().SetSelected(b);
            f.Form->MarkClick();
            QVERIFY(f.Form->SaveDocument(path));
        }
        MainFormFixture f(TStartup{path, false});
        TMainForm& w = *f.Form;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The idle pass and the pending events have to run first, or the sizes below could be
        // those from before the layout settled.
        f.Idle();
        QApplication::processEvents();
        const TBookmarkBar& bar = w.BookmarkBar;
        QVERIFY(Child<QWidget>(w, "BookmarkPanel")->isVisible());
        QCOMPARE(bar.TabSet->Titles(), (QStringList{"Alpha", "Beta"}));
        QVERIFY(bar.TabSet->isVisible());
        QVERIFY(bar.TabSet->height() >= bar.TabSet->sizeHint().height());
        QVERIFY(bar.TabSet->tabRect(0).height() > 0);
        // A widget's geometry is given in its parent's coordinates, so it is compared with a
        // rectangle in that same system: the group box's contents for the tab set and Panel2, and
        // Panel2's own area, starting at 0,0, for the button.
        const QRect inside = bar.GroupBox3->contentsRect();
        QVERIFY(inside.contains(bar.TabSet->geometry()));
        QVERIFY(inside.contains(bar.Panel2->geometry()));
        QVERIFY(QRect(QPoint(), bar.Panel2->size()).contains(bar.Mark1Button->geometry()));
        const QRect groups = bar.GroupPanel->contentsRect();
        // Only the top and bottom edges matter here, since the check is about height.
        QVERIFY(bar.MarkGroup->geometry().top() >= groups.top() && bar.MarkGroup->geometry().bottom() <= groups.bottom());
        QVERIFY(Child<QWidget>(w, "BookmarkPanel")->height() >= Child<QWidget>(w, "BookmarkPanel")->sizeHint().height());
    }

    void QuitQuestion_data()
    {
        QTest::addColumn<bool>("modified");
        // Answers are listed in the order the questions come: quitting first, then saving, which
        // is asked only after a yes with unsaved changes.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("no") << false << QList<int>{mrNo} << false;
        QTest::newRow("cancel") << true << QList<int>{mrCancel} << false;
        QTest::newRow("yes, unmodified") << false << QList<int>{mrYes} << true;
        QTest::newRow("yes, modified, then cancel") << true << QList<int>{mrYes, mrCancel} << false;
        // Declining to save still closes the window, while cancelling at either question keeps it
        // open.
        QTest::newRow("yes, modified, then no") << true << QList<int>{mrYes, mrNo} << true;
    }
    void QuitQuestion()
    {
        QFETCH(bool, modified);
        QFETCH(QList<int>, answers);
        QFETCH(bool, closes);
        MainFormFixture f;
        f.Form->show();
        f.Form->Doc.Modified = modified;
        for (int a : answers)
            f.Dialogs->Answer(a);
        QCOMPARE(f.Form->close(), closes);
        // Fails when a queued answer was left over, which means that a question did not come.
        QVERIFY(f.Dialogs->AllAnswered());
        QVERIFY2(f.Dialogs->Failures.isEmpty(), qPrintable(f.Dialogs->Failures.join("; ")));
        QCOMPARE(f.Dialogs->Calls.at(0).Text, QStringLiteral("Are you sure you want to quit?"));
        // No is the default, so confirming by reflex keeps the program open.
        QCOMPARE(f.Dialogs->Calls.at(0).DefaultButton, int(mrNo));
        if (answers.size() > 1)
            QCOMPARE(f.Dialogs->Calls.at(1).Text, QStringLiteral("Save changes to file?"));
    }

    void ClosingRemovesTheNotesClipboard()
    {
        MainFormFixture f;
        f.Form->show();
        // Nothing has been copied in this test, so the folder may not exist yet. The file is made
        // by hand, and its content does not matter.
        QVERIFY(QDir().mkpath(QFileInfo(f.Form->TreeClipFile).path()));
        QFile clip(f.Form->TreeClipFile);
        QVERIFY(clip.open(QIODevice::WriteOnly));
        clip.write("x");
        clip.close();
        f.Dialogs->Answer(mrYes);
        QVERIFY(f.Form->close());
        QVERIFY(!QFileInfo::exists(f.Form->TreeClipFile));
        // The file has to lie under the user's runtime folder.
        QVERIFY(f.Form->TreeClipFile.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)));
    }

    void RecordsFreedWithTheWindow()
    {
        // The counter covers the whole process, so the test compares with the value found at its
        // start and does not expect zero.
        const int before = CNote::LiveCount();
        {
            MainFormFixture f;
            f.AddChild(f.AddChild(f.Root(), "a"), "b");
            // Three records: the root, "a", and "b" beneath "a".
            QCOMPARE(CNote::LiveCount(), before + 3);
        }
        QCOMPARE(CNote::LiveCount(), before);
    }
};

// Q_OBJECT in a source file needs the moc output included after the class, as the next line does.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
