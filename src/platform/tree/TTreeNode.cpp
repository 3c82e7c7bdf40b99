/*
 * Keeps a tree as linked child lists and brackets each structural change with the begin and end
 * calls of the Qt model. Inserting and erasing helpers hold the cached indexes, record lists and
 * inner-child counts in step with the lists. Select moves the selection and ChangeExpanded the
 * expanded state, each asking the owner's callbacks first where a refusal is possible. Signals
 * that carry an index of a changed row wait until the model's end call. A removal first moves the
 * selection away, then takes the rows out, and only then reports and frees the nodes.
 */
#include "platform/tree/TTreeNode.h"
#include "platform/tree/TTreeModel.h"
#include <algorithm>
#include <utility>

// ---------------------------------------------------------------------------------------------
// TTreeNode

void TTreeNode::SetText(const QString& text)
{
    FText = text;
    // Assigning the same text still repaints the item: callers use it after changing a title's
    // font or colours.
    if (TTreeModel* model = FOwner->FModel) {
        const QModelIndex index = model->IndexOf(this);
        emit model->dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    }
}

// The record is held twice, here and in the parent's FChildData, which ForEachDataInBranch reads
// for leaves. Both have to be written together or such a walk would meet the old record.
void TTreeNode::SetData(void* data)
{
    FData = data;
    // A node being deleted has left its parent's list but still names the parent.
    if (FParent && size_t(FIndex) < FParent->FChildren.size() && FParent->FChildren[size_t(FIndex)] == this)
        FParent->FChildData[size_t(FIndex)] = data;
}

int TTreeNode::Index() const { return FIndex; }

TTreeNode* TTreeNode::Item(int index) const
{
    return index >= 0 && index < int(FChildren.size()) ? FChildren[size_t(index)] : nullptr;
}

int TTreeNode::Level() const
{
    int level = 0;
    for (const TTreeNode* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

TTreeNode* TTreeNode::GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }

TTreeNode* TTreeNode::GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }

TTreeNode* TTreeNode::GetNextSibling() const
{
    // For a top-level node FParent is null and this is FTop, so top-level nodes are siblings of
    // each other.
    const auto& list = FOwner->SiblingsOf(FParent);
    return size_t(FIndex) + 1 < list.size() ? list[size_t(FIndex) + 1] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
    return FIndex > 0 ? FOwner->SiblingsOf(FParent)[size_t(FIndex) - 1] : nullptr;
}

// With a null root the climb ends only above the top level, so the walk also crosses from one
// top-level branch to the next.
TTreeNode* TTreeNode::GetNext() const { return GetNextInBranch(nullptr); }

// Goes down to the first child if there is one, else climbs to the nearest node with a next
// sibling. The climb stops at root before root's own sibling is looked at. With A holding B and C,
// and D following A: from C with root A the result is nullptr, with a null root it is D.
TTreeNode* TTreeNode::GetNextInBranch(const TTreeNode* root) const
{
    if (!FChildren.empty())
        return FChildren.front();
    for (const TTreeNode* n = this; n && n != root; n = n->FParent) {
        if (TTreeNode* next = n->GetNextSibling())
            return next;
    }
    return nullptr;
}

bool TTreeNode::HasAsParent(const TTreeNode* ancestor) const
{
    if (!ancestor)
        return false;
    for (const TTreeNode* p = FParent; p; p = p->FParent) {
        if (p == ancestor)
            return true;
    }
    return false;
}

int TTreeNode::BranchDepth() const
{
    // Depth of the node below this one, found by walking up from each leaf of the branch only
    // as far as needed: a pre-order walk that tracks the current level.
    int deepest = 0;
    int level = 0;
    const TTreeNode* n = this;
    for (;;) {
        if (!n->FChildren.empty()) {
            n = n->FChildren.front();
            deepest = std::max(deepest, ++level);
            continue;
        }
        // Stopping at this node keeps its own siblings out of the walk. If it has children a and
        // b, and a has a child c, level goes to 1 at a and 2 at c, back to 1 for b and to 0 here,
        // so the result is 2.
        while (n != this && !n->GetNextSibling()) {
            n = n->FParent;
            --level;
        }
        if (n == this)
            return deepest;
        n = n->GetNextSibling();
    }
}

