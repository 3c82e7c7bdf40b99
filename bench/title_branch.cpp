// Change With Children on a branch of 10,000 notes: Bold through the command, against setting a
// style bit on the same 10,000 records taken as a bare list. Goal: the command costs at most 2 times
// the bare loop. Both sides are timed warm and right after a repaint; the view's relayout and
// repaint that follow the command (once, on the next event pass) are timed apart.
#include "BenchHome.h"
#include "app/TMainForm.h"
#include "document/CNote.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int Count = 10000;
constexpr int Rounds = 301;

TTreeNode* AddNote(TMainForm& form, TTreeNode* parent, const QString& title)
{
    auto* note = new CNote;
    note->ID = ++form.Doc.LastNodeID;
    return form.Nodes().AddChildObject(parent, title, note);
}
} // namespace

int main(int argc, char** argv)
{
    TBenchHome home;
    QApplication app(argc, argv);
    ScriptedDialogsScope dialogs;

    auto form = std::make_unique<TMainForm>(TStartup{});
    form->NewClick();   // a fresh home opens the guide: the notes here start from File > New
    form->show();
    QApplication::processEvents();
    // A branch of 100 notes with 99 children each: 10,000 notes in all, every level expanded.
    TTreeNode* top = AddNote(*form, form->Nodes().GetFirstNode(), QStringLiteral("Branch"));
    int made = 1;
    for (int i = 0; made < Count; ++i) {
        TTreeNode* mid = AddNote(*form, top, QStringLiteral("Note %1").arg(i));
        ++made;
        for (int j = 0; j < 99 && made < Count; ++j, ++made)
            AddNote(*form, mid, QStringLiteral("Note %1.%2").arg(i).arg(j));
    }
    form->Tree->FullExpand();
    form->Nodes().SetSelected(top);
    form->ChangeWithChildren = true;
    QApplication::processEvents();

    // The bare records: the branch's own records in a flat list, so both sides touch the same
    // memory and the difference is the command (walk, redraw request, focus) alone.
    std::vector<CNote*> bare;
    for (TTreeNode* n = top; n && (n == top || n->Parent()); n = n->GetNext())
        bare.push_back(NoteOf(n));
    // Each side is timed twice in a row: the first call starts from what the repaint left in the
    // caches, the second is warm. The goal is checked on the warm calls, where neither side pays
    // for the repaint's traffic.
    double bestCommand = 1e300, bestBare = 1e300, bestRelayout = 1e300, bestWalk = 1e300;
    double coldCommand = 1e300, coldBare = 1e300;
    for (int r = 0; r < Rounds; ++r) {
        QElapsedTimer t;
        for (int pass = 0; pass < 2; ++pass) {
            t.start();
            for (CNote* n : bare)
                n->TitleFont.Style ^= fsUnderline;
            double& best = pass ? bestBare : coldBare;
            best = std::min(best, double(t.nsecsElapsed()));
        }
        form->TreeFontBoldClick();  // three toggles a round: bold alternates
        QApplication::processEvents();
        for (int pass = 0; pass < 2; ++pass) {
            t.start();
            form->TreeFontBoldClick();
            double& best = pass ? bestCommand : coldCommand;
            best = std::min(best, double(t.nsecsElapsed()));
        }
        t.start();
        form->SetBranchItalic(top, r % 2 == 0);
        bestWalk = std::min(bestWalk, double(t.nsecsElapsed()));
        t.start();
        QApplication::processEvents();
        bestRelayout = std::min(bestRelayout, double(t.nsecsElapsed()));
    }
    int bold = 0;
    for (TTreeNode* n = top; n && (n == top || n->Parent()); n = n->GetNext())
        bold += (NoteOf(n)->TitleFont.Style & fsBold) ? 1 : 0;
    std::printf("Change With Children, Bold on %d notes: command %.3f ms, bare records %.3f ms, ratio %.2f (goal <= 2)\n",
                Count, bestCommand / 1e6, bestBare / 1e6, bestCommand / bestBare);
    std::printf("  right after a repaint: command %.3f ms, bare records %.3f ms, ratio %.2f\n",
                coldCommand / 1e6, coldBare / 1e6, coldCommand / coldBare);
    std::printf("  the branch walk alone (SetBranchItalic): %.3f ms\n", bestWalk / 1e6);
    std::printf("  the view's one relayout and repaint afterwards: %.3f ms; notes bold now: %d\n",
                bestRelayout / 1e6, bold);
    return 0;
}
