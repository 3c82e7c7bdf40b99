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

namespace {

// The children of node into title order in one step: the old move-by-move procedure on the titles
// alone, then its final order. The reorder keeps the selection and every expanded state, as each
// of those moves did. True when the procedure moved any child.
bool ReorderChildren(TTreeNodes& nodes, TTreeNode* node)
{
    if (!node || node->Count() < 2)
        return false;
    const int count = node->Count();
    std::vector<QByteArray> lowered;
    lowered.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        lowered.push_back(AnsiLowerCase1252(node->Item(i)->Text()));
    bool moved = false;
    const std::vector<int> order = SortChildrenOrder(lowered, &moved);
    if (!moved)
        return false;
    std::vector<TTreeNode*> children;
    children.reserve(order.size());
    for (const int k : order)
        children.push_back(node->Item(k));
    nodes.Reorder(node, children);
    return true;
}

} // namespace

void TMainForm::SortChildren(TTreeNode* node)
{
    // Every move saved the branch's expanded states first and put them back after; the states so
    // written stay in the notes, and a later search that climbs to an ancestor applies them.
    if (ReorderChildren(Nodes(), node))
        SaveExpandedStates(node);
}

void TMainForm::SortBranch(TTreeNode* node)
{
    if (!node)
        return;
    // Pre-order: a note's children are sorted before their own branches are visited. A branch
    // whose states were saved already (a move above it) needs no second save: moves change no
    // expanded state.
    std::vector<std::pair<TTreeNode*, bool>> stack{{node, false}};
    while (!stack.empty()) {
        auto [n, saved] = stack.back();
        stack.pop_back();
        if (ReorderChildren(Nodes(), n) && !saved) {
            SaveExpandedStates(n);
            saved = true;
        }
        for (int i = n->Count() - 1; i >= 0; --i)
            if (n->Item(i)->HasChildren())
                stack.push_back({n->Item(i), saved});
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
