#pragma once
// Helpers for the tree tests: trees written as "A(B,C(D)),E", records that count their live
// instances, and a full check of the layer (and of its model) against itself.
#include "platform/tree/TTreeModel.h"
#include "platform/tree/TTreeNode.h"
#include <QString>
#include <QStringList>
#include <algorithm>
#include <random>
#include <vector>

namespace treetest {

// The record hung on every node; freed by the OnDeletion handler.
struct Rec {
    static inline int Live = 0;
    QString Name;
    explicit Rec(QString name) : Name(std::move(name)) { ++Live; }
    ~Rec() { --Live; }
    Rec(const Rec&) = delete;
    Rec& operator=(const Rec&) = delete;
};

inline Rec* RecOf(const TTreeNode* node) { return static_cast<Rec*>(node->Data()); }

// Walks shape ("A(B,C*(D))": children in brackets, "*" after a name expands it) in pre-order,
// making each node with add(parent, name) under top; returns the nodes marked to expand.
template <class Add>
std::vector<TTreeNode*> MakeShape(const QString& shape, TTreeNode* top, Add add)
{
    std::vector<TTreeNode*> parents{top};
    TTreeNode* last = nullptr;
    QString name;
    auto flush = [&] {
        if (name.isEmpty())
            return;
        last = add(parents.back(), name);
        name.clear();
    };
    std::vector<TTreeNode*> toExpand;
    for (QChar c : shape) {
        if (c == '(') {
            flush();
            parents.push_back(last);
        } else if (c == ')') {
            flush();
            parents.pop_back();
        } else if (c == ',') {
            flush();
        } else if (c == '*') {
            flush();
            toExpand.push_back(last);
        } else if (!c.isSpace()) {
            name += c;
        }
    }
    flush();
    return toExpand;
}

// Builds the nodes of shape under the top level of an empty tree.
inline void Build(TTreeNodes& nodes, const QString& shape)
{
    const auto toExpand = MakeShape(shape, nullptr, [&](TTreeNode* parent, const QString& name) {
        return nodes.AddChildObject(parent, name, new Rec(name));
    });
    for (TTreeNode* n : toExpand)
        n->SetExpanded(true);
}

inline QString ShapeOf(const std::vector<TTreeNode*>& list, bool marks)
{
    QStringList parts;
    for (const TTreeNode* n : list) {
        QString s = n->Text();
        if (marks && n->Expanded())
            s += '*';
        if (n->HasChildren()) {
            std::vector<TTreeNode*> kids;
            for (int i = 0; i < n->Count(); ++i)
                kids.push_back(n->Item(i));
            s += '(' + ShapeOf(kids, marks) + ')';
        }
        parts << s;
    }
    return parts.join(',');
}

// The tree as Build takes it; with marks, expanded nodes carry a "*".
inline QString Shape(const TTreeNodes& nodes, bool marks = false)
{
    std::vector<TTreeNode*> top;
    for (int i = 0; i < nodes.TopCount(); ++i)
        top.push_back(nodes.TopItem(i));
    return ShapeOf(top, marks);
}

inline TTreeNode* Find(const TTreeNodes& nodes, const QString& name)
{
    for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext()) {
        if (n->Text() == name)
            return n;
    }
    return nullptr;
}

inline QString NameOf(const TTreeNode* node) { return node ? node->Text() : QStringLiteral("-"); }

