// The tree clip read whole into a detached list, then moved into a tree.
#include "NoteTree.h"
#include "RecordBuilder.h"
#include "document/TZlib.h"
#include "document/TreeClip.h"

#include <QBuffer>
#include <QtTest>

using testsupport::NoteTree;
using testsupport::RecordBuilder;

namespace {

// The context keeps a pointer to the compressor, so the TZlib passed in has to outlive it.
TBranchContext Context(TZlib& zlib)
{
    TBranchContext ctx;
    ctx.Compressor = &zlib;
    ctx.TreeFont.Size = 8;   // every title font read takes it
    return ctx;
}

bool Read(const QByteArray& bytes, TTreeClip& clip, const TBranchContext& ctx, int level = 0)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return ReadTreeClip(b, clip, ctx, level);
}

// A chain of notes, each the only child of the one before.
QByteArray Chain(int levels)
{
    // The last argument is the number of children that follow: Chain(3) passes 1, 1 and 0, so each
    // record nests in the one before it and the last closes the chain.
    RecordBuilder b;
    for (int i = 0; i < levels; ++i)
        b.V2(i + 1, "L", testsupport::EmptyBody(), i + 1 < levels ? 1 : 0);
    return b.Bytes;
}

} // namespace

// Clips are read from records built by hand or written from a source tree. A refused read must
// leave the clip empty, while a refused insertion must leave it full.
class TestTreeClip : public QObject {
    Q_OBJECT
private slots:
    void WriteThenReadKeepsEveryField()
    {
        TZlib zlib;
        NoteTree source;
        testsupport::NoteSpec spec;
        spec.Title = QStringLiteral("Top");
        spec.ID = 70;
        spec.Body = "{\\rtf1 top}";
        spec.Font = TFontValue{QStringLiteral("Courier New"), 8, fsBold | fsStrikeOut, clBlack};
        spec.Color = 0x0000FF;
        spec.Back = 0x00FFEE;
        spec.SelStart = 2;
        spec.SelLength = 5;
        TTreeNode* top = source.Add(nullptr, spec);
        source.Add(source.Add(top, QStringLiteral("Mid"), 71, "{\\rtf1 mid}"), QStringLiteral("Leaf"), 72);
        TTreeNode* second = source.Add(nullptr, QStringLiteral("Second"), 73);
        top->SetExpanded(true);

        TBranchContext ctx = Context(zlib);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(WriteTreeClip(out, {top, second}, ctx));

        TTreeClip clip;
        // Set below the IDs in the clip, which run from 70 to 73. The highest one must be reported
        // by the clip without being written back here.
        ctx.LastNodeID = 5;
        QVERIFY(Read(out.data(), clip, ctx));
        QCOMPARE(clip.Count(), 2);
        QCOMPARE(clip.LastNodeID, 73);
        QCOMPARE(ctx.LastNodeID, 5);   // the caller's context is left alone

        NoteTree target;
        TTreeNode* anchor = target.Add(nullptr, QStringLiteral("Anchor"), 1);
        QVERIFY(InsertTreeClip(clip, anchor, bmAddChild));
        // Inserting moves the branches out of the clip instead of copying them, so it is empty
        // afterwards.
        QCOMPARE(clip.Count(), 0);
        QCOMPARE(target.Shape(), QStringLiteral("Anchor[Top[Mid[Leaf]]|Second]"));
        QCOMPARE(target.Nodes.Count(), 5);
        // Field by field against the source, one level deeper.
        QStringList want;
        // Each description line starts with its level. Under the anchor that number is one higher,
        // so it is raised before the comparison and the rest of the line is kept.
        for (const QString& line : source.Describe().split(QLatin1Char('\n')))
            want << QString::number(line.section(QLatin1Char(' '), 0, 0).toInt() + 1) + QLatin1Char(' ') +
                        line.section(QLatin1Char(' '), 1);
        QCOMPARE(target.Describe().section(QLatin1Char('\n'), 1), want.join(QLatin1Char('\n')));
    }

    // Depth counts from where the clip goes; one level too many is refused, none inserted.
    void DepthCountsFromTheTarget()
    {
        TZlib zlib;
        TBranchContext ctx = Context(zlib);
        // The target level and the levels of the clip are added: 0 + 10 and 3 + 7 just fit, while
        // 1 + 10 and 10 + 1 make 11 and are refused.
        ctx.MaxDepth = 10;
        TTreeClip clip;
        QVERIFY(Read(Chain(10), clip, ctx, 0));
        QVERIFY(!Read(Chain(10), clip, ctx, 1));
        // The clip still held the branch from the successful read above, so a refused read also
        // drops earlier content.
        QCOMPARE(clip.Count(), 0);
        QVERIFY(Read(Chain(7), clip, ctx, 3));
        QVERIFY(!Read(Chain(1), clip, ctx, 10));
    }

