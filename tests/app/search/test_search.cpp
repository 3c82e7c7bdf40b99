// The search across notes: the walk's hits, selection and expanded states, list mode, replacing,
// Find A Note and the result window.
#include "../tree/TreeShapes.h"

#include "app/search/TResultForm.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/ui/FindDialogs.h"
#include "app/search/SearchState.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>
#include <random>

namespace {

// Makes a note body by writing plain text through a QTextDocument, so the fixtures hold bodies
// from the program's own RTF writer. TextOf reads such a body back to plain text without an
// editor.
QByteArray Rtf(const QString& text)
{
    QTextDocument d;
    d.setPlainText(text);
    return rtf::WriteRtf(&d);
}

// Used on bodies taken straight from CNote::Content after a save and load, so the check depends on
// what was stored and not on what an editor shows.
QString TextOf(const QByteArray& content)
{
    QTextDocument d;
    rtf::ReadRtf(content, &d);
    return d.toPlainText();
}

// The small tree of the tables: R*(A*(A1,A2(A2a)),B(B1),C).
const QString TableTree = QStringLiteral("A*(A1,A2(A2a)),B(B1),C");
// The hit tables rest on these texts. "needle" without regard to case stands in A2, A2a, B1 and C.
// Match case drops A2, because of its capital N, and whole word drops A2a, where the word goes on
// with an s. Changing a body shifts lines and columns in several tests.
const QList<QPair<QString, QString>> Bodies = {
    {"R", "root text"},
    {"A", "alpha\nfind me here"},
    {"A1", "nothing"},
    {"A2", "Needle in A2"},
    {"A2a", "needles plural"},
    {"B", "beta"},
    {"B1", "second line\nthe needle"},
    {"C", "needle last"},
};

// Joins the tree builder of TreeShapeFixture with short ways to reach the editor, the dialogs and
// the result window of one form. The tests drive the form through these and compare the tree by
// note names.
struct SearchFixture : TreeShapeFixture {
    // The bodies are written straight into the notes while the root may already be shown, so the
    // editor has to be loaded again afterwards; otherwise it would go on showing the root as it
    // was before. Each name in the list must occur in the shape. Notes not named keep what Build
    // gave them.
    explicit SearchFixture(const QString& shape = TableTree, const QList<QPair<QString, QString>>& bodies = Bodies)
    {
        Build(shape);
        for (const auto& [name, text] : bodies)
            NoteOf((*this)[name])->Content = Rtf(text);
        Form->TreeChange(Root());   // the root's body into the editor
    }
    TRxRichEdit* Note() { return Form->Note; }
    TResultForm* Results() { return Form->Search.ResultForm; }
    TFindDialog* Find() { return Form->Search.FindDialog; }
    TReplaceDialog* Replace() { return Form->Search.ReplaceDialog; }
    // Selects first and places the caret second: selecting a note puts its body into the editor,
    // so a caret set earlier would belong to the note left behind.
    void StartAt(const QString& name, int caret)
    {
        Nodes().SetSelected((*this)[name]);
        Note()->SetSelStart(caret);
    }
    // Sets the whole option word, so a flag from an earlier call does not linger. The Replace
    // dialog goes through here too, as it derives from TFindDialog.
    static void Options(TFindDialog* d, const QString& text, bool matchCase = false, bool wholeWord = false)
    {
        d->SetFindText(text);
        d->SetOptions(frDown | frHideUpDown | frDisableUpDown | (matchCase ? frMatchCase : 0) |
                      (wholeWord ? frWholeWord : 0));
    }
    // The text of each dialog call in the order it was made. Input boxes and questions are
    // recorded in the same list as messages, so a test that opens those sees them here as well.
    QStringList Messages()
    {
        QStringList out;
        for (const auto& c : Dialogs->Calls)
            out << c.Text;
        return out;
    }
    // One string for the whole list, as note:line:position:content with bars between rows, so
    // order, number and contents are checked in one comparison. A hit at the start of A2 reads
    // "A2:0:6:Needle in A2". No rows give an empty string.
    QString RowsText()
    {
        QStringList out;
        for (int i = 0; i < Results()->RowCount(); ++i) {
            const auto r = Results()->Row(i);
            out << QStringLiteral("%1:%2:%3:%4").arg(r.Note).arg(r.Line).arg(r.Position).arg(r.Content);
        }
        return out.join(QLatin1Char('|'));
    }
};

// The search as the walk describes it, literally: every note selected in turn and searched in the
// editor. The unseen search must leave exactly what this leaves.
bool WalkSearch(TMainForm& f, const QString& text, TTreeNode* start, TSearchOptions o)
{
    TTreeNodes& nodes = f.Nodes();
    for (;;) {
        TTreeNode* sel = nodes.Selected();
        // The start note is searched from the end of its selection, and the others from 0. With a
        // hit of six characters selected at 0 the next search begins at 6, so repeated calls move
        // on and do not find the same place again.
        const int from = sel == start ? f.Note->SelStart() + f.Note->SelLength() : 0;
        const int hit = f.Note->FindText(text, from, -1, o.MatchCase, o.WholeWord);
        if (hit >= 0) {
            f.Note->SetSelStart(hit);
            f.Note->SetSelLength(int(text.size()));
            if (f.Search.SearchToList) {
                // Read after the selection is set, so the column is the one just after the hit: a
                // six-letter match at the start of a line gives x 6.
                const QPoint caret = f.Note->CaretPos();
                f.Search.ResultForm->AddRow({sel->Text(), caret.y(), caret.x(), f.Note->LineText(caret.y()), sel});
            }
            return true;
        }
        if (sel->HasChildren()) {
            // Has to be stored before the child is selected, because selecting a note expands its
            // parents, and the state read afterwards would be true in any case.
            NoteOf(sel)->WasExpanded = sel->Expanded();
            nodes.SetSelected(sel->GetFirstChild());
        } else if (!sel->Parent()) {
            // A note with neither children nor parent is a root on its own, so there is nowhere to
            // go on to.
            return false;
        } else {
            TTreeNode* n = sel;
            // Climbs until a note with a next sibling is found, giving each parent its recorded
            // state. From A2 with whole word on: A2a has no match and no sibling, so A2 closes
            // again as recorded on the way down. A2 is the last child, so A is selected and takes
            // its own WasExpanded, and the walk goes on at B. Parents met here are not searched a
            // second time.
            while (!n->GetNextSibling()) {
                n = n->Parent();
                nodes.SetSelected(n);
                n->SetExpanded(NoteOf(n)->WasExpanded);
                if (!n->Parent())
                    return false;
            }
            // The sibling is only selected here; the next turn of the loop searches it from its
            // beginning. On reaching the root the climb has already returned false, which leaves
            // the root selected.
            nodes.SetSelected(n->GetNextSibling());
        }
    }
}

// Everything a search leaves that anyone can see, note by note.
QString State(SearchFixture& f)
{
    QStringList out;
    // Goes through the notes in tree order, parents before their children, whether or not they are
    // expanded, so a state left wrong inside a closed branch shows up too.
    for (TTreeNode* n = f.Root(); n; n = n->GetNext()) {
        const CNote* c = NoteOf(n);
        // The body goes in as Base64, which has no line breaks of its own here, so a note stays on
        // one line and the dump after a mismatch can compare line by line.
        out << QStringLiteral("%1 exp=%2 was=%3 sel=%4+%5 body=%6")
                   .arg(n->Text())
                   .arg(n->Expanded())
                   .arg(c->WasExpanded)
                   .arg(c->SelStart)
                   .arg(c->SelLength)
                   .arg(QString::fromLatin1(c->Content.toBase64()));
    }
    out << QStringLiteral("selected=%1 editor=%2+%3 text=%4 modified=%5")
               .arg(f.SelectedName())
               .arg(f.Note()->SelStart())
               .arg(f.Note()->SelLength())
               .arg(f.Note()->toPlainText())
               .arg(f.Form->Doc.Modified);
    // The result rows come last and are empty when the search did not run in list mode.
    out << f.RowsText();
    return out.join(QLatin1Char('\n'));
}

} // namespace

