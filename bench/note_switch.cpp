// Timing of a switch between two notes of 2 MB of RTF on a shown main window: storing the note
// left, loading the one selected and the editor's first paint after it, against building the same
// document with QTextCursor inserts and painting it in a bare QTextEdit of the same size.
// Goal: at most 1.5 times the bare build. Both sides run in every round, back to back; medians
// of five rounds.
#include "BenchHome.h"
#include "app/TMainForm.h"
#include "document/CNote.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int Rounds = 5;
constexpr int BodyBytes = 2 << 20;

// Paragraphs of words with bold, italic and coloured runs, inserted as a user's program would.
void Build(QTextDocument* doc, int seed, int textChars)
{
    static const QStringList words = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing",
                                      "elit", "sed", "do", "eiusmod", "tempor", "incididunt", "labore"};
    QTextCursor c(doc);
    QTextCharFormat plain, bold, italic, red;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    red.setForeground(QColor(200, 0, 0));
    const QTextCharFormat* formats[] = {&plain, &plain, &bold, &plain, &italic, &red};
    unsigned n = unsigned(seed + 1) * 2654435761u;
    int written = 0;
    for (int i = 0; written < textChars; ++i) {
        n = n * 1103515245u + 12345u;
        const QString& w = words[int((n >> 16) % unsigned(words.size()))];
        c.insertText(w + QLatin1Char(' '), *formats[(n >> 8) % 6]);
        written += int(w.size()) + 1;
        if (i % 40 == 39)
            c.insertBlock();
    }
}

// The number of text characters whose RTF is about BodyBytes.
int TextCharsFor(int seed)
{
    QTextDocument probe;
    Build(&probe, seed, 100000);
    const double perChar = double(rtf::WriteRtf(&probe).size()) / 100000.0;
    return int(BodyBytes / perChar);
}

// Runs fn, then delivers events until the widget has painted; nanoseconds.
class TPaintWatch : public QObject {
public:
    bool Painted = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            Painted = true;
        return QObject::eventFilter(o, e);
    }
};

double TimeToPaint(QWidget* viewport, const std::function<void()>& fn)
{
    TPaintWatch watch;
    viewport->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    fn();
    QApplication::processEvents();
    if (!watch.Painted)
        viewport->repaint();
    const double ns = double(t.nsecsElapsed());
    viewport->removeEventFilter(&watch);
    return ns;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    TBenchHome home;
    QApplication app(argc, argv);
    ScriptedDialogsScope dialogs;

    std::vector<QByteArray> bodies;
    int chars[2];
    for (int seed : {1, 2}) {
        chars[seed - 1] = TextCharsFor(seed);
        QTextDocument doc;
        Build(&doc, seed, chars[seed - 1]);
        bodies.push_back(rtf::WriteRtf(&doc));
    }

    TMainForm form{TStartup{}};
    form.NewClick();   // a fresh home opens the guide: the two notes start from File > New
    form.resize(1000, 800);
    form.show();
    TTreeNode* root = form.Nodes().GetFirstNode();
    TTreeNode* notes[2] = {root, nullptr};
    NoteOf(root)->Content = bodies[0];
    {
        auto* note = new CNote;
        note->ID = ++form.Doc.LastNodeID;
        note->Content = bodies[1];
        notes[1] = form.Nodes().AddChildObject(root, QStringLiteral("Second"), note);
    }
    form.TreeChange(root);
    QApplication::processEvents();

    QTextEdit bare;
    bare.resize(form.Note->size());
    bare.show();
    bare.setDocument(new QTextDocument(&bare));
    QApplication::processEvents();

    std::vector<double> switched, built;
    for (int r = 0; r < Rounds; ++r) {
        const int to = (r + 1) % 2;
        switched.push_back(TimeToPaint(form.Note->viewport(), [&] { form.Nodes().SetSelected(notes[to]); }));
        if (form.Note->TextLength() < BodyBytes / 4)
            std::printf("the note did not load!\n");
        QApplication::processEvents();

        built.push_back(TimeToPaint(bare.viewport(), [&] {
            QTextDocument* old = bare.document();
            auto* doc = new QTextDocument(&bare);
            Build(doc, to + 1, chars[to]);
            bare.setDocument(doc);
            delete old;
        }));
        QApplication::processEvents();
    }
    std::printf("switch between two notes of %.1f MB of RTF: store + load + first paint %.0f ms; "
                "QTextCursor build + first paint %.0f ms\n",
                double(bodies[0].size()) / 1e6, Median(switched) / 1e6, Median(built) / 1e6);
    const double ratio = Median(switched) / Median(built);
    std::printf("switch ratio %.2f (goal <= 1.5)%s\n", ratio, ratio <= 1.5 ? "" : " MISSED");
    return 0;
}
