/*
 * Writes note trees to bytes with WriteBranch, reads them back with ReadBranch, and checks both
 * the resulting tree and what a failure leaves behind. Input comes either from a written NoteTree
 * or from RecordBuilder, which can also form records the reader must refuse. Reader joins a target
 * tree to one context, and that context carries the highest ID and the total body size from one
 * read to the next, so the order of reads within a test matters. Several tests compare
 * CNote::LiveCount() around an inner scope, which makes a note leaked on an error path show up.
 */
#include "document/BranchRecord.h"
#include "document/CNote.h"
#include "document/StorageError.h"
#include "document/TZlib.h"

#include "BranchStore.h"
#include "NoteTree.h"
#include "RecordBuilder.h"
#include "TestDevices.h"

#include <QBuffer>
#include <QtTest>

using testsupport::EmptyBody;
using testsupport::NoteSpec;
using testsupport::NoteTree;
using testsupport::RecordBuilder;

namespace {

// Returns the bare zlib stream, with no size in front; the record builder adds that. Tests use it
// where the inflated size matters, since the packed size of a run of equal bytes says little about
// it.
QByteArray Pack(const QByteArray& body)
{
    TZlib z;
    QBuffer in;
    in.setData(body);
    in.open(QIODevice::ReadOnly);
    QByteArray out;
    QBuffer dst(&out);
    dst.open(QIODevice::WriteOnly);
    z.Compress(in, dst, 9);
    return out;
}

// The base supplies the context and the Read and Write calls; this adds tree defaults that are
// easy to recognise in a description. A version 1 note takes its whole font and both colours from
// them, a version 2 note just the font size.
struct Reader : testsupport::BranchStore {
    explicit Reader(NoteTree& tree) : BranchStore(tree)
    {
        Ctx.TreeFont.Name = QStringLiteral("Tahoma");
        Ctx.TreeFont.Size = 11;
        Ctx.TreeFont.Style = fsItalic;
        Ctx.TreeFont.Color = 0x123456;
        Ctx.TreeColor = 0x00FFEE;
    }
    // Reads records one after another while more than one byte remains, as tree clip files are.
    bool ReadAll(const QByteArray& bytes, TTreeNode* anchor, int mode, int version)
    {
        // All records get the same anchor, even after earlier ones have been placed beside it,
        // which is what decides their final order in InsertionModes. The loop leaves a single
        // remaining byte unread, so a file of records closed by one zero byte ends normally.
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        try {
            while (b.size() - b.pos() > 1)
                ReadBranch(b, anchor, mode, version, Ctx);
            return true;
        } catch (const EStorageError& e) {
            return QByteArray(e.what()).isEmpty();  // empty message: the command words it
        }
        return false;
    }
};

// A root with three levels, every field set to something other than its default.
void BuildSample(NoteTree& t)
{
    // The euro sign lies outside Latin-1, so the title also tests the text conversion in both
    // directions.
    NoteSpec root;
    root.Title = QStringLiteral("Root €uro");
    root.ID = 5;
    root.Body = "{\\rtf1 root}";
    root.Font.Name = QStringLiteral("Courier New");
    root.Font.Style = fsBold | fsStrikeOut;
    root.Color = 0x0000FF;
    root.Back = clWindow;
    root.SelStart = 3;
    root.SelLength = 4;
    TTreeNode* r = t.Add(nullptr, root);
    // 17 is the highest ID but not the last one read: A1, B, B1 and C follow with 3, 9, 11 and 2.
    // A reader that kept the latest ID instead of the highest would end at 2 and fail RoundTrip.
    TTreeNode* a = t.Add(r, QStringLiteral("A"), 17, QByteArray(100000, 'x'));
    t.Add(a, QStringLiteral("A1"), 3);
    NoteSpec b;
    b.Title = QStringLiteral("B");
    b.ID = 9;
    b.Font.Style = fsUnderline | fsItalic;
    b.Body = "{\\rtf1 b}";
    TTreeNode* bn = t.Add(r, b);
    t.Add(bn, QStringLiteral("B1"), 11, "{\\rtf1 b1}");
    t.Add(r, QStringLiteral("C"), 2);
    // B has a child and stays closed, so the expanded flag has to be stored on its own and cannot
    // be derived from whether a node has children.
    r->SetExpanded(true);
    a->SetExpanded(true);
    bn->SetExpanded(false);
}

} // namespace