// Checks every link of the layer and, when the model is given, that the model shows exactly it.
// Returns an empty string when all is well, else what is wrong.
inline QString Check(const TTreeNodes& nodes, bool requireSelection = true)
{
    const TTreeModel* model = nodes.Model();
    int count = 0;
    bool selectedFound = false;
    // Walk level by level without recursion so deep trees are checked too.
    std::vector<TTreeNode*> pending;
    for (int i = 0; i < nodes.TopCount(); ++i)
        pending.push_back(nodes.TopItem(i));
    if (model->rowCount() != nodes.TopCount())
        return "model top row count";
    while (!pending.empty()) {
        TTreeNode* n = pending.back();
        pending.pop_back();
        ++count;
        if (n->Owner() != &nodes)
            return "owner of " + n->Text();
        if (n == nodes.Selected())
            selectedFound = true;
        const TTreeNode* parent = n->Parent();
        const int row = n->Index();
        const TTreeNode* atRow = parent ? parent->Item(row) : nodes.TopItem(row);
        if (atRow != n)
            return "index of " + n->Text();
        const QModelIndex parentIndex = model->IndexOf(parent);
        const QModelIndex index = model->index(row, 0, parentIndex);
        if (model->NodeOf(index) != n || model->parent(index) != parentIndex)
            return "model index of " + n->Text();
        if (model->rowCount(index) != n->Count())
            return "model row count of " + n->Text();
        if (n->Expanded() && !n->HasChildren())
            return "expanded leaf " + n->Text();
        int inner = 0;
        for (int i = 0; i < n->Count(); ++i) {
            if (n->Item(i)->Parent() != n)
                return "parent of " + n->Item(i)->Text();
            inner += n->Item(i)->HasChildren() ? 1 : 0;
            pending.push_back(n->Item(i));
        }
        if (n->InnerChildCount() != inner)
            return QString("inner child count of %1: %2, not %3").arg(n->Text()).arg(n->InnerChildCount()).arg(inner);
    }
    if (count != nodes.Count())
        return QString("Count() %1, walked %2").arg(nodes.Count()).arg(count);
    // The record walk takes shortcuts through all-leaf child lists: it must still meet every
    // node's record, in pre-order.
    for (int i = 0; i < nodes.TopCount(); ++i) {
        TTreeNode* top = nodes.TopItem(i);
        std::vector<void*> records;
        top->ForEachDataInBranch([&records](void* data) { records.push_back(data); });
        size_t at = 0;
        for (TTreeNode* n = top; n; n = n->GetNextInBranch(top), ++at) {
            if (at >= records.size() || records[at] != n->Data())
                return "record walk of " + top->Text() + " misses " + n->Text();
        }
        if (at != records.size())
            return "record walk of " + top->Text() + " meets a node twice";
    }
    if (nodes.Selected() && !selectedFound)
        return "selected node not in the tree";
    if (requireSelection && count > 0 && !nodes.Selected())
        return "no node selected";
    return {};
}

// OnDeletion that frees the record and logs the node's name.
inline void FreeRecords(TTreeNodes& nodes, QStringList* log = nullptr)
{
    nodes.OnDeletion = [log](TTreeNode* node) {
        Rec* rec = RecOf(node);
        if (!rec) {  // a second call for the same node
            if (log)
                *log << "twice:" + node->Text();
            return;
        }
        if (log)
            *log << rec->Name;
        delete rec;
        node->SetData(nullptr);
    };
}

// One random change of the tree: an add, a move (often refused), a delete, a reorder, an
// expansion toggle, a DeleteChildren or a selection. Returns false when a Reorder was refused.
inline bool RandomOperation(TTreeNodes& nodes, std::mt19937& rng, int serial)
{
    if (nodes.Count() == 0)
        nodes.AddObject(nullptr, "again", new Rec("again"));
    auto pick = [&]() {
        int k = int(rng() % unsigned(nodes.Count()));
        TTreeNode* n = nodes.GetFirstNode();
        while (k-- > 0)
            n = n->GetNext();
        return n;
    };
    TTreeNode* a = pick();
    TTreeNode* b = pick();
    const QString name = QString("N%1").arg(serial);
    switch (rng() % 10) {
    case 0:
    case 1:
    case 2: nodes.AddObjectAt(a, TNodeAttachMode(rng() % 5), name, new Rec(name)); break;
    case 3:
    case 4:
    case 5: a->MoveTo(b, TNodeAttachMode(rng() % 5)); break;
    case 6:
        if (nodes.Count() > 20)
            a->Delete();
        break;
    case 7: {
        std::vector<TTreeNode*> kids;
        for (int i = 0; i < a->Count(); ++i)
            kids.push_back(a->Item(i));
        std::shuffle(kids.begin(), kids.end(), rng);
        return nodes.Reorder(a, kids);
    }
    case 8:
        if (rng() % 2) {
            a->SetExpanded(!a->Expanded());
        } else {  // records change hands: each is still owned once
            void* data = a->Data();
            a->SetData(b->Data());
            b->SetData(data);
        }
        break;
    default:
        if (nodes.Count() > 40)
            a->DeleteChildren();
        else
            nodes.SetSelected(a);
        break;
    }
    return true;
}

} // namespace treetest
