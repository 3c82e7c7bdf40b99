// Links between notes: the inserted block, following links, and other links kept from running anything.
#include "../MainFormFixture.h"
#include "app/editor/NoteLinks.h"
#include "platform/richedit/TRxTextAttributes.h"
#include "OpenerRecorder.h"
#include "platform/shell/LinkOpener.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A body of the given lines for the note, typed as a user would.
void Type(TMainForm* form, const QString& text)
{
    // Typing goes in behind whatever the note already holds, so the caret is moved past the last
    // character first.
    form->Note->SetSelStart(form->Note->TextLength());
    form->Note->SetSelText(text);
}
} // namespace

class TestLinks : public QObject {
    Q_OBJECT
private slots:
    void PasteLinkInsertsTheBlockWithItsAttributes()
    {
        MainFormFixture f;
        TTreeNode* target = f.AddChild(f.Root(), "Target", 12);
        TTreeNode* source = f.AddChild(f.Root(), "Source", 13);
        f.Nodes().SetSelected(target);
        Type(f.Form.get(), "zero\none\ntwo\nthree");
        f.Form->Note->SetSelStart(f.Form->Note->LineIndex(3) + 2);
        f.Form->CopyAsLinkTargetClick();
        QCOMPARE(f.Form->Links.LinkTargetID, 12);
        QCOMPARE(f.Form->Links.LinkTargetLine, 3);

        f.Nodes().SetSelected(source);
        Type(f.Form.get(), "abXYZcd");
        f.Form->Note->SetSelStart(2);
        f.Form->Note->SetSelLength(3); // the selection is replaced
        f.Form->Doc.Modified = false;
        f.Form->PasteLinkClick();
        const QString block = QStringLiteral("\n<file:here12.3>\n");
        QCOMPARE(f.Form->Note->toPlainText(), QStringLiteral("ab") + block + "cd");
        QCOMPARE(f.Form->Note->SelStart(), 2 + int(block.size()) + 1);
        QCOMPARE(f.Form->Note->SelLength(), 0);
        QVERIFY(f.Form->Doc.Modified);

        // Read back through a second control from the written RTF: only the link text is a blue,
        // underlined link; the frame keeps the surrounding attributes.
        QBuffer rtf;
        rtf.open(QIODevice::ReadWrite);
        QVERIFY(f.Form->Note->SaveToStream(rtf));
        TRxRichEdit other;
        rtf.seek(0);
        QVERIFY(other.LoadFromStream(rtf));
        QCOMPARE(other.toPlainText(), f.Form->Note->toPlainText());
        const int linkStart = 2 + 2; // after "ab", the line feed and "<"
        const int linkEnd = linkStart + int(QStringLiteral("file:here12.3").size());
        for (int pos = 0; pos < other.TextLength(); ++pos) {
            other.SetSelStart(pos);
            other.SetSelLength(1);
            const bool inLink = pos >= linkStart && pos < linkEnd;
            TRxTextAttributes& a = other.SelAttributes();
            QVERIFY2(a.Link() == inLink, qPrintable(QStringLiteral("link at %1").arg(pos)));
            QVERIFY2(bool(a.Style() & 4) == inLink, qPrintable(QStringLiteral("underline at %1").arg(pos)));
            QVERIFY2((a.Color() == TColor(0xFF0000)) == inLink, qPrintable(QStringLiteral("colour at %1").arg(pos)));
        }
    }

    void PasteLinkWithoutATargetDoesNothing()
    {
        MainFormFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A", 5);
        f.Nodes().SetSelected(a);
        f.Form->CopyAsLinkTargetClick();
        Type(f.Form.get(), "text");
        f.Nodes().SetSelected(f.Root());
        a->Delete();
        f.Form->Doc.Modified = false;
        f.Form->PasteLinkClick();
        QCOMPARE(f.Form->Note->toPlainText(), QString());
        QVERIFY(!f.Form->Doc.Modified);
    }

