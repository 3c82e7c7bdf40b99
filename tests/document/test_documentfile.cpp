/*
 * Checks that a document written to memory reads back the same, and that bad bytes fail in a known
 * state. A typical test builds a Doc, takes bytes from its Write or makes them by hand with
 * RecordBuilder and Header, passes them to Read, then compares the tree's shape, the bookmark
 * tables and the document fields. Header and password are judged before OnReplaceTree runs, so a
 * failure there keeps the current tree; a failure in the bookmarks comes after the new tree is in
 * place. Bookmark slots point at nodes and are mirrored by each note's Marked flag, so the two are
 * checked together.
 */
#include "document/BookmarkBlock.h"
#include "document/CNote.h"
#include "document/DocumentFile.h"
#include "document/TDocument.h"
#include "document/PasswordVerifier.h"
#include "document/StorageError.h"
#include "document/TZlib.h"

#include "NoteTree.h"
#include "RecordBuilder.h"

#include <QBuffer>
#include <QtTest>

using testsupport::EmptyBody;
using testsupport::NoteTree;
using testsupport::RecordBuilder;

namespace {

// A document in memory with its read hooks, as the main window would hold it.
struct Doc {
    // Document is built on Tree.Nodes and Marks points into Document, so these three must stay in
    // this order: members are initialised as declared.
    NoteTree Tree;
    TDocument Document{Tree.Nodes};
    TBookmarkTables* Marks = &Document.Bookmarks;
    TDocumentHooks Hooks;
    QString Path = QStringLiteral("/docs/a.mt2");
    int Version = 2;
    QStringList Prompts;
    QString Answer;
    int Replaced = 0;

    // Both hooks capture this, so a Doc has to stay where it was built; the hooks of a copy would
    // still act on the first one.
    Doc()
    {
        Hooks.AskPassword = [this](const QString& prompt) {
            Prompts << prompt;
            return Answer;
        };
        Hooks.OnReplaceTree = [this] {
            ++Replaced;
            // The slots hold node pointers, so the tables are emptied while the nodes still exist.
            Marks->Reset();
            Tree.Nodes.Clear();
        };
    }
    // Gives an empty array when WriteDocument refuses, whatever had reached the buffer by then, so
    // a test can take isEmpty() as the refusal.
    QByteArray Write()
    {
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        if (!WriteDocument(b, Document))
            return {};
        return out;
    }
    TReadResult Read(const QByteArray& bytes)
    {
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        return ReadDocument(b, Document, Version, Path, Hooks);
    }
};

// Makes Root[A[A1]|B] with the groups Work=A,B and Home=B. B sits in two groups and A1 in none,
// which gives the Marked checks both cases.
void BuildSample(Doc& d)
{
    TTreeNode* root = d.Tree.Add(nullptr, QStringLiteral("Root"), 1, "{\\rtf1 root}");
    TTreeNode* a = d.Tree.Add(root, QStringLiteral("A"), 2, "{\\rtf1 a}");
    TTreeNode* b = d.Tree.Add(root, QStringLiteral("B"), 3);
    d.Tree.Add(a, QStringLiteral("A1"), 4);
    root->SetExpanded(true);
    // The two fonts split the four style flags between them, so a flag read into the wrong place
    // shows up as a difference.
    d.Document.TreeFont = {QStringLiteral("Verdana"), 10, fsBold | fsUnderline, 0x112233};
    d.Document.TreeColor = 0xEEDDCC;
    d.Document.NoteFont = {QStringLiteral("Times New Roman"), 12, fsItalic | fsStrikeOut, clWindowText};
    d.Document.NoteColor = clWindow;
    d.Marks->Groups << QStringLiteral("Work") << QStringLiteral("Home");
    d.Marks->Marks[0][0] = a;
    d.Marks->Marks[0][1] = b;
    d.Marks->MarkCount[0] = 2;
    d.Marks->Marks[1][0] = b;
    d.Marks->MarkCount[1] = 1;
    NoteOf(a)->Marked = NoteOf(b)->Marked = true;
}

// Writes the tables as text: the sample gives "Work=A,B;Home=B", an empty group gives "g=" and no
// groups an empty string. Slots below MarkCount are followed without a null check, so the used
// ones must be packed at the front.
QString DescribeMarks(const TBookmarkTables& t)
{
    QStringList out;
    for (int g = 0; g < t.GroupCount(); ++g) {
        QStringList held;
        for (int i = 0; i < t.MarkCount[g]; ++i)
            held << t.Marks[g][i]->Text();
        out << t.Groups.at(g) + QLatin1Char('=') + held.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char(';'));
}

QByteArray FontBlock(const QByteArray& name, std::int32_t size, TColor color, TColor back)
{
    return RecordBuilder().Str(name).Flag(false).Flag(false).Flag(false).Flag(false).Int(size).Int(color).Int(back).Bytes;
}

// The front of a version 2 file up to the root record: magic, 32-byte password field, tree font,
// note font. The default field of 0xFF bytes means no password, so reading it asks nothing.
QByteArray Header(const QByteArray& field = QByteArray(32, '\xFF'))
{
    return DocumentMagic() + field + FontBlock("Arial", 9, clWindowText, clWindow) + FontBlock("Arial", 10, clWindowText, clWindow);
}

} // namespace

