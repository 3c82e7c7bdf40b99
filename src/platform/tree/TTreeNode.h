#pragma once
// The node layer of the tree control: nodes the handlers work on, over a QAbstractItemModel
// (TTreeModel) that TMirTree shows. The layer, not the view, holds the one selected node.
//
// Guarantees the handlers rely on:
// - MoveTo raises no selection change and keeps every expanded state; it does nothing when the
//   destination lies inside the moved branch; the new parent ends up expanded.
// - OnDeletion runs once for every node removed (children included, Clear too), before it is freed.
// - OnChanging runs before the selection leaves a node, OnChange after; both only when the selected
//   node really changes. Before a branch holding the selected node is removed, a neighbour is
//   selected through those callbacks (none when the tree becomes empty).
// - Exactly one node is selected whenever the tree is not empty; selecting a node reveals it.
// - BeginUpdate only suspends painting; walks over a branch are iterative.
//
// Details:
// - Removing a branch: the selection moves first (next sibling of the branch, else the previous
//   one, else its parent; Clear: none), even when OnChanging refuses it; then the branch leaves the
//   model; then OnDeletion runs for each of its nodes in post-order (children before their parent,
//   siblings in index order); then the nodes are freed. During OnDeletion the whole removed branch
//   is still allocated and linked (Text, Parent, children), but no longer in the tree: Count()
//   already excludes it. The destructor raises OnDeletion but no selection callbacks.
// - An add that finds nothing selected selects the new node (through OnChanging/OnChange).
// - Only a node with children can be expanded: SetExpanded(true) on a leaf does nothing, and a
//   node that loses its last child becomes collapsed (silently). Expanding and collapsing raise
//   OnExpanded/OnCollapsed only when the state really changes, whoever changed it (call or user);
//   OnCollapsing may refuse a collapse. A collapse that hides the selected node selects the
//   collapsed ancestor that is still visible. MoveTo and Reorder keep every state of the branch.
// - Index() and GetNextSibling()/GetPrevSibling() are O(1); Count() of the tree is O(1).
#include <QString>
#include <functional>
#include <vector>

class TTreeNodes;
class TTreeModel;

enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

class TTreeNode {
public:
    // The owner's record (a CNote in the main tree); never freed here.
    void* Data() const { return FData; }
    void SetData(void* data);

    const QString& Text() const { return FText; }
    void SetText(const QString& text);

    TTreeNode* Parent() const { return FParent; }
    int Index() const;                 // position among its siblings
    int Count() const { return int(FChildren.size()); }
    bool HasChildren() const { return !FChildren.empty(); }
    TTreeNode* Item(int index) const;  // child, or nullptr when out of range
    int Level() const;                 // 0 for a top-level node

    TTreeNode* GetFirstChild() const;
    TTreeNode* GetLastChild() const;
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    TTreeNode* GetNext() const;        // pre-order successor in the whole tree
    bool HasAsParent(const TTreeNode* ancestor) const; // true when ancestor is above this node
    // Pre-order successor inside the branch of root (nullptr past its last node).
    TTreeNode* GetNextInBranch(const TTreeNode* root) const;
    int BranchDepth() const;           // levels below this node: 0 for a leaf
    int InnerChildCount() const { return FInnerChildren; } // children that have children
    bool IsVisible() const;            // every ancestor is expanded

    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool expanded);
    void Expand(bool recurse);
    void Collapse(bool recurse);

    bool Selected() const;
    void MoveTo(TTreeNode* destination, TNodeAttachMode mode);
    void Delete();                     // removes this node and its branch
    void DeleteChildren();
    void EditText();                   // selects the node and starts the in-place title editor
    void MakeVisible();                // expands the ancestors and scrolls to the node

    TTreeNodes* Owner() const { return FOwner; }

    // Calls f(Data()) for this node and every node of its branch, in pre-order and without
    // recursion. Leaves are met through their parent's record list, so a large branch costs little
    // more than a plain loop over its records. f must not change the tree or any node's record.
    template <typename F>
    void ForEachDataInBranch(F&& f);

private:
    friend class TTreeNodes;
    friend class TTreeModel;
    explicit TTreeNode(TTreeNodes* owner) : FOwner(owner) {}
    ~TTreeNode() = default;

    void* FData = nullptr;
    TTreeNodes* FOwner;
    TTreeNode* FParent = nullptr;
    std::vector<TTreeNode*> FChildren;
    // FChildren[i]->FData, in step with FChildren, so a walk over leaves reads one list.
    std::vector<void*> FChildData;
    QString FText;
    bool FExpanded = false;
    int FIndex = 0;                    // kept exact by every change of the sibling list
    // How many of FChildren have children of their own: 0 lets a branch walk take the children
    // as leaves. Kept, with FChildData, by TTreeNodes::InsertChildren and EraseChild.
    int FInnerChildren = 0;
};

template <typename F>
void TTreeNode::ForEachDataInBranch(F&& f)
{
    // The cursor of the level being walked stays in locals and the stack holds only the levels
    // above it. A parent whose children are all leaves hands over its record list instead.
    auto leaves = [&f](const TTreeNode* parent) {
        for (void* data : parent->FChildData)
            f(data);
    };
    f(FData);
    if (FInnerChildren == 0) {
        leaves(this);
        return;
    }
    struct Level { TTreeNode* const* At; TTreeNode* const* End; };
    std::vector<Level> stack;
    TTreeNode* const* at = FChildren.data();
    TTreeNode* const* end = at + FChildren.size();
    for (;;) {
        while (at != end) {
            TTreeNode* n = *at++;
            f(n->FData);
            if (!n->FChildren.empty()) {
                if (n->FInnerChildren == 0) {
                    // Siblings like this one are common: fetch the next one's lists while
                    // this one's leaves are being met.
                    if (at != end) {
                        __builtin_prefetch(*at);
                        if (end - at > 1)
                            __builtin_prefetch(at[1]);
                    }
                    leaves(n);
                    continue;
                }
                stack.push_back({at, end});
                at = n->FChildren.data();
                end = at + n->FChildren.size();
            }
        }
        if (stack.empty())
            return;
        at = stack.back().At;
        end = stack.back().End;
        stack.pop_back();
    }
}