// Each test slot builds its own form and document, so no state passes from one to the next. A slot
// whose name ends in _data supplies the rows for the slot of the same name, which Qt Test runs
// once for each row.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    // Expanded notes are marked by a star in the shape, and the root's own state has a separate
    // column. A row without a hit expects the root to be selected at the end.
    void FindNext_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("hit");       // note of the hit, "" for none
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");        // just after the hit
        QTest::addColumn<QString>("selected");  // selected note afterwards
        QTest::addColumn<QString>("shape");     // expanded states afterwards ("*")
        QTest::addColumn<bool>("rootExpanded");

        QTest::newRow("from the root") << "R" << 0 << "needle" << false << false << "A2" << 0 << 6 << "A2"
                                       << "A*(A1,A2(A2a)),B(B1),C" << true;
        QTest::newRow("into a collapsed note") << "A2" << 6 << "needle" << false << false << "A2a" << 0 << 6 << "A2a"
                                               << "A*(A1,A2*(A2a)),B(B1),C" << true;
        // On the way up A takes the state its WasExpanded holds: false, since nothing wrote it.
        QTest::newRow("whole word climbs") << "A2" << 6 << "needle" << false << true << "B1" << 1 << 10 << "B1"
                                           << "A(A1,A2(A2a)),B*(B1),C" << true;
        QTest::newRow("match case") << "R" << 0 << "needle" << true << false << "A2a" << 0 << 6 << "A2a"
                                    << "A*(A1,A2*(A2a)),B(B1),C" << true;
        QTest::newRow("later in the start note first") << "A" << 0 << "me" << false << false << "A" << 1 << 7 << "A"
                                                       << "A*(A1,A2(A2a)),B(B1),C" << true;
        // From caret 3 what is left of C is "dle last", which has no match, and the walk does not
        // wrap round to the earlier notes. The root ends collapsed because the walk never went
        // down through it, so its WasExpanded is still false.
        QTest::newRow("before the caret is not searched") << "C" << 3 << "needle" << false << false << "" << 0 << 0
                                                          << "R" << "A*(A1,A2(A2a)),B(B1),C" << false;
        QTest::newRow("no match from a leaf") << "A1" << 0 << "zzz" << false << false << "" << 0 << 0 << "R"
                                              << "A(A1,A2(A2a)),B(B1),C" << false;
        QTest::newRow("match case and whole word") << "R" << 0 << "Needle" << true << true << "A2" << 0 << 6 << "A2"
                                                   << "A*(A1,A2(A2a)),B(B1),C" << true;
    }

    void FindNext()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(QString, hit);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, selected);
        QFETCH(QString, shape);
        QFETCH(bool, rootExpanded);

        SearchFixture f;
        f.StartAt(start, caret);
        SearchFixture::Options(f.Find(), text, matchCase, wholeWord);
        // The answer is queued before the command runs, because the message opens and must be
        // answered while Run is still at work. Rows with a hit queue none and check below that no
        // message came.
        if (hit.isEmpty())
            f.Dialogs->AnswerOk();
        // A marker text, so the comparison after the run proves that the command itself wrote the
        // status line.
        f.Form->StatusActivity->setText("untouched");
        f.Run("FindNextText");

        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Searching text..."));
        QCOMPARE(f.SelectedName(), selected);
        QCOMPARE(f.Shape(), shape);
        QCOMPARE(f.Root()->Expanded(), rootExpanded);
        // Both flags must be down again after a hit and after the end of the tree alike, so they
        // are checked before the two cases part.
        QVERIFY(!f.Form->Searching);
        QVERIFY(!f.Form->Search.FindNextBusy);
        if (hit.isEmpty()) {
            QCOMPARE(f.Messages(), QStringList{"Search reaches the end."});
            return;
        }
        QVERIFY(f.Messages().isEmpty());
        QCOMPARE(f.Note()->CaretPos(), QPoint(column, line));
        QCOMPARE(f.Note()->SelLength(), int(text.size()));
        // Both sides are lowered because most rows search without match case: "needle" selects
        // "Needle" in A2.
        QCOMPARE(f.Note()->SelText().toLower(), text.toLower());
        QCOMPARE(f.Results()->RowCount(), 0);   // not in list mode
    }

    // The root alone has no child to go down to and no parent to climb to, so the search must end
    // at once, with one message, and leave the editor showing the same body.
    void OneNoteWithoutMatch()
    {
        MainFormFixture f;
        NoteOf(f.Root())->Content = Rtf("only note");
        f.Form->TreeChange(f.Root());
        f.Form->Search.FindDialog->SetFindText("zzz");
        f.Dialogs->AnswerOk();
        f.Form->Control("FindNextText")->trigger();
        QCOMPARE(f.Nodes().Selected(), f.Root());
        QCOMPARE(f.Form->Note->toPlainText(), QStringLiteral("only note"));
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
        QCOMPARE(f.Dialogs->Calls[0].Text, QStringLiteral("Search reaches the end."));
    }

    // The unseen walk leaves exactly what selecting every note would: bodies, stored selections
    // (clamped where they reached past the end), WasExpanded, expanded states, rows, the editor.
    void SameAsSelectingEveryNote()
    {
        // A fixed seed makes every run draw the same rounds, so the round number printed after a
        // mismatch is enough to meet the case again. Adding or reordering draws changes all the
        // cases that follow.
        std::mt19937 rng(12);
        const QStringList words = {"cat", "Cat", "cats", "dog", "the cat sat", "concat", "x\ncat y", "", "CAT\ncat"};
        for (int round = 0; round < 60; ++round) {
            // A random tree of up to 10 notes under the root.
            QStringList names{"R"};
            QList<int> parents{-1};
            const int count = 1 + int(rng() % 10);
            for (int i = 0; i < count; ++i) {
                names << QStringLiteral("N%1").arg(i);
                // The parent is drawn from the notes already named. N0 can only go under the root,
                // N1 under the root or N0, and so on, so each parent exists by the time build adds
                // its child.
                parents << int(rng() % (i + 1));
            }
            struct Init { QString Body; bool Expanded, Was; int SelStart, SelLength; };
            QList<Init> init;
            // Saved selections start at 0, 4 or 8 and are 0 or 3 long, so many reach past the end
            // of a short body: "cat" has 3 characters, and a start of 8 has to be clamped.
            for (int i = 0; i < names.size(); ++i)
                init << Init{words[int(rng() % words.size())], bool(rng() % 2), bool(rng() % 2), int(rng() % 3) * 4,
                             int(rng() % 2) * 3};
            const int start = int(rng() % names.size());
            const int caret = int(rng() % 6);
            const TSearchOptions options{bool(rng() % 2), bool(rng() % 2)};
            const int mode = int(rng() % 3);   // 0 find, 1 list, 2 replace all
            // One round in about five looks for a text that stands in none of the words, which
            // forces the walk through to the end of the tree.
            const QString text = rng() % 5 == 0 ? QStringLiteral("zzz") : QStringLiteral("cat");

            // Brings both forms to the same starting point. The tree is complete before any state
            // is set, and the bodies are in place before the editor loads them. Modified is
            // cleared last, so that a set flag in the final state comes from the search or the
            // replacing and not from this setup.
            auto build = [&](SearchFixture& f) {
                QList<TTreeNode*> made{f.Root()};
                for (int i = 1; i < names.size(); ++i)
                    made << f.AddChild(made[parents[i]], names[i]);
                for (int i = 0; i < names.size(); ++i) {
                    CNote* c = NoteOf(made[i]);
                    c->Content = Rtf(init[i].Body);
                    c->WasExpanded = init[i].Was;
                    c->SelStart = init[i].SelStart;
                    c->SelLength = init[i].SelLength;
                    made[i]->SetExpanded(init[i].Expanded);
                }
                f.Form->TreeChange(f.Root());
                f.Nodes().SetSelected(made[start]);
                f.Note()->SetSelStart(caret);
                f.Form->Search.SearchToList = mode == 1;
                f.Form->Doc.Modified = false;
            };
            // The empty shape gives a tree of just a root. It is renamed on both sides to match
            // the names list, and build adds the random notes below it.
            SearchFixture mine(QString(), {});
            SearchFixture walked(QString(), {});
            mine.Root()->SetText("R");
            walked.Root()->SetText("R");
            build(mine);
            build(walked);

            if (mode == 2) {
                TMainForm& w = *walked.Form;
                if (WalkSearch(w, text, w.Nodes().Selected(), options)) {
                    for (;;) {
                        // Replacing leaves the caret behind the new text, so the next walk goes on
                        // after it. The new text is one character longer than "cat" and does not
                        // contain it.
                        w.Note->SetSelText("dog!");
                        w.Doc.Modified = true;
                        if (!WalkSearch(w, text, w.Nodes().Selected(), options))
                            break;
                    }
                }
                // ReplaceAllOnwards starts from a match that is already selected, so it is called
                // only after a first search has found one, just as the reference loop above does
                // it.
                if (mine.Form->SearchNotes(text, mine.Nodes().Selected(), options))
                    mine.Form->ReplaceAllOnwards(text, "dog!", options);
            } else {
                // Find mode makes one search. List mode repeats until both sides report no further
                // match, each search starting at the note and caret the last one left. The results
                // are compared on every turn, so a difference stops the test at the search where
                // it arises.
                for (;;) {
                    const bool a = mine.Form->SearchNotes(text, mine.Nodes().Selected(), options);
                    const bool b = WalkSearch(*walked.Form, text, walked.Nodes().Selected(), options);
                    QCOMPARE(a, b);
                    if (!a || mode == 0)
                        break;
                }
            }
            const QString expected = State(walked);
            const QString got = State(mine);
            // The details are printed before the comparison, because QCOMPARE leaves the function
            // when it fails. They hold the tree, the bodies and the saved states the round began
            // with, then the lines that differ.
            if (got != expected) {
                qWarning("round %d, mode %d, options %d %d, start %d caret %d", round, mode, options.MatchCase,
                         options.WholeWord, start, caret);
                for (int i = 0; i < names.size(); ++i)
                    qWarning("%s parent %d body %s exp %d was %d sel %d+%d", qPrintable(names[i]), parents[i],
                             qPrintable(init[i].Body), init[i].Expanded, init[i].Was, init[i].SelStart,
                             init[i].SelLength);
                const QStringList a = got.split('\n'), b = expected.split('\n');
                for (int i = 0; i < qMin(a.size(), b.size()); ++i)
                    if (a[i] != b[i])
                        qWarning("got      %s\nexpected %s", qPrintable(a[i]), qPrintable(b[i]));
            }
            QCOMPARE(got, expected);
        }
    }

    void FindDialogSetsSearchingAndCloses()
    {
        SearchFixture f;
        f.Run("FindText");
        QVERIFY(f.Find()->isVisible());
        SearchFixture::Options(f.Find(), "needle");
        bool searchingSeen = false;
        // The walk's body swaps see the flag set.
        f.Nodes().OnChange = [&, change = f.Nodes().OnChange](TTreeNode* n) {
            // The earlier handler was copied into the capture before this one replaced it, so note
            // changes still reach the form. The flag is gathered with "or", since it is down again
            // by the time the click returns.
            searchingSeen = searchingSeen || f.Form->Searching;
            change(n);
        };
        f.Find()->FindNextClick();
        QVERIFY(searchingSeen);
        QVERIFY(!f.Form->Searching);
        QVERIFY(!f.Find()->isVisible());
        QCOMPARE(f.SelectedName(), QStringLiteral("A2"));
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Searching text among notes..."));

        // No further match: the message is shown while the flag is still set.
        SearchFixture::Options(f.Find(), "zzz");
        f.Dialogs->AnswerOk();
        f.Find()->FindNextClick();
        QCOMPARE(f.Messages(), QStringList{"Search reaches the end."});
    }

    void ListFromTheRootListsEveryMatch()
    {
        SearchFixture f;
        f.StartAt("R", 0);
        f.Run("SearchAndList");
        QVERIFY(f.Form->Search.SearchToList);
        SearchFixture::Options(f.Find(), "needle");
        // List mode ends with a message giving the number of matches, so an OK is needed here
        // although the search does find something.
        f.Dialogs->AnswerOk();
        f.Find()->FindNextClick();
        QCOMPARE(f.RowsText(), QStringLiteral("A2:0:6:Needle in A2|A2a:0:6:needles plural|B1:1:10:the needle|"
                                              "C:0:6:needle last"));
        QCOMPARE(f.Messages(), QStringList{"4 match(es) found."});
        QVERIFY(f.Results()->isVisible());
        QCOMPARE(f.Results()->windowTitle(), QStringLiteral("Search Result  (double click to locate)"));
        QCOMPARE(f.SelectedName(), QStringLiteral("R"));   // the end of the tree
    }

    void ListFromAMiddleNoteGoesToTheEnd()
    {
        // The last hit's note (A2) has children without a match; later notes still hold matches.
        SearchFixture f(TableTree, {{"A2", "needle one, needle two"}, {"A2a", "none"}, {"C", "a needle"}});
        f.StartAt("A", 0);
        f.Run("SearchAndList");
        // Whole word is on, so "needle one, needle two" gives two rows of the same note, ending at
        // columns 6 and 18. The walk then passes A2a and B without a hit and finds C.
        SearchFixture::Options(f.Find(), "needle", false, true);
        f.Dialogs->AnswerOk();
        f.Find()->FindNextClick();
        QCOMPARE(f.RowsText(), QStringLiteral("A2:0:6:needle one, needle two|A2:0:18:needle one, needle two|"
                                              "C:0:8:a needle"));
        QCOMPARE(f.Messages(), QStringList{"3 match(es) found."});

        // Find Next in list mode adds its hit as a row and does not show the window.
        f.Results()->hide();
        f.StartAt("A", 0);
        // Changes the text alone, so whole word stays on from the search before. Starting again
        // from A finds the first hit in A2 and adds it as the fourth row.
        f.Find()->SetFindText("needle");
        f.Run("FindNextText");
        QCOMPARE(f.Results()->RowCount(), 4);
        QVERIFY(!f.Results()->isVisible());

        // Find Text leaves list mode.
        f.Run("FindText");
        QVERIFY(!f.Form->Search.SearchToList);
    }

    // The window is shown even with nothing in it, and the message gives 0 matches in place of the
    // usual end-of-search text.
    void ListWithoutMatchShowsAnEmptyWindow()
    {
        SearchFixture f;
        f.Run("SearchAndList");
        SearchFixture::Options(f.Find(), "zzz");
        f.Dialogs->AnswerOk();
        f.Find()->FindNextClick();
        QCOMPARE(f.Messages(), QStringList{"0 match(es) found."});
        QVERIFY(f.Results()->isVisible());
        QCOMPARE(f.Results()->RowCount(), 0);
    }

    void ReplaceOnceIsUndoableInItsNote()
    {
        SearchFixture f;
        f.StartAt("R", 0);
        SearchFixture::Options(f.Replace(), "needle");
        f.Replace()->SetReplaceText("pin");
        f.Run("ReplaceText");
        QVERIFY(f.Replace()->isVisible());
        // The selection is no match yet: the first press only finds.
        f.Replace()->ReplaceClick();
        QCOMPARE(f.SelectedName(), QStringLiteral("A2"));
        QVERIFY(!f.Form->Doc.Modified);
        // Match Case off: "Needle" is replaced, and the next match is selected.
        f.Replace()->ReplaceClick();
        QVERIFY(f.Form->Doc.Modified);
        QCOMPARE(f.SelectedName(), QStringLiteral("A2a"));
        QVERIFY(f.Replace()->isVisible());
        // The second press has moved on to A2a, so A2 is selected again to bring its changed body
        // back into the editor.
        f.Nodes().SetSelected(f["A2"]);
        QCOMPARE(f.Note()->toPlainText(), QStringLiteral("pin in A2"));

        // Match Case on: a selection that differs in case is not replaced, only the next match
        // is selected; replacing in the note shown is one undo step there.
        SearchFixture g(TableTree, {{"A2", "Needle one, needle two, needle three"}});
        g.StartAt("A2", 0);
        // Selects "Needle" as a user might. With match case on it does not equal "needle", so
        // pressing Replace only moves on to the next match, at 12.
        g.Note()->SetSelLength(6);
        SearchFixture::Options(g.Replace(), "needle", true);
        g.Replace()->SetReplaceText("pin");
        g.Replace()->ReplaceClick();
        QVERIFY(!g.Form->Doc.Modified);
        QCOMPARE(g.SelectedName(), QStringLiteral("A2"));
        QCOMPARE(g.Note()->SelStart(), 12);
        g.Replace()->ReplaceClick();
        QCOMPARE(g.SelectedName(), QStringLiteral("A2"));
        QCOMPARE(g.Note()->toPlainText(), QStringLiteral("Needle one, pin two, needle three"));
        // The third match stood at 24. Putting the three letters of "pin" in place of six moves it
        // back to 21.
        QCOMPARE(g.Note()->SelStart(), 21);
        QVERIFY(g.Note()->CanUndo());
        g.Note()->Undo();
        QCOMPARE(g.Note()->toPlainText(), QStringLiteral("Needle one, needle two, needle three"));
    }

    // Replace takes the selection that Find Next just selected, also where the find matches
    // text that differs from the find text in more than plain letter case.
    void ReplaceTakesWhatFindSelected_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        // The ordinary space in the find text matches the no-break space in the body, so the
        // selected text is not equal to the find text character by character, and Replace still
        // has to accept it.
        QTest::newRow("no-break space") << QStringLiteral("say hello\u00A0world now") << "hello world" << "say X now";
        QTest::newRow("final sigma") << QStringLiteral("the \u039F\u0394\u039F\u03A3 road")
                                     << QStringLiteral("\u03BF\u03B4\u03BF\u03C3") << "the X road";
        // The body ends in the final form of sigma and the find text is the usual small one. Case
        // folding makes the two equal, while lowering the letters would leave them different.
        QTest::newRow("final sigma in the text") << QStringLiteral("\u03BB\u03CC\u03B3\u03BF\u03C2 end")
                                                 << QStringLiteral("\u03C3") << QStringLiteral("\u03BB\u03CC\u03B3\u03BFX end");
        QTest::newRow("plain case") << "say Hello there" << "hello" << "say X there";
    }

    void ReplaceTakesWhatFindSelected()
    {
        QFETCH(QString, body);
        QFETCH(QString, text);
        QFETCH(QString, after);
        // Only A2 is given a body here, so after the replacement there is no second match in the
        // tree and the search that follows ends with the message.
        SearchFixture f(TableTree, {{"A2", body}});
        f.StartAt("A2", 0);
        SearchFixture::Options(f.Replace(), text);
        f.Replace()->SetReplaceText("X");
        f.Replace()->FindNextClick();
        QCOMPARE(f.SelectedName(), QStringLiteral("A2"));
        QVERIFY(f.Note()->SelLength() > 0);
        f.Dialogs->AnswerOk();   // nothing more after it
        f.Replace()->ReplaceClick();
        QVERIFY(f.Form->Doc.Modified);
        f.Nodes().SetSelected(f["A2"]);
        QCOMPARE(f.Note()->toPlainText(), after);
    }

    // "Search reaches the end." from the open Replace dialog belongs to it, so the keys go back
    // to the dialog when it closes; after the search the main window owns the messages again.
    void ReplaceMessagesBelongToTheDialog()
    {
        SearchFixture f;
        f.StartAt("C", 0);
        SearchFixture::Options(f.Replace(), "zzz");
        f.Run("ReplaceText");
        QVERIFY(f.Replace()->isVisible());
        QList<QWidget*> owners;
        // The owner is noted while each message is open, because after the search it goes back to
        // the main window and the difference could no longer be seen.
        f.Dialogs->WhileOpen = [&] { owners << DialogParent(); };
        f.Dialogs->AnswerOk().AnswerOk();
        f.Replace()->FindNextClick();
        // The first search ended on the root with nothing selected that matches, so this press
        // replaces nothing, searches again and brings up the second message.
        f.Replace()->ReplaceClick();
        QCOMPARE(f.Messages(), QStringList({"Search reaches the end.", "Search reaches the end."}));
        QCOMPARE(owners, QList<QWidget*>({f.Replace(), f.Replace()}));
        QCOMPARE(DialogParent(), static_cast<QWidget*>(f.Form.get()));
    }

    void ReplaceAllIsSavedInEveryNote()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/replaced.mt2";
        {
            // The inner block ends the first form before the file is loaded, so the bodies checked
            // below can only come from what was saved.
            SearchFixture f;
            f.StartAt("R", 0);
            SearchFixture::Options(f.Replace(), "needle");
            f.Replace()->SetReplaceText("needle pin");   // holds the text: not found again
            f.Replace()->ReplaceAllClick();
            QVERIFY(f.Form->Doc.Modified);
            QVERIFY(f.Messages().isEmpty());   // Replace All ends silently
            QCOMPARE(f.SelectedName(), QStringLiteral("R"));
            QVERIFY(f.Form->SaveDocument(path));
        }
        MainFormFixture g;
        QVERIFY(g.Form->LoadDocument(path));
        // Clears the selection before the bodies are read, so no note is the selected one while
        // its stored content is compared.
        g.Nodes().SetSelected(nullptr);
        QStringList bodies;
        for (TTreeNode* n = g.Root(); n; n = n->GetNext())
            bodies << n->Text() + "=" + TextOf(NoteOf(n)->Content);
        // The replaced part is just the matched text: "needles" becomes "needle pins", with its s
        // kept at the end. "Needle" in A2 is replaced whole, capital included.
        QCOMPARE(bodies.join('|'), QStringLiteral("R=root text|A=alpha\nfind me here|A1=nothing|"
                                                  "A2=needle pin in A2|A2a=needle pins plural|B=beta|"
                                                  "B1=second line\nthe needle pin|C=needle pin last"));

        // Nothing more after the selection: the selection is still replaced, then the message.
        SearchFixture h;
        h.StartAt("C", 0);
        // The selection covers "needle" at the start of C. The search onwards from 6 sees " last"
        // and ends, yet the selected match must have been replaced by then.
        h.Note()->SetSelLength(6);
        SearchFixture::Options(h.Replace(), "needle");
        h.Replace()->SetReplaceText("pin");
        h.Dialogs->AnswerOk();
        h.Replace()->ReplaceAllClick();
        QCOMPARE(h.Messages(), QStringList{"Search reaches the end."});
        h.Nodes().SetSelected(h["C"]);
        QCOMPARE(h.Note()->toPlainText(), QStringLiteral("pin last"));
    }

    void FindANote_data()
    {
        // The title search starts at the note after the selected one, matches inside a title
        // without regard to case and does not wrap. From A1, "b" passes A2 and A2a and stops at B.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("message");
        QTest::newRow("onwards") << "A1" << "b" << "B" << "";
        QTest::newRow("any case, inside the title") << "R" << "2A" << "A2a" << "";
        QTest::newRow("its own title is not tested") << "A1" << "a1" << "A1" << "Search reaches the end.";
        QTest::newRow("the last note") << "C" << "c" << "C" << "Search reaches the end.";
        QTest::newRow("cancelled") << "A" << "" << "A" << "";
    }

    void FindANote()
    {
        QFETCH(QString, start);
        QFETCH(QString, answer);
        QFETCH(QString, selected);
        QFETCH(QString, message);
        SearchFixture f;
        f.StartAt(start, 0);
        // An empty answer stands for Cancel: the box is then refused, no message follows and the
        // selection stays where it was.
        f.Dialogs->AnswerInput(!answer.isEmpty(), answer);
        if (!message.isEmpty())
            f.Dialogs->AnswerOk();
        f.Run("FindNote");
        QVERIFY(f.Dialogs->Failures.isEmpty());
        QCOMPARE(f.Dialogs->Calls[0].Caption, QStringLiteral("Mirtanel 2000"));
        QCOMPARE(f.Dialogs->Calls[0].Text, QStringLiteral("Title To Find"));
        QCOMPARE(f.SelectedName(), selected);
        if (!message.isEmpty())
            QCOMPARE(f.Dialogs->Calls.back().Text, message);
        else if (!answer.isEmpty())
            QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Searching text among note..."));
    }

    void ResultRowLocatesItsHit()
    {
        SearchFixture f;
        f.Run("SearchAndList");
        SearchFixture::Options(f.Find(), "needle");
        f.Dialogs->AnswerOk();
        f.Find()->FindNextClick();
        QCOMPARE(f.Results()->RowCount(), 4);

        f.Results()->SelectRow(2);   // B1, line 1, column 10
        f.Results()->SelectRow(3);   // with several selected, the first counts
        f.Results()->ResultListDblClick();
        QCOMPARE(f.SelectedName(), QStringLiteral("B1"));
        // The caret goes to the place just after the hit, which is what the row recorded, and the
        // hit itself is not selected again.
        QCOMPARE(f.Note()->CaretPos(), QPoint(10, 1));
        QCOMPARE(f.Note()->SelLength(), 0);

        // A move keeps the window; a row whose note was deleted stays and does nothing, and the
        // delete hides the window.
        f.Results()->ShowResults();
        f.Nodes().SetSelected(f["A1"]);
        f.Run("MoveDown");
        // A1 was the first child of A and is now the second. The rows hold on to their notes
        // through a move, so the window has no reason to close.
        QCOMPARE(f["A1"]->Index(), 1);
        QVERIFY(f.Results()->isVisible());
        f.Nodes().SetSelected(f["B"]);
        f.Dialogs->Answer(mrYes);
        f.Run("DeleteChildren");
        QVERIFY(!f.Results()->isVisible());
        QCOMPARE(f.Results()->RowCount(), 4);
        // Deleting the children of B takes B1 away, and the row for it loses its note but stays in
        // the list. The row for C is untouched.
        QVERIFY(!f.Results()->Row(2).Node);
        QVERIFY(f.Results()->Row(3).Node);
        f.Nodes().SetSelected(f["A1"]);
        // Takes row 3 out of the selection, so row 2, whose note is gone, is the one the double
        // click uses. A1 was selected beforehand, so any jump would be noticed.
        f.Results()->SelectRow(3, false);
        f.Results()->ResultListDblClick();
        QCOMPARE(f.SelectedName(), QStringLiteral("A1"));
    }

    // A double click on a row leaves the keys with the editor of the main window, not with the
    // result window it came from.
    void ResultRowGivesTheEditorTheKeys()
    {
        SearchFixture f;
        f.Form->show();
        // Focus and activation need a real window on the screen. The window system grants them
        // some time after the request, which is why the checks below wait with the QTRY macros.
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Run("SearchAndList");
        SearchFixture::Options(f.Find(), "needle");
        f.Dialogs->AnswerOk();
        f.Find()->FindNextClick();
        TResultForm* r = f.Results();
        QVERIFY(r->isVisible());
        r->activateWindow();
        QTRY_VERIFY(r->isActiveWindow());

        QTreeWidget* list = r->ResultList;
        const QRect row = list->visualItemRect(list->topLevelItem(2));   // B1, line 1, column 10
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(f.SelectedName(), QStringLiteral("B1"));
        QTRY_VERIFY(f.Form->isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Note()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
        QCOMPARE(f.Note()->LineText(1), QStringLiteral("the needleX"));
        QVERIFY(r->isVisible());
    }

    void ResultWindowAlongTheBottom()
    {
        SearchFixture f;
        TResultForm* r = f.Results();
        QVERIFY(!r->isVisible());   // hidden until a list-mode search shows it
        QVERIFY(r->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(r->ResultList->columnCount(), 4);
        QCOMPARE(r->ResultList->headerItem()->text(1), QStringLiteral("Line No."));
        QCOMPARE(r->ResultList->selectionMode(), QAbstractItemView::ExtendedSelection);
        r->ShowResults();
        const QRect s = f.Form->screen()->geometry();
        // The window keeps 20 pixels free on the left and on the right of the screen, hence the
        // width less 40. Its bottom edge is held against the available area, which leaves out
        // space such as a task bar.
        QCOMPARE(r->geometry().left(), s.left() + 20);
        QCOMPARE(r->geometry().width(), s.width() - 40);
        QVERIFY(r->geometry().bottom() <= f.Form->screen()->availableGeometry().bottom());
        QVERIFY(!r->isModal());
    }
};

// Creates a QApplication, which the forms and dialogs here need. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestSearch)
#include "test_search.moc"
