// Timing of two tree commands on a shown main window.
// (a) Sort Selected (One Level) on 2,000 siblings in reversed order, against the bare sort
//     procedure on the same titles; goal: the command costs at most 3 times the procedure.
// (b) Add After and Add As Child in a tree of 10 notes and of 10,000 (medians of five); goal: at
//     most 1.3 times. For reference, the same insert and selection in a bare QTreeView over a
//     QStandardItemModel, of the program's tree size, with none of the program's code.
#include "BenchHome.h"
#include "app/TMainForm.h"
#include "document/CNote.h"
#include "document/TitleSort.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Rounds = 5;

TTreeNode* AddNote(TMainForm& form, TTreeNode* parent, const QString& title)
{
    auto* note = new CNote;
    note->ID = ++form.Doc.LastNodeID;
    return form.Nodes().AddChildObject(parent, title, note);
}

std::unique_ptr<TMainForm> ShownForm()
{
    auto form = std::make_unique<TMainForm>(TStartup{});
    form->NewClick();   // a fresh home opens the guide: the notes here start from File > New
    form->show();
    QApplication::processEvents();
    return form;
}

QString Title(int i) { return QStringLiteral("Title %1").arg(i, 4, 10, QLatin1Char('0')); }

// ---- (a) ----------------------------------------------------------------------------------

void BenchSort()
{
    constexpr int Count = 2000;
    double bestCommand = 1e300, bestBare = 1e300;
    for (int r = 0; r < Rounds; ++r) {
        auto form = ShownForm();
        TTreeNode* parent = AddNote(*form, form->Nodes().GetFirstNode(), QStringLiteral("Parent"));
        for (int i = Count - 1; i >= 0; --i)
            AddNote(*form, parent, Title(i));
        parent->Expand(false);
        form->Nodes().SetSelected(parent);
        QApplication::processEvents();

        QElapsedTimer t;
        t.start();
        form->SortSelectedOneLevelClick();
        QApplication::processEvents();   // the view's own layout after the reorder
        bestCommand = std::min(bestCommand, double(t.nsecsElapsed()));
        if (parent->Item(0)->Text() != Title(0) || parent->Item(Count - 1)->Text() != Title(Count - 1))
            std::printf("the command did not sort!\n");

        std::vector<QByteArray> lowered;
        for (int i = Count - 1; i >= 0; --i)
            lowered.push_back(AnsiLowerCase1252(Title(i)));
        t.restart();
        const std::vector<int> order = SortChildrenOrder(lowered);
        bestBare = std::min(bestBare, double(t.nsecsElapsed()));
        if (order.front() != Count - 1)
            std::printf("the procedure did not sort!\n");
    }
    std::printf("(a) sort 2,000 reversed siblings: command %.2f ms, bare procedure %.2f ms, ratio %.2f (goal <= 3)\n",
                bestCommand / 1e6, bestBare / 1e6, bestCommand / bestBare);
}

// ---- (b) ----------------------------------------------------------------------------------

// Nanoseconds per add: the command and the view's layout after it. The new note is removed
// again (untimed), so every add meets the same tree.
double TimeAdds(int notes, bool asChild)
{
    constexpr int Adds = 200;
    auto form = ShownForm();
    TTreeNodes& nodes = form->Nodes();
    TTreeNode* root = nodes.GetFirstNode();
    std::vector<TTreeNode*> children;
    for (int i = 1; i < notes; ++i)
        children.push_back(AddNote(*form, root, Title(i)));
    root->Expand(false);
    TTreeNode* anchor = children[children.size() / 2];
    QApplication::processEvents();

    double total = 0;
    QElapsedTimer t;
    for (int i = 0; i < Adds; ++i) {
        nodes.SetSelected(anchor);
        QApplication::processEvents();
        t.restart();
        if (asChild)
            form->AddAsChildClick();
        else
            form->AddAfterClick();
        QApplication::processEvents();
        total += double(t.nsecsElapsed());
        if (nodes.Count() != notes + 1)
            std::printf("the command did not add!\n");
        nodes.Delete(nodes.Selected());
    }
    return total / Adds;
}

// Nanoseconds per insert after the middle row, with the new row made current and shown.
double TimeBareAdds(int rows, QSize size)
{
    constexpr int Adds = 200;
    QTreeView view;
    view.setHeaderHidden(true);
    view.setUniformRowHeights(true);
    QStandardItemModel model;
    auto* root = new QStandardItem(QStringLiteral("Root"));
    model.appendRow(root);
    for (int i = 1; i < rows; ++i)
        root->appendRow(new QStandardItem(Title(i)));
    view.setModel(&model);
    view.expand(root->index());
    view.resize(size);
    view.show();
    QApplication::processEvents();
    const int anchor = (rows - 1) / 2;
    double total = 0;
    QElapsedTimer t;
    for (int i = 0; i < Adds; ++i) {
        view.setCurrentIndex(root->child(anchor)->index());
        QApplication::processEvents();
        t.restart();
        root->insertRow(anchor + 1, new QStandardItem(QStringLiteral("Untitled")));
        view.setCurrentIndex(root->child(anchor + 1)->index());
        view.scrollTo(view.currentIndex());
        QApplication::processEvents();
        total += double(t.nsecsElapsed());
        root->removeRow(anchor + 1);
    }
    return total / Adds;
}

void BenchBareAdd()
{
    const QSize size = ShownForm()->Tree->size();
    std::vector<double> small, large;
    for (int r = 0; r < Rounds; ++r) {
        small.push_back(TimeBareAdds(10, size));
        large.push_back(TimeBareAdds(10000, size));
    }
    std::sort(small.begin(), small.end());
    std::sort(large.begin(), large.end());
    const double s = small[Rounds / 2], l = large[Rounds / 2];
    std::printf("reference: a bare QTreeView, same insert: 10 rows %.1f us, 10,000 rows %.1f us, ratio %.2f\n",
                s / 1e3, l / 1e3, l / s);
}

void BenchAdd()
{
    for (const bool asChild : {false, true}) {
        std::vector<double> small, large;
        for (int r = 0; r < Rounds; ++r) {   // both sizes in every round, back to back
            small.push_back(TimeAdds(10, asChild));
            large.push_back(TimeAdds(10000, asChild));
        }
        std::sort(small.begin(), small.end());
        std::sort(large.begin(), large.end());
        const double s = small[Rounds / 2], l = large[Rounds / 2];
        std::printf("(b) %s: 10 notes %.1f us, 10,000 notes %.1f us\n", asChild ? "Add As Child" : "Add After   ",
                    s / 1e3, l / 1e3);
        std::printf("%s ratio %.2f (goal <= 1.3)%s\n", asChild ? "add-child" : "add-after", l / s,
                    l / s <= 1.3 ? "" : " MISSED");
    }
}

} // namespace

int main(int argc, char** argv)
{
    TBenchHome home;
    QApplication app(argc, argv);
    ScriptedDialogsScope dialogs;   // nothing here asks, but nothing may block either
    BenchSort();
    BenchAdd();
    BenchBareAdd();
    return 0;
}