    void BodyOverTheLimitIsRefused()
    {
        TZlib zlib;
        TBranchContext ctx = Context(zlib);
        // The limit applies to the unpacked body: 1001 equal bytes pack to far less than 1000, yet
        // the record is refused. The valid record before it is not kept either.
        ctx.MaxBodySize = 1000;
        QByteArray packed;
        QBuffer src;
        src.setData(QByteArray(1001, 'x'));
        src.open(QIODevice::ReadOnly);
        QBuffer dst(&packed);
        dst.open(QIODevice::WriteOnly);
        QCOMPARE(zlib.Compress(src, dst, 9), 0);
        RecordBuilder b;
        b.V2(1, "ok", testsupport::EmptyBody(), 0).V2(2, "big", packed, 0);
        TTreeClip clip;
        QVERIFY(!Read(b.Bytes, clip, ctx));
        QCOMPARE(clip.Count(), 0);
        // The limit is inclusive, so a body of exactly 1001 bytes passes.
        ctx.MaxBodySize = 1001;
        QVERIFY(Read(b.Bytes, clip, ctx));
        QCOMPARE(clip.Count(), 2);
    }

    // The records of one clip share one total of body bytes; a clip over it is refused whole.
    void BodiesOfAClipShareOneTotal()
    {
        TZlib zlib;
        TBranchContext ctx = Context(zlib);
        QByteArray packed;
        QBuffer src;
        src.setData(QByteArray(1000, 'x'));
        src.open(QIODevice::ReadOnly);
        QBuffer dst(&packed);
        dst.open(QIODevice::WriteOnly);
        QCOMPARE(zlib.Compress(src, dst, 9), 0);
        RecordBuilder b;
        b.V2(1, "one", packed, 0).V2(2, "two", packed, 0).V2(3, "three", packed, 0);
        TTreeClip clip;
        // Three bodies of 1000 bytes unpack to 3000 in total, so 2999 fails on the last record and
        // 3000 passes.
        ctx.MaxTotalBodySize = 2999;
        QVERIFY(!Read(b.Bytes, clip, ctx));
        QCOMPARE(clip.Count(), 0);
        ctx.MaxTotalBodySize = 3000;
        QVERIFY(Read(b.Bytes, clip, ctx));
        QCOMPARE(clip.Count(), 3);
    }

    // Several branches go in one step, placed as one record after another would place them.
    void InsertModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("shape");
        // Each record goes directly after A, pushing the earlier ones along: r1, then r2 r1, then
        // r3 r2 r1. Placing before A keeps the order, since each new record lands between the
        // previous one and A.
        QTest::newRow("after") << int(bmAdd) << "R[A[x]|r3|r2|r1|B]";
        QTest::newRow("as children") << int(bmAddChild) << "R[A[x|r1|r2|r3]|B]";
        QTest::newRow("before") << int(bmInsert) << "R[r1|r2|r3|A[x]|B]";
    }

    void InsertModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, shape);
        TZlib zlib;
        RecordBuilder b;
        for (const char* t : {"r1", "r2", "r3"})
            b.V2(9, t, testsupport::EmptyBody(), 0);
        TTreeClip clip;
        QVERIFY(Read(b.Bytes, clip, Context(zlib)));
        NoteTree target;
        TTreeNode* root = target.Add(nullptr, QStringLiteral("R"), 1);
        TTreeNode* a = target.Add(root, QStringLiteral("A"), 2);
        target.Add(a, QStringLiteral("x"), 3);
        target.Add(root, QStringLiteral("B"), 4);
        target.Nodes.SetSelected(a);
        int changes = 0;
        // Hooked up after the selection is made, so the counter sees only what the insertion
        // triggers. Neither the selection nor its change event may be affected.
        target.Nodes.OnChange = [&](TTreeNode*) { ++changes; };
        QVERIFY(InsertTreeClip(clip, a, mode));
        QCOMPARE(target.Shape(), shape);
        QCOMPARE(target.Nodes.Selected(), a);
        QCOMPARE(changes, 0);
        // Four nodes were there before and three came from the clip.
        QCOMPARE(target.Nodes.Count(), 7);
        // Beside the root: refused, the clip kept.
        TTreeClip more;
        QVERIFY(Read(b.Bytes, more, Context(zlib)));
        // Adding children to the root is allowed, so that mode is left out. The other two would
        // need a second root, and the refused clip keeps its three branches for another attempt.
        if (mode != bmAddChild) {
            QVERIFY(!InsertTreeClip(more, root, mode));
            QCOMPARE(more.Count(), 3);
        }
    }
};

QTEST_MAIN(TestTreeClip)
#include "test_treeclip.moc"