class TestBranchRecord : public QObject {
    Q_OBJECT
private slots:
    void RoundTrip_data()
    {
        QTest::addColumn<bool>("compression");
        QTest::newRow("level 9") << true;
        QTest::newRow("level 0") << false;
    }
    void RoundTrip()
    {
        QFETCH(bool, compression);
        // Counted before either tree exists and compared after the inner scope has destroyed both,
        // so the numbers match only if each note created in between was freed.
        const int live = CNote::LiveCount();
        {
            NoteTree source;
            BuildSample(source);
            Reader w(source);
            w.Ctx.CompressionEnabled = compression;
            const QByteArray bytes = w.Write(source.Nodes.GetFirstNode());

            NoteTree target;
            Reader r(target);
            // Starts below most of the stored IDs, so reading has to raise it to 17.
            r.Ctx.LastNodeID = 4;
            qint64 end = 0;
            // The extra bytes prove that the reader stops at the end of the branch by its child
            // counts and not at the end of the data: the reported end must equal the length of
            // what was written.
            QVERIFY(r.Read(bytes + "trailing", nullptr, bmAddChild, 2, &end));
            QCOMPARE(end, bytes.size());
            // Title fonts take the tree font's size; everything else comes back as written.
            QString expected = source.Describe().replace(QStringLiteral("/8/"), QStringLiteral("/11/"));
            QCOMPARE(target.Describe(), expected);
            QCOMPARE(r.Ctx.LastNodeID, 17);
        }
        QCOMPARE(CNote::LiveCount(), live);
    }

    // Pins the exact bytes. A round trip would still pass if writer and reader changed their
    // layout together, while files already saved would become unreadable.
    void GoldenRecord()
    {
        NoteTree t;
        NoteSpec s;
        s.Title = QStringLiteral("N");
        s.ID = 0x01020304;
        s.Font.Name = QStringLiteral("Arial");
        s.Font.Style = fsBold | fsUnderline;
        s.Color = 0x00FF00;
        s.Back = clWindow;
        s.SelStart = 1;
        s.SelLength = 2;
        t.Add(nullptr, s);
        Reader w(t);
        // Integers are little-endian, so 0x01020304 becomes 04030201. String lengths count the
        // closing zero: "N" has length 2 and "Arial" 6. Each flag takes two bytes. The record has
        // no field for the font size, which is why a title read back takes the size of the tree
        // font.
        const QByteArray expected = QByteArray::fromHex(
            "04030201"            // ID
            "020000004e00"        // title "N"
            "06000000417269616c00" // font name "Arial"
            "0100" "0000" "0100" "0000"  // bold, italic, underline, strikeout
            "00ff0000"            // title colour
            "05000080"            // background: the window colour
            "0000"                // not expanded
            "01000000" "02000000" // selection
            "08000000" "78da030000000001"  // the empty body at level 9
            "00000000");          // no children
        QCOMPARE(w.Write(t.Nodes.GetFirstNode()).toHex(), expected.toHex());
    }

    // The stored length may be at most 256 including the closing zero, which leaves 255
    // characters. The 300-character title is cut to that, and the one of exactly 255 must pass
    // whole.
    void LongTitleKeepsFirst255()
    {
        NoteTree t;
        t.Add(nullptr, QString(300, QLatin1Char('t')), 1);
        t.Add(nullptr, QString(255, QLatin1Char('u')), 2);
        Reader w(t);
        QByteArray bytes = w.Write(t.Nodes.TopItem(0)) + w.Write(t.Nodes.TopItem(1));
        NoteTree back;
        Reader r(back);
        QVERIFY(r.ReadAll(bytes, nullptr, bmAddChild, 2));
        QCOMPARE(back.Nodes.TopItem(0)->Text(), QString(255, QLatin1Char('t')));
        QCOMPARE(back.Nodes.TopItem(1)->Text(), QString(255, QLatin1Char('u')));
    }

