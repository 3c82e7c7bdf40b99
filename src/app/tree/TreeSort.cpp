// Sorting notes by their titles, and the saved expanded states of a branch.
#include "app/TMainForm.h"

#include "document/CNote.h"
#include "document/TitleSort.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"

#include <vector>

void TMainForm::SaveExpandedStates(TTreeNode* node)
{
    if (!node)
        return;
    for (TTreeNode* n = node; n; n = n->GetNextInBranch(node))
        if (n->HasChildren())
            if (CNote* note = NoteOf(n))
                note->WasExpanded = n->Expanded();
}

void TMainForm::RestoreExpandedStates(TTreeNode* node)
{
    if (!node)
        return;
    // Parents before their children, as the states were saved.
    for (TTreeNode* n = node; n; n = n->GetNextInBranch(node))
        if (n->HasChildren())
            if (const CNote* note = NoteOf(n); note && n->Expanded() != note->WasExpanded)
                n->SetExpanded(note->WasExpanded);
}

void TMainForm::SortChildren(TTreeNode* node)
{
    if (!node || node->Count() < 2)
        return;
    // The old move-by-move procedure on the titles alone, then its final order in one step; the
    // reorder keeps the selection and every expanded state, as each of those moves did.
    const int count = node->Count();
    std::vector<QByteArray> lowered;
    lowered.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        lowered.push_back(AnsiLowerCase1252(node->Item(i)->Text()));
    const std::vector<int> order = SortChildrenOrder(lowered);
    std::vector<TTreeNode*> children;
    children.reserve(order.size());
    for (const int k : order)
        children.push_back(node->Item(k));
    Nodes().Reorder(node, children);
}

void TMainForm::SortBranch(TTreeNode* node)
{
    if (!node)
        return;
    // Pre-order: a note's children are sorted before their own branches are visited.
    std::vector<TTreeNode*> stack{node};
    while (!stack.empty()) {
        TTreeNode* n = stack.back();
        stack.pop_back();
        SortChildren(n);
        for (int i = n->Count() - 1; i >= 0; --i)
            if (n->Item(i)->HasChildren())
                stack.push_back(n->Item(i));
    }
}

namespace {

template <typename Sort>
void RunSort(TMainForm& f, TTreeNode* node, Sort sort)
{
    if (!f.Nodes().Selected() || !node)
        return;
    f.SetActivity(QStringLiteral("Sorting notes..."));
    f.Nodes().BeginUpdate();
    sort(node);
    f.Nodes().EndUpdate();
    f.Doc.Modified = true;
    f.FocusTree();
}

} // namespace

void TMainForm::SortSelectedOneLevelClick()
{
    RunSort(*this, Nodes().Selected(), [this](TTreeNode* n) { SortChildren(n); });
}

void TMainForm::SortSelectedAllLevelsClick()
{
    RunSort(*this, Nodes().Selected(), [this](TTreeNode* n) { SortBranch(n); });
}

void TMainForm::SortAllInTheTreeClick()
{
    RunSort(*this, Nodes().GetFirstNode(), [this](TTreeNode* n) { SortBranch(n); });
}
