// Timing of the search across notes on a shown main window.
// (a) Find Next walking 10,000 notes that hold 100 MB of RTF without a hit (medians of five):
//     - with the bodies' text views not built yet, against reading the same bodies with the RTF
//       reader into a document on one thread; goals: at most 1.2 times, and at most 0.3 times;
//     - with the text views built, against a bare case-folded QString::indexOf over the same
//       plain texts; goal: at most 3 times.
// (b) Replace All of a word that occurs once in every note of a 1,000-note document, against
//     reading those bodies; goal: at most 2 times the reading.
#include "BenchHome.h"
#include "app/TMainForm.h"
#include "document/CNote.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/FindDialogs.h"
#include "platform/ui/ScriptedDialogs.h"
#include "app/search/SearchState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Rounds = 5;   // the sides timed in the same round

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A body of about `bytes` of RTF: paragraphs of words with bold, italic and coloured runs, and
// `word` once in the middle when it is not empty.
QByteArray Body(int seed, int bytes, const QString& word)
{
    static const QStringList words = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing",
                                      "elit", "sed", "do", "eiusmod", "tempor", "incididunt", "labore"};
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain, bold, italic, red;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    red.setForeground(QColor(200, 0, 0));
    const QTextCharFormat* formats[] = {&plain, &plain, &bold, &plain, &italic, &red};
    unsigned n = unsigned(seed) * 2654435761u;
    int written = 0;
    bool placed = word.isEmpty();
    for (int i = 0; written < bytes / 2; ++i) {
        n = n * 1103515245u + 12345u;
        const QString w = words[int((n >> 16) % unsigned(words.size()))];
        c.insertText(w + QLatin1Char(' '), *formats[(n >> 8) % 6]);
        written += int(w.size()) + 1;
        if (!placed && written > bytes / 4) {
            c.insertText(word + QLatin1Char(' '), plain);
            placed = true;
        }
        if (i % 40 == 39)
            c.insertBlock();
    }
    return rtf::WriteRtf(&doc);
}

std::unique_ptr<TMainForm> ShownForm()
{
    auto form = std::make_unique<TMainForm>(TStartup{});
    form->NewClick();   // a fresh home opens the guide: the notes here start from File > New
    form->show();
    QApplication::processEvents();
    return form;
}

TTreeNode* AddNote(TMainForm& form, TTreeNode* parent, const QByteArray& body)
{
    auto* note = new CNote;
    note->ID = ++form.Doc.LastNodeID;
    note->Content = body;
    return form.Nodes().AddChildObject(parent, QStringLiteral("Note %1").arg(note->ID), note);
}

// Nanoseconds of reading every body into one document, once.
double ReadAll(const std::vector<QByteArray>& bodies)
{
    QTextDocument doc;
    QElapsedTimer t;
    t.start();
    for (const QByteArray& b : bodies)
        rtf::ReadRtf(b, &doc);
    return double(t.nsecsElapsed());
}

// ---- (a) ----------------------------------------------------------------------------------

