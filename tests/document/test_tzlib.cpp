/*
 * Streams are built by Pack and read back by Unpack, and the tests compare result codes, messages,
 * pump counts and the bytes that arrive, for good, damaged, oversized and interrupted streams.
 * main runs the suite with two test objects; before each test function or data row, init copies
 * the object's flag into gFromMemory, and Unpack uses it to pick the device or the byte array
 * overload of Decompress. Callbacks hang on the TZlib object and fire for every later call on it,
 * so the tests set and clear them between calls.
 */
#include "document/TZlib.h"

#include "TestDevices.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Returns whatever reached the destination, also when Compress fails or is aborted;
// AbortFromProgress measures that partial output. A caller that passes no result pointer gets no
// sign of a failure. The level goes through unchecked, so a test can hand over an invalid one.
QByteArray Pack(TZlib& z, const QByteArray& data, int level, int* result = nullptr)
{
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QByteArray out;
    QBuffer dst(&out);
    dst.open(QIODevice::WriteOnly);
    const int r = z.Compress(in, dst, level);
    if (result)
        *result = r;
    return out;
}

// Every test that unpacks runs twice: through devices, and from memory into a byte array.
bool gFromMemory = false;

// The output chunk of the path under test: the destination grows by at most this much per write.
int OutputChunk() { return gFromMemory ? TZlib::MemoryChunkSize : TZlib::BufferSize; }

// On an error, out keeps the part already written, which the limit, abort and exception tests
// inspect.
int Unpack(TZlib& z, const QByteArray& packed, QByteArray& out)
{
    if (gFromMemory) {
        out = "stale bytes of an earlier body";  // a reused destination keeps nothing of them
        return z.Decompress(packed.constData(), packed.size(), out);
    }
    QBuffer in;
    in.setData(packed);
    in.open(QIODevice::ReadOnly);
    // A QBuffer opened with WriteOnly alone does not truncate, so a longer earlier body would stay
    // behind the new bytes.
    out.clear();
    QBuffer dst(&out);
    dst.open(QIODevice::WriteOnly);
    return z.Decompress(in, dst);
}

// The seed is fixed, so a size gives the same bytes on every run. Random bytes hardly compress,
// which keeps the packed stream about as long as the data and makes it span several chunks.
QByteArray Noise(int size)
{
    QByteArray b(size, '\0');
    QRandomGenerator gen(42);
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

// The last repetition is cut so that the size is exact, as the rows around 4096 need. The text
// begins with '{', by which RoundTrip recognises compressible data.
QByteArray Text(int size)
{
    QByteArray b;
    while (b.size() < size)
        b += "{\\rtf1\\ansi Some note text, repeated. }";
    return b.left(size);
}

} // namespace

class TestTZlib : public QObject {
    Q_OBJECT
public:
    explicit TestTZlib(bool fromMemory) : FFromMemory(fromMemory) {}

private:
    bool FFromMemory;

private slots:
    // Qt Test calls this before every test function and every data row. The flag has to be global
    // because Unpack and OutputChunk are free functions that cannot see the test object.
    void init() { gFromMemory = FFromMemory; }

