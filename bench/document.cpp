// Opening and saving a large document against bare zlib on the same bodies: 10,000 notes with
// 100 MB of RTF. Prints open/inflate and save/deflate ratios and the peak memory after opening
// divided by the inflated body bytes (the open runs in a child process so the generation does
// not count).
#include "document/CNote.h"
#include "document/DocumentHolder.h"
#include "document/SafeSave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdio>

namespace {

// The program plays three roles, picked by its first argument. The main role builds a tree of
// notes, saves it, deflates the same bodies with bare zlib and writes them to a side file. It then
// starts copies of itself, --bare on the side file and --open on the saved document. Parent and
// children share no memory: a child prints one line of blank-separated fields, and the parent
// relies on their number and order.
constexpr int kNotes = 10000;
// Body returns exactly this many bytes and BareInflateChild sizes its buffers by it, so a longer
// body would not fit there.
constexpr int kBodySize = 10000;  // 10,000 × 10 kB = 100 MB

// Appends words until at least 9,999 bytes are there, cuts back to 9,999 and closes the outer
// group with the last byte: 10,003 bytes become 9,999, then 10,000.
QByteArray Body(QRandomGenerator& gen)
{
    static const char* words[] = {"note", "tree", "branch", "\\b bold\\b0", "text", "mirtanel", "\\par ",
                                  "document", "compress", "{\\i italic}", "keep", "file", "window", "zlib"};
    QByteArray b = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    while (b.size() < kBodySize - 1) {
        b += words[gen.bounded(int(sizeof words / sizeof *words))];
        b += ' ';
        if (gen.bounded(8) == 0)
            b += QByteArray::number(gen.generate());
    }
    b.truncate(kBodySize - 1);
    b += '}';
    return b;
}

// Reads the high-water mark of resident memory, which does not fall when memory is freed. A line
// such as "VmHWM:  204800 kB" gives 204800; the result is -1 where the file or the line is absent.
qint64 PeakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

int OpenChild(const QString& path)
{
    TDocumentHolder doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QElapsedTimer t;
    t.start();
    const TReadResult r = ReadDocument(file, doc.Context);
    // The clock is read before the walk below, so counting the body bytes adds nothing to the open
    // time.
    const qint64 ms = t.elapsed();
    qint64 bytes = 0;
    for (TTreeNode* n = doc.Nodes.GetFirstNode(); n; n = n->GetNext())
        bytes += NoteOf(n)->Content.size();
    std::printf("%lld %lld %lld %d\n", (long long)ms, (long long)PeakKiB(), (long long)bytes, int(r));
    return r == TReadResult::Ok ? 0 : 1;
}

// The bare inflate in a fresh process too, so both sides pay for fresh memory alike: the
// packed bodies come from a file, are read whole first, and inflate into kept buffers.
int BareInflateChild(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray all = file.readAll();
    std::vector<QByteArray> kept;
    kept.reserve(kNotes);
    QElapsedTimer t;
    t.start();
    // A record is a four-byte length in the machine's own byte order, then that many packed bytes.
    // The loop ends when fewer than four bytes are left, so an empty file gives no rounds.
    for (qsizetype at = 0; at + 4 <= all.size();) {
        std::int32_t size = 0;
        memcpy(&size, all.constData() + at, 4);
        at += 4;
        QByteArray body(kBodySize, Qt::Uninitialized);
        uLongf out = kBodySize;
        uncompress(reinterpret_cast<Bytef*>(body.data()), &out, reinterpret_cast<const Bytef*>(all.constData() + at),
                   uLong(size));
        at += size;
        kept.push_back(std::move(body));
    }
    std::printf("%lld\n", (long long)t.elapsed());
    return 0;
}

// Waits without a time limit. Output "812 204800 100000000 0" becomes four fields, but empty
// output still gives one empty field, so callers check the exit code as well as the count.
qint64 RunChild(const QStringList& args, QList<QByteArray>& fields)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    fields = child.readAllStandardOutput().trimmed().split(' ');
    return child.exitCode();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--open")
        return OpenChild(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--bare")
        return BareInflateChild(QString::fromLocal8Bit(argv[2]));

    // --file PATH keeps the generated document there (for profiling the open alone).
    QTemporaryDir dir;
    const QString path = (argc == 3 && QByteArray(argv[1]) == "--file") ? QString::fromLocal8Bit(argv[2])
                                                                       : dir.filePath(QStringLiteral("bench.mt2"));
    std::vector<QByteArray> packed;
    qint64 inflatedBytes = 0;
    double saveRatio = 0;
    qint64 saveMs = 0, deflateMs = 0, inflateMs = 0;
    {
        // This scope frees the whole tree before the children start, and the fixed seed below
        // gives the same bodies on each run.
        TDocumentHolder doc;
        QRandomGenerator gen(7);
        TTreeNode* root = nullptr;
        TTreeNode* parent = nullptr;
        for (int i = 0; i < kNotes; ++i) {
            auto* note = new CNote;
            note->ID = i + 1;
            note->Content = Body(gen);
            inflatedBytes += note->Content.size();
            const QString title = QStringLiteral("Note %1").arg(i);
            if (!root) {
                root = parent = doc.Nodes.AddObject(nullptr, title, note);
            } else {
                // By title number, note 1 hangs under note 0, notes 2 to 101 under note 1, and
                // notes 102 to 201 under note 101, so each hundred goes one level deeper.
                TTreeNode* n = doc.Nodes.AddChildObject(parent, title, note);
                if (i % 100 == 1)
                    parent = n;  // a few levels, a hundred notes each
            }
        }
        QElapsedTimer t;
        t.start();
        if (!SafeSaveFile(path, [&](QIODevice& d) { return WriteDocument(d, doc.Context); })) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        saveMs = t.elapsed();

        t.restart();
        for (TTreeNode* n = doc.Nodes.GetFirstNode(); n; n = n->GetNext()) {
            const QByteArray& body = NoteOf(n)->Content;
            // compressBound gives the worst-case size, so compress2 has room even for a body that
            // does not shrink; size then holds the real length.
            QByteArray out(int(compressBound(uLong(body.size()))), '\0');
            uLongf size = uLongf(out.size());
            compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(body.constData()),
                      uLong(body.size()), 9);
            out.resize(qsizetype(size));
            packed.push_back(out);
        }
        deflateMs = t.elapsed();
    }
    const QString packs = dir.filePath(QStringLiteral("bodies.z"));
    {
        // Leaving this scope closes the file and flushes it before the child reads it.
        QFile f(packs);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (const QByteArray& p : packed) {
            const std::int32_t size = std::int32_t(p.size());
            f.write(reinterpret_cast<const char*>(&size), 4);
            f.write(p);
        }
    }
    packed.clear();
    QList<QByteArray> bare;
    if (RunChild({QStringLiteral("--bare"), packs}, bare) != 0 || bare.size() != 1) {
        std::fprintf(stderr, "bare inflate failed\n");
        return 1;
    }
    inflateMs = bare[0].toLongLong();
    // A time under one millisecond reads as 0, so the divisor is held at 1 or more.
    saveRatio = double(saveMs) / double(std::max<qint64>(1, deflateMs));

