// Bodies keep their packed bytes between saves, and many bodies are packed and unpacked on all
// cores: the files and the failures must be the ones a single thread gives.
#include "document/BodyCodec.h"
#include "document/BranchRecord.h"
#include "document/CNote.h"
#include "document/StorageError.h"
#include "document/TZlib.h"

#include "BranchStore.h"
#include "NoteTree.h"
#include "RecordBuilder.h"

#include <QBuffer>
#include <QThreadPool>
#include <QtTest>

#include <random>

using testsupport::NoteTree;
using testsupport::RecordBuilder;

namespace {

// Text that packs about two to one, so a few hundred notes are worth sharing out.
QByteArray Body(std::mt19937& rng, int bytes)
{
    QByteArray out = "{\\rtf1\\ansi ";
    std::uniform_int_distribution<int> letter('a', 'z'), gap(0, 6);
    while (out.size() < bytes)
        out += gap(rng) == 0 ? ' ' : char(letter(rng));
    return out + '}';
}

QByteArray Pack(const QByteArray& body, int level = 9)
{
    QByteArray packed;
    if (DeflateBody(body, level, packed) != 0)
        qFatal("pack failed");
    return packed;
}

// Three levels of notes: a root, folders of twenty, their notes.
void BuildTree(NoteTree& t, int notes, int bodyBytes)
{
    std::mt19937 rng(7);
    TTreeNode* root = t.Add(nullptr, QStringLiteral("root"), 1, Body(rng, bodyBytes));
    TTreeNode* folder = root;
    for (int i = 1; i < notes; ++i) {
        TTreeNode* n = t.Add(i % 20 == 1 ? root : folder, QStringLiteral("n%1").arg(i), i + 1, Body(rng, bodyBytes));
        if (i % 20 == 1)
            folder = n;
    }
}

struct Store : testsupport::BranchStore {
    explicit Store(NoteTree& tree) : BranchStore(tree) { Ctx.StorageGeneration = 1; }
};

// The records of a tree written by hand, body i packed unless it is in broken.
QByteArray Records(int notes, int bodyBytes, const QList<int>& broken)
{
    NoteTree t;
    BuildTree(t, notes, bodyBytes);
    RecordBuilder b;
    int i = 0;
    for (TTreeNode* n = t.Nodes.GetFirstNode(); n; n = n->GetNext(), ++i) {
        const QByteArray packed = broken.contains(i) ? QByteArray("not a zlib stream") : Pack(NoteOf(n)->Content);
        b.V2(NoteOf(n)->ID, n->Text().toLatin1(), packed, n->Count());
    }
    return b.Bytes;
}

// Runs body with the pool held to one thread, so every batch is done in order on this one.
template <typename F> void OnOneThread(F body)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int was = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    body();
    pool->setMaxThreadCount(was);
}

struct ReadOutcome {
    bool Ok = false;
    QString Tree;
    std::int32_t LastNodeID = 0;
    qint64 Total = 0;
};

ReadOutcome ReadRecords(const QByteArray& bytes, qint64 maxTotal = MaxDocumentBodyBytes)
{
    NoteTree t;
    Store s(t);
    s.Ctx.MaxTotalBodySize = maxTotal;
    ReadOutcome out;
    out.Ok = s.Read(bytes);
    out.Tree = t.Describe();
    out.LastNodeID = s.Ctx.LastNodeID;
    out.Total = s.Ctx.TotalBodySize;
    return out;
}

} // namespace

