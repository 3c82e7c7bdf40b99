// Opening and saving a large document through the main window against bare zlib on the same
// bodies: a 10,000-note document with about 100 MB of RTF. Prints the open and save ratios and
// the peak memory after opening divided by the inflated body bytes.
//
//   bench_document_io [--keep PATH] [notes] [body KiB]
//
// --keep writes the generated document to PATH and leaves it there, for profiling the open
// alone (bench_document_io --open PATH).
// The open runs in a fresh child process (this program again, with --open FILE), so the peak
// memory it reports belongs to the open alone and not to the generated document.
#include "BenchHome.h"
#include "app/LastResort.h"
#include "app/TMainForm.h"
#include "document/CNote.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>
#include <zlib.h>

namespace {

double Seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

long PeakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A body as the old editor wrote them: a header, then paragraphs of words with some formatting.
QByteArray MakeBody(std::mt19937& rng, int bytes)
{
    static const char* words[] = {"note", "tree", "meeting", "Tuesday", "project", "budget", "draft", "review",
                                  "garden", "letter", "invoice", "travel", "recipe", "idea", "chapter", "summary",
                                  "the", "and", "of", "to", "in", "for", "with", "on", "at", "from", "by", "about"};
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                     "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs24 ";
    out.reserve(bytes + 64);
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1), style(0, 40), num(0, 99999);
    while (out.size() < bytes) {
        const int s = style(rng);
        if (s == 0)
            out += "\\b ";
        else if (s == 1)
            out += "\\b0 ";
        else if (s == 2)
            out += "\\cf1 ";
        else if (s == 3)
            out += "\\cf0 ";
        else if (s == 4)
            out += "\\par\r\n";
        else if (s == 5)
            out += QByteArray::number(num(rng)) + ' ';
        out += words[pick(rng)];
        out += ' ';
    }
    out += "\\par\r\n}\r\n";
    return out;
}

int OpenChild(const QString& path)
{
    TMainForm form(TStartup{});
    const long before = PeakKiB();
    QElapsedTimer t;
    t.start();
    const bool ok = form.LoadDocument(path);
    const double s = Seconds(t);
    std::printf("%d %.6f %ld %ld\n", ok ? 1 : 0, s, before, PeakKiB());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    TBenchHome home;
    TApplication app(argc, argv);
    ScriptedDialogsScope dialogs;   // a failure message must not block
    if (argc == 3 && QByteArray(argv[1]) == "--open")
        return OpenChild(QString::fromLocal8Bit(argv[2]));

    QStringList args = app.arguments().mid(1);
    QString keep;
    if (args.size() >= 2 && args[0] == QLatin1String("--keep")) {
        keep = args[1];
        args = args.mid(2);
    }
    const int notes = args.size() > 0 ? args[0].toInt() : 10000;
    const int bodyBytes = (args.size() > 1 ? args[1].toInt() : 10) * 1024;
    QTemporaryDir dir;
    const QString path = keep.isEmpty() ? dir.filePath(QStringLiteral("bench.mt2")) : keep;

    std::vector<QByteArray> bodies;
    std::vector<QByteArray> packed;
    qint64 inflated = 0;
    {
        TMainForm form(TStartup{});
        std::mt19937 rng(2000);
        TTreeNodes& nodes = *form.Tree->Items();
        TTreeNode* root = nodes.GetFirstNode();
        NoteOf(root)->Content = MakeBody(rng, bodyBytes);
        bodies.push_back(NoteOf(root)->Content);
        TTreeNode* parent = root;
        nodes.BeginUpdate();
        for (int i = 1; i < notes; ++i) {
            auto* note = new CNote;
            note->ID = ++form.Doc.LastNodeID;
            note->Content = MakeBody(rng, bodyBytes);
            bodies.push_back(note->Content);
            // One hundred notes per folder under the root, so the tree has depth and width.
            TTreeNode* n = nodes.AddChildObject(i % 100 == 1 ? root : parent, QStringLiteral("Note %1").arg(i), note);
            if (i % 100 == 1)
                parent = n;
        }
        nodes.EndUpdate();
        for (const QByteArray& b : bodies)
            inflated += b.size();

        // Bare level-9 deflate of the same bodies.
        QElapsedTimer t;
        t.start();
        packed.reserve(bodies.size());
        for (const QByteArray& b : bodies) {
            uLongf size = compressBound(uLong(b.size()));
            QByteArray out(qsizetype(size), Qt::Uninitialized);
            compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(b.constData()),
                      uLong(b.size()), 9);
            out.resize(qsizetype(size));
            packed.push_back(std::move(out));
        }
        const double deflateS = Seconds(t);

        form.Doc.Modified = true;
        t.restart();
        if (!form.SaveDocument(path)) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        const double saveS = Seconds(t);
        std::printf("notes %d, inflated bodies %.1f MB, file %.1f MB\n", notes, inflated / 1e6,
                    QFile(path).size() / 1e6);
        std::printf("save    %.3f s   bare deflate -9 %.3f s   ratio %.3f (goal <= 1.1)\n", saveS, deflateS,
                    saveS / deflateS);
    }

    // Bare inflate of the same bodies, each into a buffer of its own that is kept, as an open
    // keeps every body. It takes turns with the open below, best of five each, so a shared
    // machine's changing load falls alike on both.
    auto bareInflate = [&]() -> double {
        std::vector<QByteArray> kept;
        kept.reserve(packed.size());
        QElapsedTimer t;
        t.start();
        qint64 check = 0;
        for (std::size_t i = 0; i < packed.size(); ++i) {
            QByteArray out(bodies[i].size(), Qt::Uninitialized);
            uLongf size = uLongf(out.size());
            uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed[i].constData()),
                       uLong(packed[i].size()));
            check += qint64(size);
            kept.push_back(std::move(out));
        }
        const double s = Seconds(t);
        if (check != inflated)
            std::fprintf(stderr, "inflate check failed\n");
        return s;
    };

    double inflateS = 1e9;
    QList<QByteArray> best;
    for (int round = 0; round < 5; ++round) {
        inflateS = std::min(inflateS, bareInflate());
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "open failed: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        const QList<QByteArray> got = child.readAllStandardOutput().trimmed().split(' ');
        if (best.isEmpty() || got.value(1).toDouble() < best.value(1).toDouble())
            best = got;
    }
    const QList<QByteArray>& f = best;
    const double openS = f.value(1).toDouble();
    const long beforeKiB = f.value(2).toLong(), peakKiB = f.value(3).toLong();
    std::printf("open    %.3f s   bare inflate    %.3f s   ratio %.3f (goal <= 1.2)\n", openS, inflateS, openS / inflateS);
    std::printf("memory  peak %.1f MB (%.1f MB before opening) / inflated %.1f MB = %.3f (goal <= 1.5)\n",
                peakKiB * 1024 / 1e6, beforeKiB * 1024 / 1e6, inflated / 1e6, double(peakKiB) * 1024 / double(inflated));
    return 0;
}