bool TTreeNode::IsVisible() const
{
    for (const TTreeNode* p = FParent; p; p = p->FParent) {
        if (!p->FExpanded)
            return false;
    }
    return true;
}

// After a collapse refused by OnCollapsing the node is still expanded, so RevealSelected doesn't
// take it for a hiding ancestor. The result of ChangeExpanded therefore needn't be checked.
void TTreeNode::SetExpanded(bool expanded)
{
    FOwner->ChangeExpanded(this, expanded);
    if (!expanded)
        FOwner->RevealSelected();
}

void TTreeNode::Expand(bool recurse)
{
    if (!recurse) {
        SetExpanded(true);
        return;
    }
    // Leaves are passed over inside ChangeExpanded. The step to the next node reads n after its
    // callbacks have run, so OnExpanded must not delete it.
    for (TTreeNode* n = this; n; n = n->GetNextInBranch(this))
        FOwner->ChangeExpanded(n, true);
}

void TTreeNode::Collapse(bool recurse)
{
    if (!recurse) {
        SetExpanded(false);
        return;
    }
    // Calls ChangeExpanded rather than SetExpanded, so the selection moves at most once, after the
    // whole branch is done, and not at each level.
    for (TTreeNode* n = this; n; n = n->GetNextInBranch(this))
        FOwner->ChangeExpanded(n, false);
    FOwner->RevealSelected();
}

bool TTreeNode::Selected() const { return FOwner->FSelected == this; }