class TestKeptBodies : public QObject {
    Q_OBJECT
private slots:
    void Codec_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("level");
        QTest::newRow("empty") << QByteArray() << 9;
        QTest::newRow("text, level 9") << QByteArray(200000, 'q') << 9;
        QTest::newRow("text, level 0") << QByteArray("{\\rtf1 plain}") << 0;
    }
    // The packer's streams are what the stream compressor reads, and the unpacker reads its.
    void Codec()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, level);
        TZlib z;
        QByteArray viaStream;
        QCOMPARE(z.Decompress(Pack(body, level).constData(), Pack(body, level).size(), viaStream), 0);
        QCOMPARE(viaStream, body);
        QBuffer in;
        in.setData(body);
        in.open(QIODevice::ReadOnly);
        QByteArray streamPacked;
        QBuffer out(&streamPacked);
        out.open(QIODevice::WriteOnly);
        QCOMPARE(z.Compress(in, out, level), 0);
        QByteArray unpacked;
        QCOMPARE(InflateBody(streamPacked + "trailing bytes", TZlib::DefaultMaxOutput, unpacked), 0);
        QCOMPARE(unpacked, body);
    }

    void InflateLimits()
    {
        const QByteArray packed = Pack(QByteArray(100000, 'z'));
        QByteArray out;
        QCOMPARE(InflateBody(packed, 100000, out), 0);
        QCOMPARE(out.size(), 100000);
        QCOMPARE(InflateBody(packed, 99999, out), TZlib::ResultOutputLimit);
        QVERIFY(out.isEmpty());
        QVERIFY(InflateBody(packed.left(packed.size() - 1), 100000, out) != 0);   // cut short
        QVERIFY(InflateBody(QByteArray(), 100000, out) != 0);
        // A shared budget counts every byte made, across calls.
        std::atomic<qint64> used{0};
        QCOMPARE(InflateBody(packed, 100000, out, &used, 150000), 0);
        QCOMPARE(used.load(), qint64(100000));
        QCOMPARE(InflateBody(packed, 100000, out, &used, 150000), TZlib::ResultOutputLimit);
    }

    void ParallelReadIsTheSerialRead_data()
    {
        QTest::addColumn<QList<int>>("broken");
        QTest::addColumn<qint64>("maxTotal");
        QTest::newRow("whole") << QList<int>{} << MaxDocumentBodyBytes;
        QTest::newRow("second note broken") << QList<int>{1} << MaxDocumentBodyBytes;
        QTest::newRow("a middle note broken") << QList<int>{150} << MaxDocumentBodyBytes;
        QTest::newRow("two broken: the first counts") << QList<int>{230, 41} << MaxDocumentBodyBytes;
        QTest::newRow("the last broken") << QList<int>{299} << MaxDocumentBodyBytes;
        QTest::newRow("the total is reached exactly") << QList<int>{} << qint64(300) * 4097;
    }
    // The same notes, bodies, IDs and body total, failing at the same note, on one thread or many.
    void ParallelReadIsTheSerialRead()
    {
        QFETCH(QList<int>, broken);
        QFETCH(qint64, maxTotal);
        const QByteArray bytes = Records(300, 4096, broken);
        const int live = CNote::LiveCount();
        ReadOutcome serial;
        OnOneThread([&] { serial = ReadRecords(bytes, maxTotal); });
        const ReadOutcome parallel = ReadRecords(bytes, maxTotal);
        QCOMPARE(CNote::LiveCount(), live);
        QCOMPARE(parallel.Ok, broken.isEmpty());
        QCOMPARE(parallel.Ok, serial.Ok);
        QCOMPARE(parallel.Tree, serial.Tree);
        QCOMPARE(parallel.LastNodeID, serial.LastNodeID);
        QCOMPARE(parallel.Total, serial.Total);
        if (!broken.isEmpty()) {
            const int first = *std::min_element(broken.begin(), broken.end());
            QCOMPARE(parallel.Tree.count(QLatin1Char('\n')) + (parallel.Tree.endsWith(QLatin1Char('\n')) ? 0 : 1), first);
        }
    }

    // A file cut short inside a record while earlier bodies are still being unpacked: the notes
    // before the cut keep their bodies, on any number of threads alike.
    void CutShortReadKeepsTheBodiesBefore()
    {
        const QByteArray whole = Records(300, 4096, {});
        const QByteArray bytes = whole.left(whole.size() * 3 / 5);
        const int live = CNote::LiveCount();
        ReadOutcome serial;
        OnOneThread([&] { serial = ReadRecords(bytes); });
        const ReadOutcome parallel = ReadRecords(bytes);
        QCOMPARE(CNote::LiveCount(), live);
        QVERIFY(!parallel.Ok);
        QCOMPARE(parallel.Tree, serial.Tree);
        QCOMPARE(parallel.Total, serial.Total);
        QVERIFY(parallel.Tree.count(QLatin1Char('\n')) > 150);
        QVERIFY(!parallel.Tree.contains(QStringLiteral("body=0:")));
    }

    // Past the total the read fails, without ever holding much more than the total.
    void ParallelReadStopsAtTheTotal()
    {
        RecordBuilder b;
        const QByteArray big = Pack(QByteArray(1 << 20, '0'));
        b.V2(1, "root", big, 63);
        for (int i = 0; i < 63; ++i)
            b.V2(i + 2, "zeros", big, 0);
        NoteTree t;
        Store s(t);
        s.Ctx.MaxTotalBodySize = qint64(10) << 20;
        QVERIFY(!s.Read(b.Bytes));
        QVERIFY(s.Ctx.TotalBodySize <= s.Ctx.MaxTotalBodySize);
        QVERIFY(t.Nodes.Count() <= 10);
        for (TTreeNode* n = t.Nodes.GetFirstNode(); n; n = n->GetNext())
            QCOMPARE(NoteOf(n)->Content.size(), 1 << 20);
    }

    // Packing on all cores writes the bytes one thread writes.
    void ParallelWriteIsTheSerialWrite()
    {
        NoteTree a, b;
        BuildTree(a, 300, 4096);
        BuildTree(b, 300, 4096);
        Store sa(a), sb(b);
        QByteArray serial;
        OnOneThread([&] { serial = sa.Write(a.Nodes.GetFirstNode()); });
        QCOMPARE(sb.Write(b.Nodes.GetFirstNode()), serial);
    }

    // After a read and a change or two, a save packs only the changed bodies, and its file is
    // the one a save that packs every body writes.
    void SaveAfterAChangeIsAFullSave()
    {
        NoteTree source;
        BuildTree(source, 300, 4096);
        const QByteArray first = Store(source).Write(source.Nodes.GetFirstNode());

        NoteTree opened;
        Store s(opened);
        QVERIFY(s.Read(first));
        TTreeNode* edited = opened.Find(QStringLiteral("n7"));
        TTreeNode* replaced = opened.Find(QStringLiteral("n250"));
        TTreeNode* inPlace = opened.Find(QStringLiteral("n120"));
        NoteOf(edited)->SetContent("{\\rtf1 edited}");
        NoteOf(replaced)->Content = "{\\rtf1 assigned without a word}";
        NoteOf(inPlace)->Content[5] = 'X';   // written in place: detaches from the kept copy
        std::vector<const char*> keptBefore;
        for (TTreeNode* n = opened.Nodes.GetFirstNode(); n; n = n->GetNext())
            keptBefore.push_back(NoteOf(n)->Kept.constData());
        const QByteArray second = s.Write(opened.Nodes.GetFirstNode());

        int repacked = 0, i = 0;
        for (TTreeNode* n = opened.Nodes.GetFirstNode(); n; n = n->GetNext(), ++i) {
            const bool changed = n == edited || n == replaced || n == inPlace;
            QCOMPARE(NoteOf(n)->Kept.constData() != keptBefore[size_t(i)], changed);
            repacked += changed;
        }
        QCOMPARE(repacked, 3);

        // The same notes with nothing kept.
        NoteTree fresh;
        Store f(fresh);
        QVERIFY(f.Read(second));
        for (TTreeNode* n = fresh.Nodes.GetFirstNode(); n; n = n->GetNext())
            NoteOf(n)->DropKept();
        QCOMPARE(f.Write(fresh.Nodes.GetFirstNode()), second);
        QCOMPARE(fresh.Describe(), opened.Describe());
        QCOMPARE(NoteOf(fresh.Find(QStringLiteral("n120")))->Content[5], 'X');
    }

    // A new way of storing (another generation, or another level) packs every body again; bytes
    // read from a file are written back as they were while the generation stands.
    void KeptBytesFollowTheWayOfStoring()
    {
        NoteTree source;
        BuildTree(source, 40, 2000);
        Store w(source);
        w.Ctx.CompressionEnabled = false;
        const QByteArray stored = w.Write(source.Nodes.GetFirstNode());

        NoteTree t;
        Store s(t);
        QVERIFY(s.Read(stored));
        QCOMPARE(s.Write(t.Nodes.GetFirstNode()), stored);   // compression on: the read bytes stay

        s.Ctx.StorageGeneration = 2;
        const QByteArray packed = s.Write(t.Nodes.GetFirstNode());
        QVERIFY(packed.size() < stored.size() * 3 / 4);
        s.Ctx.CompressionEnabled = false;                     // same generation, other level
        QCOMPARE(s.Write(t.Nodes.GetFirstNode()), stored);
        s.Ctx.CompressionEnabled = true;
        QCOMPARE(s.Write(t.Nodes.GetFirstNode()), packed);
    }
};

QTEST_GUILESS_MAIN(TestKeptBodies)
#include "test_keptbodies.moc"
