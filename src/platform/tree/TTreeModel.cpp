/*
 * Translates between Qt model indexes and tree nodes, so that a view reads the node lists directly
 * instead of a copy. An index made here carries its node pointer; a query goes from the index
 * through NodeOf to the node and on to the sibling list of its owner, and IndexOf leads back. An
 * edit takes the same path and ends in the node's own SetText.
 */
#include "platform/tree/TTreeModel.h"
#include "platform/tree/TTreeNode.h"

TTreeModel::TTreeModel(TTreeNodes* nodes) : FNodes(nodes) {}

QModelIndex TTreeModel::IndexOf(const TTreeNode* node) const
{
    if (!node)
        return {};
    // The row is the cached FIndex, so no search among the siblings is needed.
    return createIndex(node->FIndex, 0, const_cast<TTreeNode*>(node));
}

TTreeNode* TTreeModel::NodeOf(const QModelIndex& index) const
{
    // The internal pointer of another model's index need not be a node, so the model is compared
    // before the cast.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TTreeNode*>(index.internalPointer());
}

QModelIndex TTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    // An invalid parent becomes nullptr here, and SiblingsOf answers that with the top-level list.
    const auto& list = FNodes->SiblingsOf(NodeOf(parent));
    if (row >= int(list.size()))
        return {};
    return createIndex(row, 0, list[size_t(row)]);
}

QModelIndex TTreeModel::parent(const QModelIndex& child) const
{
    const TTreeNode* node = NodeOf(child);
    // A top-level node has a null FParent, for which IndexOf gives the invalid index that Qt takes
    // as the root.
    return node ? IndexOf(node->FParent) : QModelIndex();
}

int TTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(FNodes->SiblingsOf(NodeOf(parent)).size());
}

int TTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TTreeModel::data(const QModelIndex& index, int role) const
{
    const TTreeNode* node = NodeOf(index);
    if (node && (role == Qt::DisplayRole || role == Qt::EditRole))
        return node->Text();
    return {};
}

bool TTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TTreeNode* node = NodeOf(index);
    if (!node || role != Qt::EditRole)
        return false;
    QString text = value.toString();
    // OnEdited takes the text by reference and runs first, so what it leaves there is what gets
    // stored. SetText then emits dataChanged, which is why setData doesn't.
    if (FNodes->OnEdited)
        FNodes->OnEdited(node, text);
    node->SetText(text);
    return true;
}

Qt::ItemFlags TTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Draggable only so that the view starts a drag; TMirTree::startDrag builds it.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
}