void TTreeNode::MoveTo(TTreeNode* destination, TNodeAttachMode mode)
{
    TTreeNodes* owner = FOwner;
    if (destination && destination->FOwner != owner)
        return;
    // Under a destination inside its own branch the node would become its own ancestor, and every
    // climb along FParent would run forever.
    if (destination == this || (destination && destination->HasAsParent(this)))
        return;

    // The mode becomes a parent and a position in that parent's list. With a null destination each
    // mode works on the top level.
    TTreeNode* newParent = nullptr;
    int position = 0;
    switch (mode) {
    case naAdd:
        newParent = destination ? destination->FParent : nullptr;
        position = int(owner->SiblingsOf(newParent).size());
        break;
    case naAddFirst:
        newParent = destination ? destination->FParent : nullptr;
        position = 0;
        break;
    case naAddChild:
        newParent = destination;
        position = int(owner->SiblingsOf(newParent).size());
        break;
    case naAddChildFirst:
        newParent = destination;
        position = 0;
        break;
    case naInsert:
        newParent = destination ? destination->FParent : nullptr;
        position = destination ? destination->FIndex : int(owner->FTop.size());
        break;
    }

    TTreeNode* oldParent = FParent;
    const int row = FIndex;
    // Under the same parent, positions row and row + 1 both mean the place the node already has.
    // beginMoveRows refuses such a move, and endMoveRows must not follow a refusal, so the whole
    // step is skipped.
    const bool sameParent = oldParent == newParent;
    // position counts in the list before the node leaves it, as the model's move does.
    if (!(sameParent && (position == row || position == row + 1))) {
        TTreeModel* model = owner->FModel;
        if (model)
            model->beginMoveRows(model->IndexOf(oldParent), row, row, model->IndexOf(newParent), position);
        owner->EraseChild(oldParent, row);
        // The erase has moved the later siblings down by one. Moving b in a, b, c, d to position 3
        // leaves a, c, d after the erase, and inserting at 2 gives a, c, b, d.
        const int at = sameParent && position > row ? position - 1 : position;
        FParent = newParent;
        TTreeNode* self = this;
        owner->InsertChildren(newParent, at, &self, 1);
        if (model)
            model->endMoveRows();
        // Comes after endMoveRows because LostLastChild may emit a signal with an index of the old
        // parent.
        if (oldParent && oldParent->FChildren.empty())
            owner->LostLastChild(oldParent);
    }
    // Also reached when the node was already in place, so the parent is opened in that case too.
    if (newParent)
        owner->ChangeExpanded(newParent, true);
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren()
{
    if (FChildren.empty())
        return;
    TTreeNodes* owner = FOwner;
    // The selection climbs to this node while the children are still linked, since HasAsParent
    // follows their FParent. It is forced because a refusal can't keep nodes that are about to be
    // freed.
    if (owner->FSelected && owner->FSelected->HasAsParent(this))
        owner->Select(this, true);
    std::vector<TTreeNode*> removed;
    for (TTreeNode* child : FChildren)
        owner->CollectPostOrder(child, removed);
    TTreeModel* model = owner->FModel;
    if (model)
        model->beginRemoveRows(model->IndexOf(this), 0, int(FChildren.size()) - 1);
    // The lists are emptied at once instead of through EraseChild, so the counts that it would
    // keep are set by hand here. No child is left, hence no inner child either.
    FChildren.clear();
    FChildData.clear();
    FInnerChildren = 0;
    if (FParent)
        --FParent->FInnerChildren;  // this node has become a leaf
    // Lowered before endRemoveRows, so that whoever reacts to the removal already reads the new
    // Count.
    owner->FCount -= int(removed.size());
    if (model)
        model->endRemoveRows();
    owner->LostLastChild(this);
    owner->NotifyAndFree(removed, true);
}

void TTreeNode::EditText()
{
    // Select also returns true for a node that is already selected, so only a refusal or a foreign
    // node ends the edit. In the already selected case Select neither expands nor scrolls, which
    // is why MakeVisible follows.
    if (!FOwner->Select(this, false))
        return;
    MakeVisible();
    if (TTreeModel* model = FOwner->FModel)
        emit model->EditRequested(model->IndexOf(this));
}

void TTreeNode::MakeVisible()
{
    FOwner->ExpandAncestors(this);
    if (TTreeModel* model = FOwner->FModel)
        emit model->ScrollToRequested(model->IndexOf(this));
}

// ---------------------------------------------------------------------------------------------
// TTreeNodes

TTreeNodes::TTreeNodes() : FModel(new TTreeModel(this)) {}

TTreeNodes::~TTreeNodes()
{
    // The model goes first, so views let go of it before any node is freed.
    delete FModel;
    // OnDeletion still runs below; with a null FModel, the tests in the other methods keep its
    // calls off the deleted model.
    FModel = nullptr;
    FSelected = nullptr;
    std::vector<TTreeNode*> removed;
    for (TTreeNode* top : FTop)
        CollectPostOrder(top, removed);
    FTop.clear();
    FCount = 0;
    NotifyAndFree(removed, true);
}

int TTreeNodes::Count() const { return FCount; }

TTreeNode* TTreeNodes::GetFirstNode() const { return FTop.empty() ? nullptr : FTop.front(); }

int TTreeNodes::TopCount() const { return int(FTop.size()); }

TTreeNode* TTreeNodes::TopItem(int index) const
{
    return index >= 0 && index < int(FTop.size()) ? FTop[size_t(index)] : nullptr;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const QString& text, void* data)
{
    return AddObjectAt(sibling, naAdd, text, data);
}

TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* sibling, const QString& text, void* data)
{
    return AddObjectAt(sibling, naAddFirst, text, data);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const QString& text, void* data)
{
    return AddObjectAt(parent, naAddChild, text, data);
}

TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* parent, const QString& text, void* data)
{
    return AddObjectAt(parent, naAddChildFirst, text, data);
}

TTreeNode* TTreeNodes::InsertObject(TTreeNode* sibling, const QString& text, void* data)
{
    return AddObjectAt(sibling, naInsert, text, data);
}

