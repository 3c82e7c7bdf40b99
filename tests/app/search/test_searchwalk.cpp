// The search walk over a document alone, with no window: the order of its hits, where it ends,
// the expanded states and saved selections it leaves, and the scratch body it empties.
#include "app/search/SearchWalk.h"

#include "platform/richedit/PlainTextCodec.h"
#include "platform/richedit/RichEditFind.h"
#include "platform/richedit/rtf/Rtf.h"

#include "document/CNote.h"
#include "document/TDocument.h"
#include "platform/tree/TTreeNode.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

QByteArray Rtf(const char* text) { return QByteArray("{\\rtf1\\ansi ") + text + "\\par}"; }

// R(A(A1,A2(A2a)),B(B1),C): every body names its note; "needle" stands in A2, A2a, B1 and C.
struct WalkFixture {
    TDocument Doc;
    QTextDocument Body;
    QHash<QString, TTreeNode*> Node;

    WalkFixture()
    {
        const struct { const char* Name; const char* Parent; const char* Body; } notes[] = {
            {"R", nullptr, "root"},         {"A", "R", "alpha"},          {"A1", "A", "nothing here"},
            {"A2", "A", "Needle in A2"},    {"A2a", "A2", "needles, needle"}, {"B", "R", "beta"},
            {"B1", "B", "line\\par the needle"}, {"C", "R", "needle last"},
        };
        for (const auto& n : notes) {
            auto* note = new CNote;
            note->ID = ++Doc.LastNodeID;
            note->Content = Rtf(n.Body);
            const QString name = QString::fromLatin1(n.Name);
            Node[name] = n.Parent ? Doc.Nodes.AddChildObject(Node[QString::fromLatin1(n.Parent)], name, note)
                                  : Doc.Nodes.AddObject(nullptr, name, note);
        }
        Doc.Nodes.SetSelected(Node["R"]);
    }
    CNote* Note(const char* name) { return NoteOf(Node[QString::fromLatin1(name)]); }
    QString Selected() const { return Doc.Nodes.Selected() ? Doc.Nodes.Selected()->Text() : QString(); }
    QString Expanded() const
    {
        QStringList out;
        for (TTreeNode* n = Doc.Nodes.GetFirstNode(); n; n = n->GetNext())
            if (n->Expanded())
                out << n->Text();
        return out.join(QLatin1Char(','));
    }
};

} // namespace

