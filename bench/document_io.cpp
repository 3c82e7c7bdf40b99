// Opening and saving a large document through the main window, against bare zlib and a bare
// safe save of the same bytes: a 10,000-note document with about 100 MB of RTF in three levels.
//
//   bench_document_io [--keep PATH] [notes] [body KiB]
//
// Every figure is the median of five runs, each run timing both of its sides back to back:
//   open ratio             open ÷ bare single-thread inflate of the same bodies
//   save-one-change ratio  save after one body changed ÷ a safe save of a buffer of the file's size
//   save-all ratio         save that packs every body (compression toggled twice) ÷ bare deflate -9
//   memory ratio           peak RSS after opening minus the RSS of the empty start ÷ inflated bytes
// The open runs in a fresh child process (this program again, with --open FILE), so the memory it
// reports belongs to the open alone. --keep leaves the generated document at PATH.
#include "BenchHome.h"
#include "app/LastResort.h"
#include "app/TMainForm.h"
#include "document/CNote.h"
#include "document/SafeSave.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QAction>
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

long StatusKiB(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Figure(const char* name, const std::vector<double>& ratios, double goal)
{
    const double m = Median(ratios);
    std::printf("%s ratio %.3f (goal <= %g) %s\n", name, m, goal, m <= goal ? "met" : "NOT MET");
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
    form.NewClick();   // a fresh home opens the guide: the empty start is File > New
    const long emptyKiB = StatusKiB("VmRSS:");
    QElapsedTimer t;
    t.start();
    const bool ok = form.LoadDocument(path);
    const double s = Seconds(t);
    std::printf("%d %.6f %ld %ld\n", ok ? 1 : 0, s, emptyKiB, StatusKiB("VmHWM:"));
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
    constexpr int kRuns = 5;

    std::vector<QByteArray> bodies;
    std::vector<QByteArray> packed;
    qint64 inflated = 0;
    std::vector<double> saveAll, saveOne;
    {
        TMainForm form(TStartup{});
        form.NewClick();   // a fresh home opens the guide: the notes here start from File > New
        std::mt19937 rng(2000);
        TTreeNodes& nodes = *form.Tree->Items();
        TTreeNode* root = nodes.GetFirstNode();
        NoteOf(root)->Content = MakeBody(rng, bodyBytes);
        bodies.push_back(NoteOf(root)->Content);
        std::vector<CNote*> all{NoteOf(root)};
        TTreeNode* parent = root;
        nodes.BeginUpdate();
        for (int i = 1; i < notes; ++i) {
            auto* note = new CNote;
            note->ID = ++form.Doc.LastNodeID;
            note->Content = MakeBody(rng, bodyBytes);
            bodies.push_back(note->Content);
            all.push_back(note);
            // One hundred notes per folder under the root, so the tree has depth and width.
            TTreeNode* n = nodes.AddChildObject(i % 100 == 1 ? root : parent, QStringLiteral("Note %1").arg(i), note);
            if (i % 100 == 1)
                parent = n;
        }
        nodes.EndUpdate();
        for (const QByteArray& b : bodies)
            inflated += b.size();
        QAction* compression = form.findChild<QAction*>(QStringLiteral("EnableDataCompression"));
        if (!compression) {
            std::fprintf(stderr, "no compression command\n");
            return 1;
        }

        auto bareDeflate = [&]() -> double {
            std::vector<QByteArray> out;
            out.reserve(bodies.size());
            QElapsedTimer t;
            t.start();
            for (const QByteArray& b : bodies) {
                uLongf size = compressBound(uLong(b.size()));
                QByteArray o(qsizetype(size), Qt::Uninitialized);
                compress2(reinterpret_cast<Bytef*>(o.data()), &size, reinterpret_cast<const Bytef*>(b.constData()),
                          uLong(b.size()), 9);
                o.resize(qsizetype(size));
                out.push_back(std::move(o));
            }
            const double s = Seconds(t);
            if (packed.empty())
                packed = std::move(out);
            return s;
        };
        auto save = [&]() -> double {
            form.Doc.Modified = true;
            QElapsedTimer t;
            t.start();
            if (!form.SaveDocument(path)) {
                std::fprintf(stderr, "save failed\n");
                std::exit(1);
            }
            return Seconds(t);
        };
        for (int run = 0; run < kRuns; ++run) {
            const double bare = bareDeflate();
            compression->trigger();
            compression->trigger();
            saveAll.push_back(save() / bare);
        }
        const qint64 fileSize = QFile(path).size();
        const QByteArray sameSize(fileSize, 'm');
        const QString barePath = dir.filePath(QStringLiteral("bare.mt2"));
        std::uniform_int_distribution<int> pick(0, notes - 1);
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            if (!SafeSave(barePath, [&](QIODevice& d) { return d.write(sameSize) == sameSize.size(); }).Saved()) {
                std::fprintf(stderr, "bare save failed\n");
                return 1;
            }
            const double bare = Seconds(t);
            // One body changed, as the editor stores it when the selection leaves the note.
            CNote* changed = all[size_t(pick(rng))];
            changed->SetContent(changed->Content + "changed ");
            saveOne.push_back(save() / bare);
        }
        std::printf("notes %d, inflated bodies %.1f MB, file %.1f MB\n", notes, inflated / 1e6, fileSize / 1e6);
    }

    // Bare inflate of the same bodies, each into a buffer of its own that is kept, as an open
    // keeps every body; it takes turns with the open, so a changing load falls alike on both.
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

    std::vector<double> open, memory;
    for (int run = 0; run < kRuns; ++run) {
        const double bare = bareInflate();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "open failed: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        open.push_back(f.value(1).toDouble() / bare);
        memory.push_back(double(f.value(3).toLong() - f.value(2).toLong()) * 1024 / double(inflated));
    }
    Figure("open", open, 0.4);
    Figure("save-one-change", saveOne, 1.5);
    Figure("save-all", saveAll, 0.3);
    Figure("memory", memory, 1.3);
    return 0;
}
