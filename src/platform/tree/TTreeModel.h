#pragma once
// The item model over one TTreeNodes: a thin adapter that the node layer drives with the
// begin/end notifications of each change (inserts, moves, removals, reorders; never a reset while
// the tree lives). Column 0 only; DisplayRole and EditRole are the node's Text; an edit ending in
// setData goes through OnEdited. The extra signals carry what a view has to mirror of the layer.
#include <QAbstractItemModel>

class TTreeNode;
class TTreeNodes;

class TTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TTreeModel(TTreeNodes* nodes);

    TTreeNodes* Nodes() const { return FNodes; }
    QModelIndex IndexOf(const TTreeNode* node) const;   // invalid for nullptr
    TTreeNode* NodeOf(const QModelIndex& index) const;  // nullptr for an invalid index

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void NodeExpandedChanged(const QModelIndex& index, bool expanded);
    void SelectedNodeChanged(const QModelIndex& index);    // invalid when nothing is selected
    void ScrollToRequested(const QModelIndex& index);
    void EditRequested(const QModelIndex& index);
    void UpdatingChanged(bool updating);

private:
    friend class TTreeNodes;
    friend class TTreeNode;
    TTreeNodes* FNodes;
};