// Qt Test runs the private slots as tests; one whose name ends in _data only fills the table of
// rows for the slot it is named after.
class TestDocumentFile : public QObject {
    Q_OBJECT
private slots:
    void RoundTrip()
    {
        Doc source;
        BuildSample(source);
        // Each verifier gets its own salt, so the bytes compared at the end can match only if the
        // loaded verifier is kept as it was and not made again from the typed password.
        source.Document.PasswordVerifier = MakePasswordVerifier(QStringLiteral("pw"));
        const QByteArray bytes = source.Write();
        QVERIFY(!bytes.isEmpty());

        Doc target;
        target.Answer = QStringLiteral("pw");
        // The target starts with another document and an ID counter of 77, well above the sample's
        // highest ID of 4, so replacing the tree and keeping the counter can both be seen.
        target.Tree.Add(nullptr, QStringLiteral("old document"), 77);
        target.Document.LastNodeID = 77;
        // The document ends where its bookmark block ends; bytes after that do not make the read
        // fail.
        QCOMPARE(target.Read(bytes + "ignored trailing bytes"), TReadResult::Ok);
        QCOMPARE(target.Replaced, 1);
        QCOMPARE(target.Prompts, QStringList{QStringLiteral("Enter The Password To \n/docs/a.mt2:")});
        QCOMPARE(target.Tree.Shape(), QStringLiteral("Root[A[A1]|B]"));
        QCOMPARE(target.Document.TreeFont, source.Document.TreeFont);
        QCOMPARE(target.Document.TreeColor, source.Document.TreeColor);
        QCOMPARE(target.Document.NoteFont, source.Document.NoteFont);
        QCOMPARE(target.Document.NoteColor, source.Document.NoteColor);
        QCOMPARE(target.Document.PasswordVerifier, source.Document.PasswordVerifier);
        QCOMPARE(DescribeMarks(*target.Marks), QStringLiteral("Work=A,B;Home=B"));
        QVERIFY(NoteOf(target.Tree.Find("A"))->Marked);
        QVERIFY(!NoteOf(target.Tree.Find("A1"))->Marked);
        QCOMPARE(target.Document.LastNodeID, 77);  // never lowered by a load
        // Saving the loaded document writes the same bytes: same field, same everything.
        QCOMPARE(target.Write(), bytes);
    }