void BenchFindNext()
{
    constexpr int Notes = 10000;
    std::vector<QByteArray> distinct;
    for (int i = 0; i < 64; ++i)
        distinct.push_back(Body(i, 13200, {}));   // about 10 kB of RTF each
    std::vector<QByteArray> bodies;
    qint64 total = 0;
    for (int i = 0; i < Notes; ++i) {
        bodies.push_back(distinct[size_t(i) % distinct.size()]);
        total += bodies.back().size();
    }

    ScriptedDialogsScope dialogs;
    auto form = ShownForm();
    TTreeNode* root = form->Nodes().GetFirstNode();
    NoteOf(root)->Content = bodies[0];
    form->TreeChange(root);
    // 99 notes of 100 children each under the root, each branch collapsed.
    int made = 1;
    for (int b = 0; made < Notes; ++b) {
        TTreeNode* branch = AddNote(*form, root, bodies[size_t(made++)]);
        for (int k = 0; k < 100 && made < Notes; ++k)
            AddNote(*form, branch, bodies[size_t(made++)]);
    }
    root->Expand(false);
    form->Search.FindDialog->SetFindText(QStringLiteral("nowhere"));

    // Find Next from the root's start to the end, with its message answered; nanoseconds.
    auto findNext = [&] {
        form->Nodes().SetSelected(root);
        form->Note->SetSelStart(0);
        QApplication::processEvents();
        dialogs->AnswerOk();
        QElapsedTimer t;
        t.start();
        form->FindNextTextClick();
        const double ns = double(t.nsecsElapsed());
        if (dialogs->Calls.empty() || dialogs->Calls.back().Text != QStringLiteral("Search reaches the end."))
            std::printf("the search did not reach the end!\n");
        return ns;
    };
    // The plain texts of the bodies, and a bare case-folded search over them.
    std::vector<QString> texts;
    for (const QByteArray& b : bodies)
        texts.push_back(rtf::ReadRtfText(b));
    auto bareFind = [&] {
        QElapsedTimer t;
        t.start();
        int found = 0;
        for (const QString& text : texts)
            found += text.indexOf(QStringLiteral("nowhere"), 0, Qt::CaseInsensitive) >= 0;
        const double ns = double(t.nsecsElapsed());
        if (found)
            std::printf("the bare search found the word!\n");
        return ns;
    };

    std::vector<double> cold, warm, read, bare;
    for (int r = 0; r < Rounds; ++r) {
        // New bytes for every body (as after a load): no text view is built yet.
        for (TTreeNode* n = root; n; n = n->GetNext())
            NoteOf(n)->Content = QByteArray(NoteOf(n)->Content.constData(), NoteOf(n)->Content.size());
        cold.push_back(findNext());
        warm.push_back(findNext());
        read.push_back(ReadAll(bodies));   // in the same round: the machine's load alike
        bare.push_back(bareFind());
    }
    const double c = Median(cold), w = Median(warm), rd = Median(read), bf = Median(bare);
    std::printf("(a) Find Next over %d notes, %.1f MB of RTF, no hit: %.0f ms; reading the bodies %.0f ms; "
                "ratio %.2f (goal <= 1.2)\n",
                Notes, double(total) / 1e6, c / 1e6, rd / 1e6, c / rd);
    std::printf("Find Next, text views warm: %.1f ms; bare case-folded indexOf over the plain texts: %.1f ms\n",
                w / 1e6, bf / 1e6);
    std::printf("find-none ratio %.2f (goal <= 3)%s\n", w / bf, w / bf <= 3 ? "" : " MISSED");
    std::printf("Find Next, text views not built: %.1f ms; one thread reading every body: %.1f ms\n", c / 1e6,
                rd / 1e6);
    std::printf("find-none-cold ratio %.2f (goal <= 0.3)%s\n", c / rd, c / rd <= 0.3 ? "" : " MISSED");
}

// ---- (b) ----------------------------------------------------------------------------------

void BenchReplaceAll()
{
    constexpr int Notes = 1000;
    std::vector<QByteArray> bodies;
    for (int i = 0; i < Notes; ++i)
        bodies.push_back(Body(i, 10000, QStringLiteral("marker")));

    ScriptedDialogsScope dialogs;
    double best = 1e300, read = 1e300;
    for (int r = 0; r < Rounds; ++r) {
        auto form = ShownForm();
        TTreeNode* root = form->Nodes().GetFirstNode();
        NoteOf(root)->Content = bodies[0];
        form->TreeChange(root);
        TTreeNode* parent = root;
        for (int i = 1; i < Notes; ++i) {
            TTreeNode* n = AddNote(*form, parent, bodies[size_t(i)]);
            if (i % 50 == 1)
                parent = n;   // some depth, so the walk climbs and descends
            else if (i % 50 == 0)
                parent = root;
        }
        form->Note->SetSelStart(0);
        TReplaceDialog* d = form->Search.ReplaceDialog;
        d->SetFindText(QStringLiteral("marker"));
        d->SetReplaceText(QStringLiteral("replaced"));
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        d->ReplaceAllClick();
        best = std::min(best, double(t.nsecsElapsed()));
        form->Nodes().SetSelected(nullptr);
        int left = 0;
        for (TTreeNode* n = root; n; n = n->GetNext())
            left += NoteOf(n)->Content.contains("marker");
        if (left)
            std::printf("%d notes still hold the word!\n", left);
        read = std::min(read, ReadAll(bodies));
    }
    std::printf("(b) Replace All once in each of %d notes: %.0f ms; reading the bodies %.0f ms; ratio %.2f "
                "(goal <= 2)\n",
                Notes, best / 1e6, read / 1e6, best / read);
}

} // namespace

int main(int argc, char** argv)
{
    TBenchHome home;
    QApplication app(argc, argv);
    BenchFindNext();
    BenchReplaceAll();
    return 0;
}