// Only turns anchor and mode into a parent and a position, which stays 0 for the two modes that
// put the node first. With siblings a, b, c and anchor b, naAdd gives 3, naAddFirst 0 and naInsert
// 1.
TTreeNode* TTreeNodes::AddObjectAt(TTreeNode* anchor, TNodeAttachMode mode, const QString& text, void* data)
{
    if (anchor && anchor->FOwner != this)
        return nullptr;
    TTreeNode* parent = nullptr;
    int position = 0;
    switch (mode) {
    case naAdd:
        parent = anchor ? anchor->FParent : nullptr;
        position = int(SiblingsOf(parent).size());
        break;
    case naAddFirst:
        parent = anchor ? anchor->FParent : nullptr;
        break;
    case naAddChild:
        parent = anchor;
        position = int(SiblingsOf(parent).size());
        break;
    case naAddChildFirst:
        parent = anchor;
        break;
    case naInsert:
        parent = anchor ? anchor->FParent : nullptr;
        // With no sibling to go before, the node is appended to the top level.
        position = anchor ? anchor->FIndex : int(FTop.size());
        break;
    }
    return InsertNew(parent, position, text, data);
}

TTreeNode* TTreeNodes::InsertNew(TTreeNode* parent, int position, const QString& text, void* data)
{
    auto* node = new TTreeNode(this);
    node->FText = text;
    // Has to be set before InsertChildren, which copies it into the parent's record list.
    node->FData = data;
    node->FParent = parent;
    if (FModel)
        FModel->beginInsertRows(FModel->IndexOf(parent), position, position);
    InsertChildren(parent, position, &node, 1);
    ++FCount;
    if (FModel)
        FModel->endInsertRows();
    // Waits for endInsertRows, as the signals sent by Select carry an index of the new row.
    if (!FSelected)
        Select(node, false);
    return node;
}

void TTreeNodes::Delete(TTreeNode* node)
{
    if (node && node->FOwner == this)
        RemoveBranch(node);
}

void TTreeNodes::RemoveBranch(TTreeNode* node)
{
    // The node to select is looked up while the branch is still linked, as its sibling links
    // depend on its place in the list. Of a, b, c, removing b selects c and removing c selects b;
    // an only child gives way to its parent, and the last top-level node to nullptr.
    if (FSelected && (FSelected == node || FSelected->HasAsParent(node))) {
        TTreeNode* neighbour = node->GetNextSibling();
        if (!neighbour)
            neighbour = node->GetPrevSibling();
        if (!neighbour)
            neighbour = node->FParent;
        Select(neighbour, true);
    }
    std::vector<TTreeNode*> removed;
    CollectPostOrder(node, removed);
    TTreeNode* parent = node->FParent;
    const int row = node->FIndex;
    if (FModel)
        FModel->beginRemoveRows(FModel->IndexOf(parent), row, row);
    // Only the parent's side is unlinked. The node keeps its FParent and children, so OnDeletion
    // can still follow them.
    EraseChild(parent, row);
    FCount -= int(removed.size());
    if (FModel)
        FModel->endRemoveRows();
    if (parent && parent->FChildren.empty())
        LostLastChild(parent);
    NotifyAndFree(removed, true);
}

void TTreeNodes::Clear()
{
    if (FTop.empty())
        return;
    // Done before the lists are emptied, so OnChanging can still read the node being left in its
    // place in the tree.
    if (FSelected)
        Select(nullptr, true);
    std::vector<TTreeNode*> removed;
    for (TTreeNode* top : FTop)
        CollectPostOrder(top, removed);
    if (FModel)
        FModel->beginRemoveRows(QModelIndex(), 0, int(FTop.size()) - 1);
    FTop.clear();
    FCount = 0;
    if (FModel)
        FModel->endRemoveRows();
    NotifyAndFree(removed, true);
}

void TTreeNodes::CollectPostOrder(TTreeNode* root, std::vector<TTreeNode*>& out) const
{
    // Children before their parent, siblings in index order; an explicit stack keeps deep
    // branches off the call stack.
    std::vector<std::pair<TTreeNode*, size_t>> stack;
    // The number beside each node is the index of its next child to visit. A root r with children
    // a and b, where a has a child c, comes out as c, a, b, r.
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
        // Both values are copied and the counter is advanced before the push, because emplace_back
        // may move the stack's storage and end any reference into it.
        TTreeNode* node = stack.back().first;
        const size_t next = stack.back().second;
        if (next < node->FChildren.size()) {
            stack.back().second = next + 1;
            stack.emplace_back(node->FChildren[next], 0);
        } else {
            out.push_back(node);
            stack.pop_back();
        }
    }
}