// The nodes of one tree. Owned by its TMirTree (or stand-alone in tests, without a view).
class TTreeNodes {
public:
    TTreeNodes();
    ~TTreeNodes();                     // deletes every node, raising OnDeletion for each
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    int Count() const;                 // every node in the tree
    TTreeNode* GetFirstNode() const;   // first top-level node, or nullptr
    int TopCount() const;
    TTreeNode* TopItem(int index) const;

    // The VCL-style insertion calls: Add* append after the last sibling of the given node
    // (top level when it is nullptr), AddChild* under it, Insert* before it.
    TTreeNode* AddObject(TTreeNode* sibling, const QString& text, void* data);
    TTreeNode* AddObjectFirst(TTreeNode* sibling, const QString& text, void* data);
    TTreeNode* AddChildObject(TTreeNode* parent, const QString& text, void* data);
    TTreeNode* AddChildObjectFirst(TTreeNode* parent, const QString& text, void* data);
    TTreeNode* InsertObject(TTreeNode* sibling, const QString& text, void* data);
    // The same by mode: naAdd/naAddFirst/naInsert relative to anchor as a sibling,
    // naAddChild/naAddChildFirst under it (top level when anchor is nullptr).
    // Returns nullptr when anchor belongs to another tree.
    TTreeNode* AddObjectAt(TTreeNode* anchor, TNodeAttachMode mode, const QString& text, void* data);

    void Delete(TTreeNode* node);      // the node with its branch
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const;

    void FullExpand();
    void FullCollapse();

    TTreeNode* Selected() const { return FSelected; }
    // Selects the node (nullptr clears the selection, storing the node being left through
    // OnChanging), expanding its ancestors and scrolling to it. Selecting the selected node does
    // nothing. Returns false when OnChanging refused.
    bool SetSelected(TTreeNode* node);

    // Puts the children of parent (top level when nullptr) in the given order in one step: the
    // vector holds exactly the current children. No selection change, expansion kept.
    // Returns false (and changes nothing) when order is not a permutation of those children.
    bool Reorder(TTreeNode* parent, const std::vector<TTreeNode*>& order);

    // Moves every top-level branch of source, in source's order, into this tree as children of
    // parent (top level when nullptr) starting at position, in one step: one insertion for the
    // view, the branches' expanded states kept, no callback of either tree (this tree's
    // selection stays; with none, the first adopted node is selected). source ends empty, with
    // nothing selected. Returns false (and changes nothing) when parent belongs to another tree,
    // position is out of range, or source is this tree.
    bool AdoptTopLevel(TTreeNodes& source, TTreeNode* parent, int position);

    // Callbacks of the owner.
    std::function<void(TTreeNode*)> OnDeletion;
    std::function<void(TTreeNode* newNode, bool& allowChange)> OnChanging;
    std::function<void(TTreeNode*)> OnChange;
    std::function<void(TTreeNode*, QString& text)> OnEdited;  // in-place edit ended with text
    // Asked by the view before the title editor opens (EditText, F2, a click on the selected title).
    std::function<void(TTreeNode*, bool& allowEdit)> OnEditing;
    std::function<void(TTreeNode*, bool& allowCollapse)> OnCollapsing;
    std::function<void(TTreeNode*)> OnExpanded;
    std::function<void(TTreeNode*)> OnCollapsed;

    TTreeModel* Model() const { return FModel; }

private:
    friend class TTreeNode;
    friend class TTreeModel;
    std::vector<TTreeNode*>& SiblingsOf(TTreeNode* parent) { return parent ? parent->FChildren : FTop; }
    const std::vector<TTreeNode*>& SiblingsOf(const TTreeNode* parent) const
    {
        return parent ? parent->FChildren : FTop;
    }
    TTreeNode* InsertNew(TTreeNode* parent, int position, const QString& text, void* data);
    void RemoveBranch(TTreeNode* node);
    bool Select(TTreeNode* node, bool force);
    bool ChangeExpanded(TTreeNode* node, bool expanded); // false when OnCollapsing refused
    void RevealSelected();             // after collapses: select the visible collapsed ancestor
    void ExpandAncestors(TTreeNode* node);
    void LostLastChild(TTreeNode* node);
    void CollectPostOrder(TTreeNode* root, std::vector<TTreeNode*>& out) const;
    void NotifyAndFree(std::vector<TTreeNode*>& nodes, bool notify);
    static void Renumber(std::vector<TTreeNode*>& list, int from);
    // The changes of a child list (the top level when parent is nullptr), which keep the
    // indexes, the parent's record list and the inner-child counts of the parent and its
    // parent. The nodes inserted already have parent as FParent.
    void InsertChildren(TTreeNode* parent, int position, TTreeNode* const* first, int count);
    void EraseChild(TTreeNode* parent, int row);

    TTreeModel* FModel;
    std::vector<TTreeNode*> FTop;
    TTreeNode* FSelected = nullptr;
    int FCount = 0;
    int FUpdateDepth = 0;
};

// Holds a tree update (BeginUpdate/EndUpdate) on every way out of a scope.
class TUpdateGuard {
public:
    explicit TUpdateGuard(TTreeNodes& nodes) : FNodes(nodes) { FNodes.BeginUpdate(); }
    ~TUpdateGuard() { FNodes.EndUpdate(); }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    TTreeNodes& FNodes;
};