    QList<QByteArray> f;
    if (RunChild({QStringLiteral("--open"), path}, f) != 0 || f.size() != 4) {
        std::fprintf(stderr, "open failed\n");
        return 1;
    }
    const qint64 openMs = f[0].toLongLong(), peakKiB = f[1].toLongLong(), loaded = f[2].toLongLong();
    std::printf("notes %d, inflated bodies %.1f MB, file %.1f MB\n", kNotes, inflatedBytes / 1e6,
                QFileInfo(path).size() / 1e6);
    std::printf("save %lld ms, bare deflate-9 %lld ms: ratio %.2f (goal <= 1.1)\n", (long long)saveMs,
                (long long)deflateMs, saveRatio);
    std::printf("open %lld ms, bare inflate %lld ms: ratio %.2f (goal <= 1.2)\n", (long long)openMs,
                (long long)inflateMs, double(openMs) / double(std::max<qint64>(1, inflateMs)));
    // The ratio sets bytes against bytes: a peak of 146,484 KiB is 149,999,616 bytes, which over
    // 100,000,000 body bytes prints as 1.50.
    std::printf("peak memory after open %.1f MB / inflated %.1f MB: ratio %.2f (goal <= 1.5)\n", peakKiB / 1024.0,
                loaded / 1e6, peakKiB * 1024.0 / double(std::max<qint64>(1, loaded)));
    return 0;
}