void TTreeNodes::NotifyAndFree(std::vector<TTreeNode*>& nodes, bool notify)
{
    // Every callback has run before the first delete, so OnDeletion may read any node of the list,
    // including those already reported.
    if (notify && OnDeletion) {
        for (TTreeNode* node : nodes)
            OnDeletion(node);
    }
    for (TTreeNode* node : nodes)
        delete node;
    nodes.clear();
}

void TTreeNodes::BeginUpdate()
{
    // Calls may be nested: only the outermost BeginUpdate and its matching EndUpdate emit the
    // signal.
    if (FUpdateDepth++ == 0 && FModel)
        emit FModel->UpdatingChanged(true);
}

void TTreeNodes::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored; otherwise the depth would turn
    // negative and the next BeginUpdate would emit nothing.
    if (FUpdateDepth == 0)
        return;
    if (--FUpdateDepth == 0 && FModel)
        emit FModel->UpdatingChanged(false);
}

bool TTreeNodes::Updating() const { return FUpdateDepth > 0; }

void TTreeNodes::FullExpand()
{
    for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext())
        ChangeExpanded(n, true);
}

void TTreeNodes::FullCollapse()
{
    // GetNext follows the child lists and not the expanded state, so nodes under a branch just
    // collapsed are still reached.
    for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext())
        ChangeExpanded(n, false);
    RevealSelected();
}

bool TTreeNodes::SetSelected(TTreeNode* node) { return Select(node, false); }

// Returns true when the node is selected or already was, and false for a node of another tree or a
// refusal. With force set, OnChanging still runs but its answer is ignored.
bool TTreeNodes::Select(TTreeNode* node, bool force)
{
    if (node && node->FOwner != this)
        return false;
    if (node == FSelected)
        return true;  // nothing at all, so repeated refreshes stay idempotent
    bool allow = true;
    if (OnChanging)
        OnChanging(node, allow);
    if (!allow && !force) {
        // A view that already moved its current item takes the kept selection back.
        if (FModel)
            emit FModel->SelectedNodeChanged(FModel->IndexOf(FSelected));
        return false;
    }
    // Set before the ancestors open, so OnExpanded already sees the new selection. The ancestors
    // open before the signals, so the view is asked to scroll to a row that can be shown, and
    // OnChange comes last, when all of this is done.
    FSelected = node;
    if (node)
        ExpandAncestors(node);
    if (FModel) {
        emit FModel->SelectedNodeChanged(FModel->IndexOf(node));
        if (node)
            emit FModel->ScrollToRequested(FModel->IndexOf(node));
    }
    if (OnChange)
        OnChange(node);
    return true;
}

// Asking for the state the node already has, or for a leaf to expand, counts as success and raises
// no callback or signal. Only a refusal by OnCollapsing gives false.
bool TTreeNodes::ChangeExpanded(TTreeNode* node, bool expanded)
{
    if (node->FExpanded == expanded || (expanded && node->FChildren.empty()))
        return true;
    if (!expanded && OnCollapsing) {
        bool allow = true;
        OnCollapsing(node, allow);
        if (!allow) {
            if (FModel)  // the view may have collapsed already
                emit FModel->NodeExpandedChanged(FModel->IndexOf(node), true);
            return false;
        }
    }
    // The flag changes before the signal and the callback, so both find the new state in the node.
    node->FExpanded = expanded;
    if (FModel)
        emit FModel->NodeExpandedChanged(FModel->IndexOf(node), expanded);
    if (expanded) {
        if (OnExpanded)
            OnExpanded(node);
    } else if (OnCollapsed) {
        OnCollapsed(node);
    }
    return true;
}