    // Compares the writer with bytes set down by hand. RoundTrip cannot notice a change made alike
    // to reader and writer, but this can.
    void GoldenSmallDocument()
    {
        Doc d;
        testsupport::NoteSpec root;
        root.Title = QStringLiteral("Root");
        root.ID = 1;
        root.Font.Name = QStringLiteral("Arial");
        d.Tree.Add(nullptr, root);
        d.Document.TreeFont = {QStringLiteral("Arial"), 9, fsBold, clWindowText};
        d.Document.TreeColor = clWindow;
        d.Document.NoteFont = {QStringLiteral("Arial"), 10, 0, clWindowText};
        d.Document.NoteColor = clWindow;
        d.Marks->Groups << QStringLiteral("G");
        // Integers are four bytes, lowest first, so size 9 is 09000000. A name's length counts its
        // NUL, so "Arial" is stored with length 6. Each style flag takes two bytes, bold first.
        const QByteArray expected = QByteArray::fromHex(
            "4d697274616e656c203230303000"                                       // magic
            "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"   // no password
            "06000000417269616c00" "0100000000000000" "09000000" "08000080" "05000080"  // tree font
            "06000000417269616c00" "0000000000000000" "0a000000" "08000080" "05000080"  // note font
            "01000000" "05000000526f6f7400" "06000000417269616c00" "0000000000000000"    // root record
            "08000080" "05000080" "0000" "00000000" "00000000" "08000000" "78da030000000001" "00000000")
            + RecordBuilder().Int(1).Raw(QByteArray("G") + QByteArray(63, '\0')).Int(0).Bytes;  // bookmarks
        QCOMPARE(d.Write().toHex(), expected.toHex());
    }