    // In a shape, brackets hold the children and a bar separates siblings. With bmAdd each record
    // goes directly after the unchanged anchor and pushes the earlier ones away, so r3 ends up
    // nearest to A. With bmInsert each goes directly before the anchor, which keeps the order of
    // reading.
    void InsertionModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("shape");
        // Three records read one after another with the same anchor.
        QTest::newRow("after, last one first") << int(bmAdd) << "A" << "P[A|r3[r3c]|r2[r2c]|r1[r1c]|B]";
        QTest::newRow("after the last sibling") << int(bmAdd) << "B" << "P[A|B|r3[r3c]|r2[r2c]|r1[r1c]]";
        QTest::newRow("after a top-level node") << int(bmAdd) << "P" << "P[A|B]|r3[r3c]|r2[r2c]|r1[r1c]";
        QTest::newRow("as children") << int(bmAddChild) << "A" << "P[A[r1[r1c]|r2[r2c]|r3[r3c]]|B]";
        // The empty name stands for a null anchor, which bmAddChild takes as the top level.
        QTest::newRow("at top level") << int(bmAddChild) << "" << "P[A|B]|r1[r1c]|r2[r2c]|r3[r3c]";
        QTest::newRow("before") << int(bmInsert) << "B" << "P[A|r1[r1c]|r2[r2c]|r3[r3c]|B]";
        QTest::newRow("before the first") << int(bmInsert) << "A" << "P[r1[r1c]|r2[r2c]|r3[r3c]|A|B]";
    }
    void InsertionModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, anchor);
        QFETCH(QString, shape);
        NoteTree clip;
        for (const char* name : {"r1", "r2", "r3"}) {
            // The three branches share the IDs 100 and 101. Repeated IDs are accepted, and the
            // highest ID ends at 101.
            TTreeNode* n = clip.Add(nullptr, QString::fromLatin1(name), 100);
            clip.Add(n, QString::fromLatin1(name) + QLatin1Char('c'), 101);
        }
        Reader w(clip);
        QByteArray bytes;
        for (int i = 0; i < 3; ++i)
            bytes += w.Write(clip.Nodes.TopItem(i));
        bytes += '\0';  // a last lone byte is not read as a record

        NoteTree t;
        TTreeNode* p = t.Add(nullptr, QStringLiteral("P"), 1);
        t.Add(p, QStringLiteral("A"), 2);
        t.Add(p, QStringLiteral("B"), 3);
        Reader r(t);
        QVERIFY(r.ReadAll(bytes, anchor.isEmpty() ? nullptr : t.Find(anchor), mode, 2));
        QCOMPARE(t.Shape(), shape);
        QCOMPARE(r.Ctx.LastNodeID, 101);
    }

    // A version 1 record holds no ID, so notes are numbered from the context in reading order, a
    // parent before its children: starting from 10, the root gets 11 and its children 12 and 13.
    // Bodies are stored raw, and an empty one is valid here, unlike in version 2.
    void VersionOne()
    {
        const QByteArray bytes = RecordBuilder()
                                     .V1("Old root", "{\\rtf1 raw}", 2, true)
                                     .V1("one", "", 0)
                                     .V1("two", "{\\rtf1 2}", 0)
                                     .Bytes;
        NoteTree t;
        Reader r(t);
        r.Ctx.LastNodeID = 10;
        QVERIFY(r.Read(bytes, nullptr, bmAddChild, 1));
        QCOMPARE(t.Shape(), QStringLiteral("Old root[one|two]"));
        // Each line gives depth, title, ID, font, colours, selection, state and body. The body
        // appears as its size and the first eight hex digits of its MD5, so "{\rtf1 raw}" starts
        // with 11.
        QCOMPARE(t.Describe(),
                 QStringLiteral("0 Old root #11 font=Tahoma/11/2 color=123456/ffee sel=0,0 open body=11:%1\n"
                                "1 one #12 font=Tahoma/11/2 color=123456/ffee sel=0,0 leaf body=0:d41d8cd9\n"
                                "1 two #13 font=Tahoma/11/2 color=123456/ffee sel=0,0 leaf body=9:%2")
                     .arg(QString::fromLatin1(QCryptographicHash::hash("{\\rtf1 raw}", QCryptographicHash::Md5).toHex().left(8)),
                          QString::fromLatin1(QCryptographicHash::hash("{\\rtf1 2}", QCryptographicHash::Md5).toHex().left(8))));
        QCOMPARE(r.Ctx.LastNodeID, 13);
    }

    void Fields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        const QByteArray body = EmptyBody();
        // The length is written as given, but a negative one is followed by no title bytes. The 16
        // zero bytes cover four two-byte style flags and two four-byte colours.
        auto withTitleLength = [&](std::int32_t l) {
            return RecordBuilder().Int(1).Int(l).Raw(QByteArray(std::max(0, l), 'x')).Str("F").Raw(QByteArray(16, '\0'))
                .Flag(false).Int(0).Int(0).Body(body).Int(0).Bytes;
        };
        // The title bytes are all 'x' with no closing zero, so a full field without a terminator
        // is accepted as well.
        QTest::newRow("title 256") << withTitleLength(256) << true;
        QTest::newRow("title 257") << withTitleLength(257) << false;
        QTest::newRow("title 0") << withTitleLength(0) << false;
        QTest::newRow("title -1") << withTitleLength(-1) << false;
        QTest::newRow("plain") << RecordBuilder().V2(1, "t", body, 0).Bytes << true;
        // The first byte of a flag decides and any nonzero value means set; the second is ignored.
        // Here (2,7) and (0xff,0) turn on bold and underline, while (0,9) and (0,1) leave italic
        // and strikeout off, giving the style 5 that Fields expects.
        QTest::newRow("odd flag bytes") << RecordBuilder().Int(1).Str("t").Str("F").RawFlag(2, 7).RawFlag(0, 9)
                                              .RawFlag('\xff', 0).RawFlag(0, 1).Int(0).Int(0).RawFlag(1, 1)
                                              .Int(0).Int(0).Body(body).Int(0).Bytes << true;
        QTest::newRow("font name 256") << RecordBuilder().Int(1).Int(256).Raw(QByteArray(256, 't')).Int(256)
                                              .Raw(QByteArray(255, 'f') + '\0').Raw(QByteArray(16, '\0')).Flag(false)
                                              .Int(0).Int(0).Body(body).Int(0).Bytes << true;
        QTest::newRow("font name 257") << RecordBuilder().Int(1).Str("t").Int(257).Raw(QByteArray(257, 'f')).Bytes << false;
        QTest::newRow("selection start -1") << RecordBuilder().Int(1).Str("t").Str("F").Raw(QByteArray(16, '\0'))
                                                  .Flag(false).Int(-1).Int(0).Body(body).Int(0).Bytes << false;
        QTest::newRow("selection length -1") << RecordBuilder().Int(1).Str("t").Str("F").Raw(QByteArray(16, '\0'))
                                                   .Flag(false).Int(0).Int(-1).Body(body).Int(0).Bytes << false;
        QTest::newRow("body size -1") << RecordBuilder().Int(1).Str("t").Str("F").Raw(QByteArray(16, '\0'))
                                             .Flag(false).Int(0).Int(0).Int(-1).Int(0).Bytes << false;
        // The stated size of 1000 exceeds what is left in the buffer, so the record must fail even
        // though a valid stream follows.
        QTest::newRow("body size past the end") << RecordBuilder().Int(1).Str("t").Str("F").Raw(QByteArray(16, '\0'))
                                                       .Flag(false).Int(0).Int(0).Int(1000).Raw(body).Int(0).Bytes << false;
        QTest::newRow("body not zlib") << RecordBuilder().V2(1, "t", "not a zlib stream", 0).Bytes << false;
        // Zero packed bytes are not a zlib stream. An empty note is stored as a short stream
        // instead, as GoldenRecord shows.
        QTest::newRow("empty body") << RecordBuilder().V2(1, "t", "", 0).Bytes << false;
        // A negative count is read as no children, not as an error.
        QTest::newRow("negative child count") << RecordBuilder().V2(1, "t", body, -5).Bytes << true;
        // The filler is read as the first child: its title length comes out as 0x7a7a7a7a, far
        // above 256, so the huge count ends at once.
        QTest::newRow("child count past the end") << RecordBuilder().V2(1, "t", body, 0x7FFFFFFF).Raw(QByteArray(100, 'z')).Bytes << false;
    }
    void Fields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        const int live = CNote::LiveCount();
        {
            NoteTree t;
            Reader r(t);
            QCOMPARE(r.Read(bytes, nullptr, bmAddChild, 2), ok);
            // A note whose own fields are complete stays even when its children fail.
            const bool kept = ok || QByteArray(QTest::currentDataTag()) == "child count past the end";
            QCOMPARE(t.Nodes.Count(), kept ? 1 : 0);
            // Splitting at spaces gives depth, title, ID and then the font as piece 3, which works
            // because the title "t" has no space.
            if (QByteArray(QTest::currentDataTag()) == "odd flag bytes")
                QCOMPARE(t.Describe().section(QLatin1Char(' '), 3, 3), QStringLiteral("font=F/11/5"));
        }
        QCOMPARE(CNote::LiveCount(), live);
    }

    // Nodes read before a failure stay, with the children read so far; the broken one does not.
    void FailureKeepsWhatWasRead()
    {
        const QByteArray bytes = RecordBuilder()
                                     .V2(1, "parent", EmptyBody(), 3)
                                     .V2(2, "first", EmptyBody(), 0)
                                     .V2(3, "broken", "garbage", 0)
                                     .V2(4, "never", EmptyBody(), 0)
                                     .Bytes;
        // The tree is still alive at the later comparison, so two more notes are expected, parent
        // and first. The note begun for "broken" must be freed, and its ID 3 must not raise the
        // highest ID.
        const int live = CNote::LiveCount();
        NoteTree t;
        Reader r(t);
        QVERIFY(!r.Read(bytes, nullptr, bmAddChild, 2));
        QCOMPARE(t.Shape(), QStringLiteral("parent[first]"));
        QCOMPARE(CNote::LiveCount(), live + 2);
        QCOMPARE(r.Ctx.LastNodeID, 2);
    }

    void EveryTruncationFails_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("version 2") << 2;
        QTest::newRow("version 1") << 1;
    }
    void EveryTruncationFails()
    {
        QFETCH(int, version);
        QByteArray bytes;
        if (version == 2) {
            NoteTree source;
            BuildSample(source);
            // Until SetData runs, the node still points at the deleted note, so nothing may read
            // it in between. With the large body left in, it would be inflated again for every
            // prefix reaching past it.
            delete NoteOf(source.Nodes.GetFirstNode()->Item(0));  // replaced by one with a small body
            auto* small = new CNote;
            small->ID = 17;
            small->Content = "{\\rtf1 a}";
            source.Nodes.GetFirstNode()->Item(0)->SetData(small);
            Reader w(source);
            bytes = w.Write(source.Nodes.GetFirstNode());
        } else {
            bytes = RecordBuilder().V1("r", "{x}", 2).V1("a", "", 1).V1("a1", "b", 0).V1("b", "", 0).Bytes;
        }
        const int live = CNote::LiveCount();
        // Runs from no bytes at all to one byte short of the whole; the complete record is read
        // after the loop to show that the cut alone caused the failures.
        for (int n = 0; n < bytes.size(); ++n) {
            {
                NoteTree t;
                Reader r(t);
                QVERIFY2(!r.Read(bytes.left(n), nullptr, bmAddChild, version), qPrintable(QString::number(n)));
                // On a pipe, which cannot tell how much remains, too.
                testsupport::SequentialDevice pipe(bytes.left(n));
                bool threw = false;
                try {
                    ReadBranch(pipe, nullptr, bmAddChild, version, r.Ctx);
                } catch (const EStorageError&) {
                    threw = true;
                }
                QVERIFY(threw);
            }
            QCOMPARE(CNote::LiveCount(), live);
        }
        NoteTree t;
        Reader r(t);
        QVERIFY(r.Read(bytes, nullptr, bmAddChild, version));
    }

    void DepthLimit_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("ok");
        QTest::newRow("4096 levels") << 4096 << true;
        QTest::newRow("4097 levels") << 4097 << false;
        QTest::newRow("100000 levels") << 100000 << false;
    }
    void DepthLimit()
    {
        QFETCH(int, levels);
        QFETCH(bool, ok);
        RecordBuilder b;
        // Each record but the last announces one child, which forms a single chain: three levels
        // get the counts 1, 1 and 0.
        for (int i = 0; i < levels; ++i)
            b.V1("n", "", i + 1 < levels ? 1 : 0);
        NoteTree t;
        Reader r(t);
        QCOMPARE(r.Read(b.Bytes, nullptr, bmAddChild, 1), ok);
        // The first 4096 notes stay when the next is refused, so 100000 levels also leave 4096 and
        // reading does not go deeper.
        QCOMPARE(t.Nodes.Count(), std::min(levels, 4096));
    }

    void DepthCountsTheAnchor()
    {
        NoteTree t;
        TTreeNode* n = t.Add(nullptr, QStringLiteral("top"), 1);
        for (int i = 0; i < 4094; ++i)
            n = t.Add(n, QStringLiteral("n"), 1);
        // n is at level 4094: a leaf fits under it, a leaf with a child does not.
        Reader r(t);
        // The leaf lands at level 4095, counted from 0, and is the last that fits. Below, "p" fits
        // there too, but its child would be at level 4096.
        QVERIFY(r.Read(RecordBuilder().V2(7, "leaf", EmptyBody(), 0).Bytes, n, bmAddChild, 2));
        QVERIFY(!r.Read(RecordBuilder().V2(8, "p", EmptyBody(), 1).V2(9, "c", EmptyBody(), 0).Bytes, n, bmAddChild, 2));
        // The chain has 4095 nodes, top included; the leaf and "p" add one each, and the refused
        // "c" adds none.
        QCOMPARE(t.Nodes.Count(), 4095 + 1 + 1);
    }

    void InflatedBodyLimit()
    {
        const QByteArray bytes = RecordBuilder().V2(1, "big", Pack(QByteArray(5000, 'a')), 0).Bytes;
        NoteTree t;
        Reader r(t);
        // The limit is inclusive: 5000 inflated bytes fail at 4999 and pass at 5000. Afterwards
        // the decompressor's own limit must stand at its default, so that a body limit does not
        // carry over to its other uses.
        r.Ctx.MaxBodySize = 4999;
        QVERIFY(!r.Read(bytes, nullptr, bmAddChild, 2));
        r.Ctx.MaxBodySize = 5000;
        QVERIFY(r.Read(bytes, nullptr, bmAddChild, 2));
        QCOMPARE(r.Zlib.MaxOutput, TZlib::DefaultMaxOutput);
    }

    // A packed body is refused unread when it is larger than a body within the limit can need,
    // even though it is in the file and would inflate to little: empty stored blocks pad it.
    void PackedBodyIsBoundedByTheBodyLimit()
    {
        // The stream has a 2-byte header, 5 bytes for each empty block, a 5-byte final block and a
        // 4-byte checksum, so n blocks give 11 + 5n bytes that inflate to nothing.
        auto padded = [](int emptyBlocks) {
            QByteArray z = QByteArray::fromHex("7801");
            for (int i = 0; i < emptyBlocks; ++i)
                z += QByteArray::fromHex("000000ffff");
            return z + QByteArray::fromHex("010000ffff") + QByteArray::fromHex("00000001");
        };
        NoteTree t;
        Reader r(t);
        r.Ctx.MaxBodySize = 1000;
        const qint64 limit = MaxPackedBodySize(1000);
        // The largest number of blocks that stays within the limit. If the limit were 1100, this
        // would be 217 blocks and 1096 bytes, and one more block would make 1101.
        const int fits = int((limit - 11) / 5);
        QVERIFY(r.Read(RecordBuilder().V2(1, "fits", padded(fits), 0).Bytes, nullptr, bmAddChild, 2));
        QVERIFY(!r.Read(RecordBuilder().V2(2, "padded", padded(fits + 1), 0).Bytes, nullptr, bmAddChild, 2));
        QCOMPARE(t.Nodes.Count(), 1);
        // The default limit leaves room for every stream a body of 256 MiB needs, stored or not.
        QVERIFY(MaxPackedBodySize(TBranchContext{}.MaxBodySize) >= TBranchContext{}.MaxBodySize * 9 / 8 + 6);
    }

    // All bodies read with one context count against one total, in either version.
    void TotalBodyLimit_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("notes");
        // Three bodies of 1000 bytes fill 3000 exactly; one byte less refuses the third. Version 2
        // bodies count by their inflated size, however small they are packed.
        QTest::newRow("v2, room for all") << 2 << qint64(3000) << 3;
        QTest::newRow("v2, not for the third") << 2 << qint64(2999) << 2;
        QTest::newRow("v1, room for all") << 1 << qint64(3000) << 3;
        QTest::newRow("v1, not for the third") << 1 << qint64(2999) << 2;
    }
    void TotalBodyLimit()
    {
        QFETCH(int, version);
        QFETCH(qint64, total);
        QFETCH(int, notes);
        const QByteArray body(1000, 'b');
        RecordBuilder b;
        if (version == 2)
            b.V2(1, "a", Pack(body), 1).V2(2, "b", Pack(body), 0);
        else
            b.V1("a", body, 1).V1("b", body, 0);
        // The third note is a separate record read by a second call, so the total has to survive
        // in the context between calls.
        const QByteArray second = version == 2 ? RecordBuilder().V2(3, "c", Pack(body), 0).Bytes
                                               : RecordBuilder().V1("c", body, 0).Bytes;
        NoteTree t;
        Reader r(t);
        r.Ctx.MaxTotalBodySize = total;
        QVERIFY(r.Read(b.Bytes, nullptr, bmAddChild, version));
        QCOMPARE(r.Read(second, nullptr, bmAddChild, version), notes == 3);
        QCOMPARE(t.Nodes.Count(), notes);
        // A refused body is not added to the total: with room for 2999, it stays at 2000.
        QCOMPARE(r.Ctx.TotalBodySize, qint64(1000) * notes);
        QCOMPARE(r.Zlib.MaxOutput, TZlib::DefaultMaxOutput);
    }

    // The record itself is valid, so each refusal comes from the arguments, and the final count
    // shows that no node was added before they were rejected.
    void BadCalls()
    {
        NoteTree t;
        Reader r(t);
        const QByteArray bytes = RecordBuilder().V2(1, "t", EmptyBody(), 0).Bytes;
        QVERIFY(!r.Read(bytes, nullptr, bmAdd, 2));     // after nothing
        QVERIFY(!r.Read(bytes, nullptr, bmInsert, 2));  // before nothing
        QVERIFY(!r.Read(bytes, nullptr, 1, 2));
        QVERIFY(!r.Read(bytes, nullptr, bmAddChild, 3));
        QCOMPARE(t.Nodes.Count(), 0);
    }

    void WriteFailureRaises()
    {
        NoteTree source;
        BuildSample(source);
        Reader w(source);
        // The full length gives the later limits. A limit of 3 breaks off inside the four-byte ID,
        // and full - 1 loses just the final byte, which catches a writer that does not check its
        // last write.
        const qint64 full = w.Write(source.Nodes.GetFirstNode()).size();
        for (qint64 limit : {qint64(0), qint64(3), qint64(50), full / 2, full - 1}) {
            QByteArray sink;
            QBuffer inner(&sink);
            inner.open(QIODevice::WriteOnly);
            testsupport::FailAfterDevice dev(inner, limit);
            QVERIFY_THROWS_EXCEPTION(EStorageError, WriteBranch(dev, source.Nodes.GetFirstNode(), w.Ctx));
        }
    }
};

// Runs with a QCoreApplication and no GUI, so the code under test must get by without windows or
// screen fonts.
QTEST_GUILESS_MAIN(TestBranchRecord)
#include "test_branchrecord.moc"