// Writes the flag itself instead of calling ChangeExpanded, since OnCollapsing could refuse and
// leave a leaf marked as expanded. Callers run it once the rows have left the model.
void TTreeNodes::LostLastChild(TTreeNode* node)
{
    if (!node->FExpanded)
        return;
    node->FExpanded = false;
    if (FModel)
        emit FModel->NodeExpandedChanged(FModel->IndexOf(node), false);
}

void TTreeNodes::RevealSelected()
{
    if (!FSelected)
        return;
    TTreeNode* target = nullptr;
    // The loop goes on to the top, so the last collapsed ancestor found, the highest one, wins. If
    // A holds B, B holds the selected C, and both A and B are collapsed, target is first B and
    // then A, the one still visible. With only B collapsed it is B.
    for (TTreeNode* p = FSelected->FParent; p; p = p->FParent) {
        if (!p->FExpanded)
            target = p;
    }
    if (target)
        Select(target, false);
}

void TTreeNodes::ExpandAncestors(TTreeNode* node)
{
    std::vector<TTreeNode*> collapsed;
    for (TTreeNode* p = node->FParent; p; p = p->FParent) {
        if (!p->FExpanded)
            collapsed.push_back(p);
    }
    // Gathered from the bottom up but opened from the top down, so each node is announced when
    // everything above it is already expanded.
    for (auto it = collapsed.rbegin(); it != collapsed.rend(); ++it)
        ChangeExpanded(*it, true);
}

bool TTreeNodes::Reorder(TTreeNode* parent, const std::vector<TTreeNode*>& order)
{
    if (parent && parent->FOwner != this)
        return false;
    auto& list = SiblingsOf(parent);
    if (order.size() != list.size())
        return false;
    // The sizes are equal, so it is enough that each entry is a child of parent and none comes
    // twice. For children a, b and the order a, a, the second a finds its mark set and the call
    // fails. Nothing has been changed up to here.
    std::vector<char> seen(list.size(), 0);
    for (const TTreeNode* node : order) {
        if (!node || node->FOwner != this || node->FParent != parent)
            return false;
        const size_t at = size_t(node->FIndex);
        if (at >= list.size() || list[at] != node || seen[at])
            return false;
        seen[at] = 1;
    }
    if (order == list)
        return true;
    // The indexes and the record list follow the new order. FInnerChildren stays as it is, because
    // the set of children is the same.
    auto apply = [&] {
        list = order;
        Renumber(list, 0);
        if (parent) {
            for (size_t i = 0; i < list.size(); ++i)
                parent->FChildData[i] = list[i]->FData;
        }
    };

    if (!FModel) {
        apply();
        return true;
    }
    const QModelIndex parentIndex = FModel->IndexOf(parent);
    // Left empty for the top level, which Qt reads as a change of the whole model's layout.
    QList<QPersistentModelIndex> parents;
    if (parent)
        parents.append(QPersistentModelIndex(parentIndex));
    emit FModel->layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
    // Read after layoutAboutToBeChanged, since views may create persistent indexes in answer to
    // that signal, and before the rows change.
    const QModelIndexList before = FModel->persistentIndexList();
    apply();
    // Only the rows of parent's children change; deeper indexes derive their parent anew.
    QModelIndexList from, to;
    for (const QModelIndex& index : before) {
        // An old index still holds its node pointer, and the node already has its new FIndex. When
        // a, b, c becomes c, a, b, the index of a goes from row 0 to row 1. Entries of from and to
        // at the same place belong together.
        TTreeNode* node = FModel->NodeOf(index);
        if (node && node->FParent == parent && node->FIndex != index.row()) {
            from.append(index);
            to.append(FModel->createIndex(node->FIndex, index.column(), node));
        }
    }
    FModel->changePersistentIndexList(from, to);
    emit FModel->layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
    return true;
}

// Entries before from keep their index, so a caller passes the first position that changed.
void TTreeNodes::Renumber(std::vector<TTreeNode*>& list, int from)
{
    for (size_t i = size_t(std::max(from, 0)); i < list.size(); ++i)
        list[i]->FIndex = int(i);
}