    void Passwords_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("asked");
        // Legacy form of "key": k is 107 and is stored as 255 - 107 = 148, and so on, then 0xFF
        // for the end, then 28 filler bytes to make 3 + 1 + 28 = 32.
        QByteArray legacy;
        for (char c : QByteArray("key"))
            legacy.append(char(255 - static_cast<unsigned char>(c)));
        legacy += '\xFF' + QByteArray(28, 'j');
        const QByteArray verifier = "VslP8xbwN4GPdgqLg+jt94x4bsqHqJO9";  // "tulip"
        // The first byte alone says that there is no password: 0xFF there is the end mark of an
        // empty one, whatever follows.
        QByteArray junkNone(32, 'Z');
        junkNone[0] = '\xFF';
        QTest::newRow("none") << QByteArray(32, '\xFF') << QString() << int(TReadResult::Ok) << false;
        QTest::newRow("none, junk") << junkNone << QString() << int(TReadResult::Ok) << false;
        QTest::newRow("legacy right") << legacy << "key" << int(TReadResult::Ok) << true;
        QTest::newRow("legacy wrong") << legacy << "kez" << int(TReadResult::WrongPassword) << true;
        QTest::newRow("legacy cancelled") << legacy << QString() << int(TReadResult::WrongPassword) << true;
        QTest::newRow("verifier right") << verifier << "tulip" << int(TReadResult::Ok) << true;
        QTest::newRow("verifier wrong") << verifier << "rose" << int(TReadResult::WrongPassword) << true;
        // A field in none of the known forms fails before the user is asked.
        QTest::newRow("no form") << QByteArray(32, '#') << "x" << int(TReadResult::Failed) << false;
    }
    void Passwords()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, answer);
        QFETCH(int, result);
        QFETCH(bool, asked);
        const QByteArray bytes = Header(field) + RecordBuilder().V2(5, "Root", EmptyBody(), 0).Int(0).Bytes;
        Doc d;
        d.Tree.Add(nullptr, QStringLiteral("current"), 1);
        d.Document.PasswordVerifier = "unchanged";
        d.Answer = answer;
        int accepted = 0;
        d.Hooks.OnPasswordAccepted = [&] { ++accepted; };
        QCOMPARE(int(d.Read(bytes)), result);
        QCOMPARE(d.Prompts.size(), asked ? 1 : 0);
        if (result == int(TReadResult::Ok)) {
            QCOMPARE(d.Tree.Shape(), QStringLiteral("Root"));
            QCOMPARE(accepted, asked ? 1 : 0);
            // Opening a file without a password clears the old verifier, or the next save would
            // carry the previous document's password into this one.
            if (!asked)
                QVERIFY(d.Document.PasswordVerifier.isEmpty());
            else  // the legacy form becomes a verifier, so the next save writes one
                QVERIFY(PasswordMatches(d.Document.PasswordVerifier, answer));
        } else {
            // A wrong password (or no form) changes nothing.
            QCOMPARE(d.Tree.Shape(), QStringLiteral("current"));
            QCOMPARE(d.Replaced, 0);
            QCOMPARE(d.Document.PasswordVerifier, QByteArray("unchanged"));
        }
    }

    void VersionFromPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("version");
        QTest::newRow("mt2") << "/a/b.mt2" << 2;
        QTest::newRow("mt1") << "/a/b.mt1" << 1;
        QTest::newRow("MT1") << "/a/b.MT1" << 1;
        QTest::newRow("Mt1") << "b.Mt1" << 1;
        // These last three rows hold mt1 in the path but not as its suffix: no dot, a further
        // .txt, or a folder's name.
        QTest::newRow("none") << "/a/mt1" << 2;
        QTest::newRow("other") << "/a/b.mt1.txt" << 2;
        QTest::newRow("folder named .mt1") << "/a.mt1/b" << 2;
    }
    void VersionFromPath()
    {
        QFETCH(QString, path);
        QFETCH(int, version);
        QCOMPARE(DocumentVersionFromPath(path), version);
    }

    void VersionOneDocument()
    {
        // Version 1 has no header: the bytes start with the root record, whose last value is its
        // child count. The builder takes no IDs here, so the reader has to number the notes.
        const QByteArray bytes = RecordBuilder().V1("v1 root", "{\\rtf1 x}", 1).V1("child", "", 0).Bytes + "after";
        Doc d;
        d.Version = 1;
        d.Document.TreeFont = {QStringLiteral("Keep"), 9, 0, 0x10};
        // A non-empty value to start from, so that the isEmpty check below proves the load cleared
        // it.
        d.Document.PasswordVerifier = MakePasswordField({});
        d.Document.LastNodeID = 40;
        QCOMPARE(d.Read(bytes), TReadResult::Ok);
        QCOMPARE(d.Version, 1);
        QCOMPARE(d.Tree.Shape(), QStringLiteral("v1 root[child]"));
        QCOMPARE(d.Document.TreeFont.Name, QStringLiteral("Keep"));
        QVERIFY(d.Document.PasswordVerifier.isEmpty());
        QCOMPARE(d.Marks->GroupCount(), 0);
        // Two notes are numbered from the counter: 40 + 2 = 42.
        QCOMPARE(d.Document.LastNodeID, 42);
        // Saved again, it is a version-2 document without a password.
        const QByteArray saved = d.Write();
        QVERIFY(saved.startsWith(DocumentMagic() + QByteArray(32, '\xFF')));
    }

    // The Save command may write version 2 under a ".mt1" name; such a file still opens.
    void VersionTwoUnderOldName()
    {
        Doc source;
        BuildSample(source);
        const QByteArray bytes = source.Write();
        Doc d;
        // Version 1 is what the old suffix would ask for; the bytes themselves decide, and the
        // read sets Version to 2.
        d.Version = 1;
        QCOMPARE(d.Read(bytes), TReadResult::Ok);
        QCOMPARE(d.Version, 2);
        QCOMPARE(d.Tree.Shape(), QStringLiteral("Root[A[A1]|B]"));
    }

    void BadHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray rest = RecordBuilder().V2(5, "Root", EmptyBody(), 0).Int(0).Bytes;
        const QByteArray start = DocumentMagic() + QByteArray(32, '\xFF');
        // The NUL is appended on its own because a QByteArray built from a C string stops before
        // it.
        QTest::newRow("wrong magic") << QByteArray("Mirtanel 1999").append('\0') + QByteArray(32, '\xFF') + rest;
        QTest::newRow("font name 0") << start + RecordBuilder().Int(0).Bytes + rest;
        QTest::newRow("font name 257") << start + RecordBuilder().Int(257).Raw(QByteArray(257, '\0')).Bytes + rest;
        QTest::newRow("font name -1") << start + RecordBuilder().Int(-1).Bytes + rest;
        // Three bytes are announced and present, but none of them is the NUL that must close the
        // name.
        QTest::newRow("font name without NUL") << start + RecordBuilder().Int(3).Raw("abc").Raw(QByteArray(40, '\0')).Bytes + rest;
        QTest::newRow("empty file") << QByteArray();
    }
    void BadHeaders()
    {
        QFETCH(QByteArray, bytes);
        Doc d;
        d.Tree.Add(nullptr, QStringLiteral("current"), 1);
        QCOMPARE(d.Read(bytes), TReadResult::Failed);
        // A bad header is found before the old tree is dropped.
        QCOMPARE(d.Replaced, 0);
        QCOMPARE(d.Tree.Shape(), QStringLiteral("current"));
    }

    void Bookmarks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("marks");
        // Cuts or pads a name to the 64 bytes it takes in the file: "g" becomes one letter and 63
        // NULs.
        auto name = [](const QByteArray& n) { return n.left(64) + QByteArray(std::max<qsizetype>(0, 64 - n.size()), '\0'); };
        QTest::newRow("none") << RecordBuilder().Int(0).Bytes << true << "";
        // No note has ID 999, so the mark falls back to the root instead of failing the load.
        QTest::newRow("unknown ID points at the root")
            << RecordBuilder().Int(1).Raw(name("g")).Int(2).Int(999).Int(3).Bytes << true << "g=Root,B";
        QTest::newRow("two IDs of one note")
            << RecordBuilder().Int(1).Raw(name("g")).Int(2).Int(2).Int(2).Bytes << true << "g=A,A";
        // ID 7 belongs to both A1 and C; A1 comes first in pre-order and gets the mark.
        QTest::newRow("first of repeated IDs in pre-order")
            << RecordBuilder().Int(1).Raw(name("g")).Int(1).Int(7).Bytes << true << "g=A1";
        QTest::newRow("64-byte name without NUL")
            << RecordBuilder().Int(1).Raw(QByteArray(64, 'n')).Int(0).Bytes << true << QString(64, QLatin1Char('n')) + "=";
        QTest::newRow("257 groups") << RecordBuilder().Int(257).Bytes << false << "";
        QTest::newRow("-1 groups") << RecordBuilder().Int(-1).Bytes << false << "";
        // The group's name is already in the tables when its mark count is refused, so the group
        // stays, empty.
        QTest::newRow("257 marks") << RecordBuilder().Int(1).Raw(name("g")).Int(257).Bytes << false << "g=";
        QTest::newRow("-1 marks") << RecordBuilder().Int(1).Raw(name("g")).Int(-1).Bytes << false << "g=";
        // The second group announces three marks but the bytes end after one. What was read before
        // the cut stays: A in g, B in h.
        QTest::newRow("cut inside the second group")
            << RecordBuilder().Int(2).Raw(name("g")).Int(1).Int(2).Raw(name("h")).Int(3).Int(3).Bytes << false << "g=A;h=B";
    }
    void Bookmarks()
    {
        QFETCH(QByteArray, block);
        QFETCH(bool, ok);
        QFETCH(QString, marks);
        const QByteArray root = RecordBuilder()
                                    .V2(1, "Root", EmptyBody(), 3)
                                    .V2(2, "A", EmptyBody(), 1)
                                    .V2(7, "A1", EmptyBody(), 0)
                                    .V2(3, "B", EmptyBody(), 0)
                                    .V2(7, "C", EmptyBody(), 0)
                                    .Bytes;
        Doc d;
        QCOMPARE(d.Read(Header() + root + block), ok ? TReadResult::Ok : TReadResult::Failed);
        // The tree is read before the bookmarks, so it is whole even in the rows where the block
        // is bad.
        QCOMPARE(d.Tree.Shape(), QStringLiteral("Root[A[A1]|B|C]"));
        QCOMPARE(DescribeMarks(*d.Marks), marks);
        // Marked is exact: set on every note in a slot and on no other.
        for (TTreeNode* n = d.Tree.Nodes.GetFirstNode(); n; n = n->GetNext())
            QCOMPARE(NoteOf(n)->Marked, d.Marks->Holds(n));
        // A note held twice leaves no dangling slot when it goes.
        if (TTreeNode* a = d.Tree.Find("A")) {
            // In the row where g holds A twice, this one call must clear both slots.
            d.Marks->RemoveNode(a);
            QVERIFY(!d.Marks->Holds(a));
            QVERIFY(!NoteOf(a)->Marked);
        }
    }

    // A group may hold one note twice after loading; deleting the note empties both slots.
    void DeletingANoteHeldTwice()
    {
        const QByteArray root = RecordBuilder()
                                    .V2(1, "Root", EmptyBody(), 2)
                                    .V2(2, "A", EmptyBody(), 0)
                                    .V2(3, "B", EmptyBody(), 0)
                                    .Bytes;
        auto group = [](const QByteArray& name) { return name + QByteArray(64 - name.size(), '\0'); };
        const QByteArray block =
            RecordBuilder().Int(2).Raw(group("g")).Int(3).Int(2).Int(3).Int(2).Raw(group("h")).Int(1).Int(2).Bytes;
        // Taken before the inner scope, whose end destroys the document, so the last check shows
        // that no note outlives it.
        const int live = CNote::LiveCount();
        {
            TDocument doc;
            int version = 2;
            QBuffer b;
            b.setData(Header() + root + block);
            b.open(QIODevice::ReadOnly);
            QCOMPARE(ReadDocument(b, doc, version, QString()), TReadResult::Ok);
            QCOMPARE(DescribeMarks(doc.Bookmarks), QStringLiteral("g=A,B,A;h=A"));
            TTreeNode* a = doc.Nodes.GetFirstNode()->Item(0);
            // Deleted through the node and not through RemoveNode, so the document itself has to
            // notice and clear the slots.
            a->Delete();
            // Going from A,B,A to B shows that the remaining slots close up and the count drops by
            // two.
            QCOMPARE(DescribeMarks(doc.Bookmarks), QStringLiteral("g=B;h="));
            QVERIFY(NoteOf(doc.Nodes.GetFirstNode()->Item(0))->Marked);
        }
        QCOMPARE(CNote::LiveCount(), live);
    }

    void GroupNames()
    {
        Doc d;
        BuildSample(d);
        d.Marks->Groups[0] = QString(70, QLatin1Char('x'));
        d.Marks->Groups[1] = QStringLiteral("Short");
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        WriteBookmarks(b, *d.Marks);
        QCOMPARE(out.mid(4, 64), QByteArray(64, 'x'));
        // Skips the group count (4), the first name (64), its mark count (4) and its two IDs of 4
        // bytes each, which puts the second name at offset 80.
        const int second = 4 + 64 + 4 + 8;
        QCOMPARE(out.mid(second, 64), QByteArray("Short") + QByteArray(59, '\0'));
        b.close();
        // Opening again starts at the front of the same bytes; the buffer has to be closed before
        // its mode can change.
        b.open(QIODevice::ReadOnly);
        TBookmarkTables back;
        ReadBookmarks(b, back, d.Tree.Nodes);
        QCOMPARE(back.Groups, (QStringList{QString(64, QLatin1Char('x')), QStringLiteral("Short")}));
    }

    void EveryTruncationFails()
    {
        Doc source;
        BuildSample(source);
        const QByteArray bytes = source.Write();
        const int live = CNote::LiveCount();
        // Runs from length 0 to one byte short of the whole. The whole is read after the loop,
        // which shows that the cuts alone caused the failures.
        for (int n = 0; n < bytes.size(); ++n) {
            {
                Doc d;
                QVERIFY2(d.Read(bytes.left(n)) == TReadResult::Failed, qPrintable(QString::number(n)));
                // A late cut leaves part of a document behind, and even then Marked must agree
                // with the slots.
                for (TTreeNode* node = d.Tree.Nodes.GetFirstNode(); node; node = node->GetNext())
                    QCOMPARE(NoteOf(node)->Marked, d.Marks->Holds(node));
            }
            QCOMPARE(CNote::LiveCount(), live);
        }
        Doc d;
        QCOMPARE(d.Read(bytes), TReadResult::Ok);
    }

    void WriteRefusesWhatCannotBeRead()
    {
        Doc empty;
        QVERIFY(empty.Write().isEmpty());  // a document always has its root note
        Doc d;
        BuildSample(d);
        // Not a form that a password field can take, so a file written with it could not be opened
        // again.
        d.Document.PasswordVerifier = "not a verifier";
        QVERIFY(d.Write().isEmpty());
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this .cpp and not in
// a header.
QTEST_MAIN(TestDocumentFile)
#include "test_documentfile.moc"