    // Even no input yields a complete stream, 8 bytes at level 9 and 11 at level 0, and the bytes
    // must match exactly.
    void EmptyInputGivesFixedStream_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("level 9") << 9 << QByteArray::fromHex("78da030000000001");
        QTest::newRow("level 0") << 0 << QByteArray::fromHex("7801010000ffff00000001");
    }
    void EmptyInputGivesFixedStream()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, expected);
        TZlib z;
        QStringList messages;
        z.OnMessage = [&](TZlib&, const QString& text, int code) { messages << QStringLiteral("%1 %2").arg(text).arg(code); };
        // No result the tests expect is -100, so a 0 below can come only from Compress.
        int r = -100;
        QCOMPARE(Pack(z, {}, level, &r), expected);
        QCOMPARE(r, 0);
        // Checked before Unpack, because the callback is still attached and a second call would
        // add its own message.
        QCOMPARE(messages, QStringList{QStringLiteral("Success 0")});
        QByteArray back("x");
        QCOMPARE(Unpack(z, expected, back), 0);
        QVERIFY(back.isEmpty());
    }

    void RoundTrip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("level");
        for (int level : {0, 9}) {
            const QByteArray l = QByteArray::number(level);
            QTest::newRow("one byte " + l) << QByteArray("x") << level;
            QTest::newRow("chunk-1 " + l) << Text(4095) << level;
            QTest::newRow("chunk " + l) << Text(4096) << level;
            QTest::newRow("chunk+1 " + l) << Text(4097) << level;
            QTest::newRow("noise 100k " + l) << Noise(100000) << level;
            QTest::newRow("text 1M " + l) << Text(1 << 20) << level;
        }
    }
    void RoundTrip()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, level);
        TZlib z;
        int r = -100;
        const QByteArray packed = Pack(z, data, level, &r);
        QCOMPARE(r, 0);
        // Level 0 only stores, so the framing makes the stream longer than the data. At level 9
        // repeated text must shrink below a tenth: 4095 bytes to under 409. The size test leaves
        // out the one-byte row, where framing outweighs any gain.
        if (level == 0)
            QVERIFY(packed.size() > data.size());
        else if (data.size() > 1000 && data.at(0) == '{')
            QVERIFY(packed.size() < data.size() / 10);
        QByteArray back;
        QCOMPARE(Unpack(z, packed, back), 0);
        QCOMPARE(back, data);
    }

    // The reader relies on this: whatever follows the stream is still there to read.
    void DecompressStopsAtStreamEnd_data()
    {
        QTest::addColumn<bool>("sequential");
        QTest::addColumn<int>("size");
        QTest::newRow("buffer small") << false << 10;
        QTest::newRow("buffer large") << false << 50000;
        QTest::newRow("pipe small") << true << 10;
        QTest::newRow("pipe large") << true << 50000;
    }
    // Uses the device overload in both runs. A sequential QIODevice cannot seek back, so the pipe
    // rows show that the tail survives even where surplus input cannot be returned by moving the
    // position.
    void DecompressStopsAtStreamEnd()
    {
        QFETCH(bool, sequential);
        QFETCH(int, size);
        TZlib z;
        const QByteArray data = Noise(size);
        const QByteArray packed = Pack(z, data, 9);
        const QByteArray tail("tail bytes after the stream");
        QByteArray joined = packed + tail;
        QBuffer buffer;
        buffer.setData(joined);
        buffer.open(QIODevice::ReadOnly);
        testsupport::SequentialDevice pipe(joined);
        QIODevice& source = sequential ? static_cast<QIODevice&>(pipe) : buffer;
        QByteArray out;
        QBuffer dst(&out);
        dst.open(QIODevice::WriteOnly);
        QCOMPARE(z.Decompress(source, dst), 0);
        QCOMPARE(out, data);
        QCOMPARE(source.readAll(), tail);
    }

    void ArrayDecompressStopsAtStreamEnd_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("small") << 10;
        QTest::newRow("several chunks") << 50000;
    }
    // The destination starts longer than either result, so the comparison also shows that the old
    // content is dropped. The pump must run more often than the data holds whole device buffers.
    void ArrayDecompressStopsAtStreamEnd()
    {
        QFETCH(int, size);
        TZlib z;
        const QByteArray data = Noise(size);
        const QByteArray joined = Pack(z, data, 9) + QByteArray("tail bytes after the stream");
        QByteArray out(100000, 'x');
        int pumps = 0;
        z.OnPump = [&] { ++pumps; };
        QCOMPARE(z.Decompress(joined.constData(), joined.size(), out), 0);
        QCOMPARE(out, data);
        QVERIFY(pumps > size / TZlib::BufferSize);
    }

    // Code -5 is zlib's buffer error, expected when the input ends too early; -3 is its data
    // error, expected when the bytes are wrong.
    void BadStreams_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("expected");
        TZlib z;
        const QByteArray good = Pack(z, Text(20000), 9);
        QByteArray badHeader = good;
        // The two header bytes, read as one number, must be a multiple of 31, so flipping one bit
        // of the second breaks the check.
        badHeader[1] = char(badHeader[1] ^ 0x01);
        QByteArray badChecksum = good;
        // The stream ends with its checksum, so this damage shows only after all the data has been
        // unpacked.
        badChecksum[good.size() - 1] = char(badChecksum[good.size() - 1] ^ 0x55);
        QTest::newRow("empty source") << QByteArray() << -5;
        QTest::newRow("cut short") << good.left(good.size() / 2) << -5;
        QTest::newRow("cut before checksum") << good.left(good.size() - 2) << -5;
        QTest::newRow("bad header") << badHeader << -3;
        QTest::newRow("bad checksum") << badChecksum << -3;
        QTest::newRow("not zlib") << QByteArray("plain text, not a stream") << -3;
    }
    void BadStreams()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, expected);
        TZlib z;
        QString message;
        z.OnMessage = [&](TZlib&, const QString& text, int) { message = text; };
        QByteArray out;
        QCOMPARE(Unpack(z, input, out), expected);
        // Both codes share one text. It is compared before the next calls, which overwrite it.
        QCOMPARE(message, QStringLiteral("Zlib Error"));
        // The object is usable again afterwards.
        QCOMPARE(Unpack(z, Pack(z, "abc", 9), out), 0);
        QCOMPARE(out, QByteArray("abc"));
    }

    // The stream is packed before the limit is set. Unpacking may pass the limit by at most one
    // chunk, and a limit equal to the full size, 1048576, still succeeds, so the bound is
    // inclusive.
    void OutputLimit()
    {
        TZlib z;
        const QByteArray packed = Pack(z, QByteArray(1 << 20, 'a'), 9);
        z.MaxOutput = 100000;
        QByteArray out;
        QCOMPARE(Unpack(z, packed, out), TZlib::ResultOutputLimit);
        QVERIFY(out.size() <= 100000 + OutputChunk());
        z.MaxOutput = 1 << 20;
        QCOMPARE(Unpack(z, packed, out), 0);
        QCOMPARE(out.size(), 1 << 20);
    }

    void AbortFromProgress_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::newRow("compress") << true;
        QTest::newRow("decompress") << false;
    }
    // The stream to unpack is made before the callback is attached, or that call would be aborted
    // too. Stopping on the third pass leaves some output, but no more than four buffers of it.
    void AbortFromProgress()
    {
        QFETCH(bool, compress);
        TZlib z;
        const QByteArray data = Noise(200000);
        const QByteArray packed = Pack(z, data, 0);
        int passes = 0;
        QStringList messages;
        z.OnProgress = [&](TZlib& sender, int) {
            if (++passes == 3)
                sender.SetAbort(true);
        };
        z.OnMessage = [&](TZlib&, const QString& text, int code) { messages << QStringLiteral("%1 %2").arg(text).arg(code); };
        QByteArray out;
        int r = 0;
        if (compress)
            out = Pack(z, data, 0, &r);
        else
            r = Unpack(z, packed, out);
        QCOMPARE(r, TZlib::ResultAborted);
        QCOMPARE(z.LastResult(), TZlib::ResultAborted);
        QCOMPARE(messages, QStringList{QStringLiteral("User Abort -7")});
        QVERIFY(out.size() > 0);
        QVERIFY(out.size() <= 4 * TZlib::BufferSize);
        // The next call starts afresh.
        z.OnProgress = nullptr;
        QCOMPARE(Unpack(z, packed, out), 0);
        QCOMPARE(out, data);
    }

    // The pump runs between chunks; a call started from inside it is refused, and the
    // running one still finishes correctly.
    void PumpAndNoReentry()
    {
        TZlib z;
        const QByteArray data = Text(50000);
        int pumps = 0;
        // Starts at a value that is neither success nor ResultBusy, so a nested call that never
        // happened fails the test.
        int nested = 1;
        z.OnPump = [&] {
            ++pumps;
            QVERIFY(z.Pumping());
            // The second pump falls inside the outer call. The nested input is a valid empty
            // stream, so only the running call can be the cause of a refusal.
            if (pumps == 2) {
                QByteArray dummy;
                nested = Unpack(z, QByteArray::fromHex("78da030000000001"), dummy);
            }
        };
        int r = -100;
        const QByteArray packed = Pack(z, data, 9, &r);
        QCOMPARE(r, 0);
        QCOMPARE(nested, TZlib::ResultBusy);
        QVERIFY(pumps > 50000 / TZlib::BufferSize);
        z.OnPump = nullptr;
        QByteArray back;
        QCOMPARE(Unpack(z, packed, back), 0);
        QCOMPARE(back, data);
    }

    // The running state must be cleared while the exception unwinds, or the next call would be
    // refused as busy.
    void PumpExceptionLeavesObjectUsable()
    {
        TZlib z;
        z.OnPump = [] { throw std::runtime_error("from an event handler"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Pack(z, "abc", 9));
        QVERIFY(!z.Running());
        z.OnPump = nullptr;
        // Eight chunks are enough for the sixth pump to come before the end in either run.
        const QByteArray text = Text(8 * OutputChunk());
        const QByteArray packed = Pack(z, text, 9);
        int pumps = 0;
        z.OnPump = [&] {
            if (++pumps == 6)
                throw std::runtime_error("from an event handler");
        };
        QByteArray out;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Unpack(z, packed, out));
        QVERIFY(!z.Running());
        // Only whole chunks written before the throw are there.
        QVERIFY(out.size() <= 3 * OutputChunk());
        // Whatever was written must be an exact prefix; in the memory run this also shows that the
        // stale bytes are gone.
        QCOMPARE(out, text.left(out.size()));
        z.OnPump = nullptr;
        QCOMPARE(Unpack(z, Pack(z, "abc", 9), out), 0);
        QCOMPARE(out, QByteArray("abc"));
    }

    // Level 0 writes more than the 100000 input bytes, so the limit of 5000 is reached long before
    // the end.
    void DestinationFailure()
    {
        TZlib z;
        QByteArray sink;
        QBuffer inner(&sink);
        inner.open(QIODevice::WriteOnly);
        testsupport::FailAfterDevice dst(inner, 5000);
        QBuffer in;
        in.setData(Noise(100000));
        in.open(QIODevice::ReadOnly);
        QCOMPARE(z.Compress(in, dst, 0), TZlib::ResultIoError);
        QVERIFY(!z.Running());
    }

    // zlib accepts levels from -1 to 9.
    void BadLevelFailsAtInit()
    {
        TZlib z;
        int r = 0;
        Pack(z, "abc", 42, &r);
        QCOMPARE(r, -2);  // zlib's stream error
    }
};

// The failure counts are added, so a clean second run cannot hide failures in the first.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestTZlib devices(false), memory(true);
    const int failedDevices = QTest::qExec(&devices, argc, argv);
    const int failedMemory = QTest::qExec(&memory, argc, argv);
    return failedDevices + failedMemory;
}
#include "test_tzlib.moc"