    void ParsingNoteLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNoteLink");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("line");
        QTest::newRow("plain") << "file:here12.3" << true << 12 << 3;
        // Without a point the whole link yields no id: the result is -1 and not 12, yet it still
        // counts as a note link.
        QTest::newRow("no point") << "file:here12" << true << -1 << 0;
        QTest::newRow("line no number") << "file:here7.x" << true << 7 << 0;
        QTest::newRow("id no number") << "file:herex.2" << true << -1 << 2;
        QTest::newRow("negative id") << "file:here-1.0" << true << -1 << 0;
        QTest::newRow("capital prefix") << "FILE:HERE12.3" << false << -1 << 0;
        QTest::newRow("web") << "http://example.org/a.b" << false << -1 << 0;
    }
    void ParsingNoteLinks()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNoteLink);
        QFETCH(int, id);
        QFETCH(int, line);
        const TNoteLinkText link = ParseNoteLink(text);
        QCOMPARE(link.IsNoteLink, isNoteLink);
        // For text that is no note link, the id and line columns only fill the row and are not
        // compared.
        if (isNoteLink) {
            QCOMPARE(link.ID, id);
            QCOMPARE(link.Line, line);
        }
    }

    void FollowingLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QString>("selected"); // title of the note selected afterwards
        QTest::addColumn<int>("caret");
        // Tree: R(A#3, B#2, C#3, D#-1); A's body "a0\na1\na2", B's "b0\nb1", C's "c0", D's "d0".
        QTest::newRow("other note, line 1") << "file:here2.1" << false << "B" << 3;
        QTest::newRow("duplicate id: first in pre-order") << "file:here3.2" << false << "A" << 6;
        QTest::newRow("missing id") << "file:here99.0" << false << "R" << 0;
        QTest::newRow("line past the end: end of the note") << "file:here2.9" << false << "B" << 5;
        // The missing point makes the parsed id -1, which is the id D really has, so D is selected
        // rather than nothing.
        QTest::newRow("no point: id -1") << "file:here3" << false << "D" << 0;
        QTest::newRow("links disabled") << "file:here2.1" << true << "R" << 0;
    }
    void FollowingLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, disabled);
        QFETCH(QString, selected);
        QFETCH(int, caret);
        MainFormFixture f;
        // The recorder is not handed to the form; it only has to exist before the link is clicked.
        OpenerRecorder opener;
        const QList<std::tuple<QString, int, QString>> notes = {
            {"A", 3, "a0\na1\na2"}, {"B", 2, "b0\nb1"}, {"C", 3, "c0"}, {"D", -1, "d0"}};
        for (const auto& [title, id, body] : notes) {
            TTreeNode* n = f.AddChild(f.Root(), title, id);
            // Type writes into the editor, so each node has to be selected before its body is
            // typed.
            f.Nodes().SetSelected(n);
            Type(f.Form.get(), body);
        }
        f.Root()->SetText("R");
        // Starting from the root matters: otherwise D, added last, would still be selected, and
        // the row that expects D would pass without the link being followed.
        f.Nodes().SetSelected(f.Root());
        f.Form->LinksDisabled = disabled;
        f.Form->NoteURLClick(link);
        QCOMPARE(f.Nodes().Selected()->Text(), selected);
        QCOMPARE(f.Form->Note->SelStart(), caret);
        // A note link must never reach the opener, and a missing id must not bring up a message
        // either.
        QVERIFY(opener.Opened.isEmpty());
        QVERIFY(f.Dialogs->Calls.empty());
    }

    void LinkToTheSameNoteMovesTheCaret()
    {
        MainFormFixture f;
        TTreeNode* a = f.AddChild(f.Root(), "A", 4);
        f.Nodes().SetSelected(a);
        Type(f.Form.get(), "first\nsecond");
        f.Form->NoteURLClick(QStringLiteral("file:here4.1"));
        QCOMPARE(f.Nodes().Selected(), a);
        QCOMPARE(f.Form->Note->SelStart(), 6);
        QCOMPARE(f.Form->Note->toPlainText(), QStringLiteral("first\nsecond"));
    }

    void DisabledLinksOpenNoWebLinkEither()
    {
        MainFormFixture f;
        OpenerRecorder opener;
        f.Form->LinksDisabled = true;
        f.Form->NoteURLClick(QStringLiteral("https://example.org/"));
        QVERIFY(opener.Opened.isEmpty());
        // The same link is clicked again with links enabled. This shows that the recorder does
        // catch it, so the empty list before was due to LinksDisabled.
        f.Form->LinksDisabled = false;
        f.Form->NoteURLClick(QStringLiteral("https://example.org/"));
        QCOMPARE(opener.Opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/"))});
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included
// here, after the class.
QTEST_MAIN(TestLinks)
#include "test_links.moc"