class TestSearchWalk : public QObject {
    Q_OBJECT
private slots:
    // Every hit the walk meets when the handler walks on, and where it ends.
    void HitsInPreOrder_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("hits");
        QTest::newRow("from the root") << "R" << "needle" << false << false << "A2@0 A2a@0 B1@9 C@0";
        QTest::newRow("match case") << "R" << "needle" << true << false << "A2a@0 B1@9 C@0";
        QTest::newRow("whole word") << "R" << "needle" << false << true << "A2@0 A2a@9 B1@9 C@0";
        QTest::newRow("the start note is not searched again") << "A2" << "needle" << false << false << "A2a@0 B1@9 C@0";
        QTest::newRow("from the last note") << "C" << "needle" << false << false << "";
        QTest::newRow("nothing found") << "R" << "haystack" << false << false << "";
        QTest::newRow("an empty text finds nothing") << "A" << "" << false << false << "";
    }
    void HitsInPreOrder()
    {
        QFETCH(QString, start);
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(QString, hits);
        WalkFixture f;
        f.Doc.Nodes.SetSelected(f.Node[start]);
        QStringList seen;
        bool bodyHeldHit = true;
        {
            TSearchWalk walk(f.Doc, text, TSearchOptions{matchCase, wholeWord}, &f.Body);
            QVERIFY(!walk.Run([&](TTreeNode* node, int pos) {
                seen << QStringLiteral("%1@%2").arg(node->Text()).arg(pos);
                bodyHeldHit &= f.Body.toPlainText().mid(pos, text.size()).compare(text, Qt::CaseInsensitive) == 0;
                return false;
            }));
        }
        QCOMPARE(seen.join(QLatin1Char(' ')), hits);
        QVERIFY(bodyHeldHit);   // each hit's body was in the scratch document when it was reported
        QCOMPARE(f.Selected(), QStringLiteral("R"));   // past the last note the walk is back at the top
        QVERIFY(f.Body.isEmpty());                     // no copy of a body outlives the walk
    }

    // Bodies whose text view rules out the find text are passed unread; the others are searched
    // as before. Either way each note's hit is the one the editor's find gives on the body read.
    void TextViewsNeverHideAHit_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        const QString nbsp(QChar(QChar::Nbsp));
        QTest::newRow("no-break space in the body") << Rtf("a\\~b") << "a b" << false << false;
        QTest::newRow("no-break space in the text") << Rtf("a b") << QString("a" + nbsp + "b") << false << false;
        QTest::newRow("accents fold") << Rtf("\\'c9COLE") << QString::fromUtf8("\xc3\xa9" "cole") << false << false;
        QTest::newRow("accents kept by match case") << Rtf("\\'c9COLE") << QString::fromUtf8("\xc3\xa9" "cole") << true << false;
        QTest::newRow("greek folds") << Rtf("\\u931?\\u937?\\u934?") << QString::fromUtf8("\xcf\x83\xcf\x89\xcf\x86") << false << false;
        QTest::newRow("split by a paragraph") << Rtf("nee\\par dle") << "needle" << false << false;
        QTest::newRow("split by a line break") << Rtf("nee\\line dle") << "needle" << false << false;
        QTest::newRow("hidden text") << Rtf("{\\v needle}") << "needle" << false << false;
        QTest::newRow("link text") << Rtf("{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt needle}}") << "needle" << false << false;
        QTest::newRow("after an object")
            << Rtf("{\\object\\objemb{\\*\\objclass P}\\objw9\\objh9{\\*\\objdata 01}}needle") << "needle" << false << false;
        QTest::newRow("whole word only") << Rtf("needles") << "needle" << false << true;
        QTest::newRow("plain text body") << QByteArray("plain\r\nthe needle") << "needle" << false << false;
        QTest::newRow("plain text body, across lines") << QByteArray("nee\r\ndle") << "needle" << false << false;
        QTest::newRow("not there") << Rtf("haystack") << "needle" << false << false;
    }
    void TextViewsNeverHideAHit()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        // What the editor's find gives on the body as the editor reads it.
        QTextDocument read;
        if (rtf::LooksLikeRtf(body))
            rtf::ReadRtf(body, &read);
        else
            QTextCursor(&read).insertText(richedit::DecodePlainText(body));
        const int want = richedit::FindInDocument(&read, text, 0, -1, matchCase, wholeWord);

        TDocument doc;
        QTextDocument scratch;
        TTreeNode* root = doc.Nodes.AddObject(nullptr, QStringLiteral("R"), new CNote);
        auto* note = new CNote;
        note->Content = body;
        doc.Nodes.AddChildObject(root, QStringLiteral("N"), note);
        doc.Nodes.SetSelected(root);
        int got = -1;
        TSearchWalk walk(doc, text, TSearchOptions{matchCase, wholeWord}, &scratch);
        walk.Run([&](TTreeNode*, int pos) {
            got = pos;
            return true;
        });
        QCOMPARE(got, want);
    }

    // A view belongs to the bytes it was read from: a body changed after a search (replaced, or
    // edited in place) is searched in what it holds now.
    void ChangedBodiesAreSearchedAsTheyAreNow()
    {
        WalkFixture f;
        const auto find = [&](const QString& text) {
            f.Doc.Nodes.SetSelected(f.Node["R"]);
            TTreeNode* hit = nullptr;
            TSearchWalk walk(f.Doc, text, TSearchOptions{}, &f.Body);
            walk.Run([&](TTreeNode* node, int) {
                hit = node;
                return true;
            });
            return hit ? hit->Text() : QString();
        };
        QCOMPARE(find("fresh"), QString());   // every view is read now
        f.Note("A1")->Content = Rtf("fresh here");
        QCOMPARE(find("fresh"), QStringLiteral("A1"));
        QCOMPARE(find("stale"), QString());
        f.Note("A1")->Content.replace("fresh", "stale");   // same length, same record
        QCOMPARE(find("stale"), QStringLiteral("A1"));
    }

    // Ending on a hit: the note is selected and shown, the parents passed on the way down are
    // expanded and keep what they were in WasExpanded; a branch left on the way up goes back to it.
    void EndsOnTheHitWithTheStatesOfSelectingEveryNote()
    {
        WalkFixture f;
        f.Note("A")->WasExpanded = false;
        f.Node["A"]->SetExpanded(true);
        f.Note("A2")->WasExpanded = true;
        f.Node["B"]->SetExpanded(false);
        f.Note("B")->WasExpanded = false;
        f.Doc.Nodes.SetSelected(f.Node["A2a"]);
        TSearchWalk walk(f.Doc, QStringLiteral("the needle"), {}, &f.Body);
        int at = -1;
        TTreeNode* hit = walk.Run([&](TTreeNode*, int pos) {
            at = pos;
            return true;
        });
        QCOMPARE(hit, f.Node["B1"]);
        QCOMPARE(at, 5);
        QCOMPARE(f.Selected(), QStringLiteral("B1"));
        // A2 and A were passed on the way up: they take their WasExpanded. B was walked down
        // through to show its hit; its WasExpanded records that it was closed.
        QCOMPARE(f.Expanded(), QStringLiteral("R,A2,B"));
        QVERIFY(!f.Note("B")->WasExpanded);
        QCOMPARE(walk.Passed(), 4);   // A2, A, B, B1
    }

    // A saved selection past the end of a body is clamped as the editor would clamp it, once,
    // in every note passed; the note the walk ends on keeps its record.
    void SavedSelectionsOfNotesPassedAreClamped()
    {
        WalkFixture f;
        f.Note("A1")->SelStart = 10;
        f.Note("A1")->SelLength = 50;   // "nothing here" is 12 characters long
        f.Note("A")->SelStart = 40;     // passed on the way down and again on the way up
        f.Note("C")->SelStart = 99;     // the hit
        f.Doc.Nodes.SetSelected(f.Node["A"]);
        TSearchWalk walk(f.Doc, QStringLiteral("last"), {}, &f.Body);
        QCOMPARE(walk.Run([](TTreeNode*, int) { return true; }), f.Node["C"]);
        QCOMPARE(f.Note("A1")->SelStart, 10);
        QCOMPARE(f.Note("A1")->SelLength, 2);
        QCOMPARE(f.Note("A")->SelStart, 5);
        QCOMPARE(f.Note("A")->SelLength, 0);
        QCOMPARE(f.Note("C")->SelStart, 99);
    }

    // A walk that leaves the selected note and ends on it again says so, so the window can store
    // and reload it; one that ends elsewhere selects its end instead.
    void ComingBackToTheSelectedNote()
    {
        WalkFixture f;
        QStringList returned;
        {
            TSearchWalk walk(f.Doc, QStringLiteral("absent"), {}, &f.Body);
            walk.OnReturn = [&](TTreeNode* n) { returned << n->Text(); };
            QVERIFY(!walk.Run([](TTreeNode*, int) { return true; }));
        }
        QCOMPARE(returned, QStringList{QStringLiteral("R")});
        f.Doc.Nodes.SetSelected(f.Node["A1"]);
        returned.clear();
        {
            TSearchWalk walk(f.Doc, QStringLiteral("absent"), {}, &f.Body);
            walk.OnReturn = [&](TTreeNode* n) { returned << n->Text(); };
            QVERIFY(!walk.Run([](TTreeNode*, int) { return true; }));
        }
        QVERIFY(returned.isEmpty());
        QCOMPARE(f.Selected(), QStringLiteral("R"));
    }

    // A document of one note: nothing to walk, and the note stays selected without a reload.
    void OneNote()
    {
        TDocument doc;
        auto* note = new CNote;
        note->Content = Rtf("needle");
        doc.Nodes.SetSelected(doc.Nodes.AddObject(nullptr, QStringLiteral("Only"), note));
        QTextDocument body;
        TSearchWalk walk(doc, QStringLiteral("needle"), {}, &body);
        bool returned = false;
        walk.OnReturn = [&](TTreeNode*) { returned = true; };
        QVERIFY(!walk.Run([](TTreeNode*, int) { return true; }));
        QVERIFY(!returned);
        QCOMPARE(doc.Nodes.Selected()->Text(), QStringLiteral("Only"));
    }
};

QTEST_GUILESS_MAIN(TestSearchWalk)
#include "test_searchwalk.moc"