void TTreeNodes::InsertChildren(TTreeNode* parent, int position, TTreeNode* const* first, int count)
{
    auto& list = SiblingsOf(parent);
    // Must be read before the insert: only a parent that had no children turns from a leaf into an
    // inner node.
    const bool wasEmpty = list.empty();
    list.insert(list.begin() + position, first, first + count);
    Renumber(list, position);
    // The top level has no record list and no counts. With a count of 0 an empty parent is still a
    // leaf, so its own parent's count must not rise.
    if (!parent || count == 0)
        return;
    parent->FChildData.insert(parent->FChildData.begin() + position, size_t(count), nullptr);
    for (int i = 0; i < count; ++i) {
        const TTreeNode* child = first[i];
        parent->FChildData[size_t(position + i)] = child->FData;
        if (!child->FChildren.empty())
            ++parent->FInnerChildren;
    }
    // If P under G is empty and gets a node X that has children, P counts X as inner above, and G
    // counts P here.
    if (wasEmpty && parent->FParent)
        ++parent->FParent->FInnerChildren;
}

void TTreeNodes::EraseChild(TTreeNode* parent, int row)
{
    auto& list = SiblingsOf(parent);
    // Taken before the erase, as the count below depends on whether this node has children of its
    // own. The node itself isn't changed, so a moved or removed branch stays whole.
    const TTreeNode* child = list[size_t(row)];
    list.erase(list.begin() + row);
    Renumber(list, row);
    if (!parent)
        return;
    parent->FChildData.erase(parent->FChildData.begin() + row);
    if (!child->FChildren.empty())
        --parent->FInnerChildren;
    // The reverse of the last step in InsertChildren: a parent that lost its last child is a leaf
    // again and no longer counts as inner for its own parent.
    if (list.empty() && parent->FParent)
        --parent->FParent->FInnerChildren;
}

bool TTreeNodes::AdoptTopLevel(TTreeNodes& source, TTreeNode* parent, int position)
{
    if (&source == this || (parent && parent->FOwner != this))
        return false;
    auto& list = SiblingsOf(parent);
    if (position < 0 || size_t(position) > list.size())
        return false;
    if (source.FTop.empty())
        return true;

    // Out of the source first, silently: its nodes change owner below.
    std::vector<TTreeNode*> tops;
    if (source.FModel)
        source.FModel->beginRemoveRows(QModelIndex(), 0, int(source.FTop.size()) - 1);
    // After the swap the source has no top-level nodes, so its destructor can't free the ones
    // taken over.
    tops.swap(source.FTop);
    const int moved = source.FCount;
    source.FCount = 0;
    // Cleared directly and not through Select, so the source raises no selection callback.
    source.FSelected = nullptr;
    if (source.FModel)
        source.FModel->endRemoveRows();

    // Expanded nodes are only noted here. Their signals need indexes in this model, which exist
    // once endInsertRows has run; the flags themselves stay unchanged.
    std::vector<TTreeNode*> expanded;
    for (TTreeNode* top : tops) {
        top->FParent = parent;
        // The walk stops at top before asking for its next sibling, so top's FIndex, still the one
        // from the source, isn't used. InsertChildren renumbers it below.
        for (TTreeNode* n = top; n; n = n->GetNextInBranch(top)) {
            n->FOwner = this;
            if (n->FExpanded)
                expanded.push_back(n);
        }
    }
    if (FModel)
        FModel->beginInsertRows(FModel->IndexOf(parent), position, position + int(tops.size()) - 1);
    InsertChildren(parent, position, tops.data(), int(tops.size()));
    // Adds the count saved from the source, which covers the nodes at every depth, while tops
    // holds just the top-level ones.
    FCount += moved;
    if (FModel) {
        FModel->endInsertRows();
        for (TTreeNode* n : expanded)   // pre-order: parents before their children
            emit FModel->NodeExpandedChanged(FModel->IndexOf(n), true);
    }
    // This goes through Select, so with nothing selected here OnChanging and OnChange of this tree
    // do run for the first adopted node.
    if (!FSelected)
        Select(tops.front(), false);
    return true;
}
