#pragma once
// The tree view of the main window and the preferences preview: a QTreeView over the nodes it
// owns (Items()), mirroring the layer's selected node and expanded states both ways, with in-place
// title editing and two events that give each item its font and colours before it is painted.
// A click or key only moves the view's current item; the layer's SetSelected decides (OnChanging
// may refuse) and the view then shows the layer's choice. Qt's own drag and drop is off.
#include "platform/tree/TTreeNode.h"
#include "platform/values/TColor.h"
#include "platform/values/TFontValue.h"
#include <QFont>
#include <QTreeView>
#include <functional>
#include <vector>

class TTreeModel;
class TMirTreeDelegate;
class QMimeData;
class QKeyEvent;

class TMirTree : public QTreeView {
    Q_OBJECT
public:
    explicit TMirTree(QWidget* parent = nullptr);
    ~TMirTree() override;

    TTreeNodes* Items() const { return &FItems; }
    TTreeModel* Model() const;
    TTreeNode* Selected() const { return FItems.Selected(); }
    bool SetSelected(TTreeNode* node) { return FItems.SetSelected(node); }
    QModelIndex IndexOf(const TTreeNode* node) const;
    TTreeNode* NodeOf(const QModelIndex& index) const;
    TTreeNode* GetNodeAt(const QPoint& viewportPos) const;  // nullptr over empty space
    QRect NodeRect(const TTreeNode* node) const;            // in viewport coordinates

    void FullExpand() { FItems.FullExpand(); }
    void FullCollapse() { FItems.FullCollapse(); }
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // Dotted lines joining each item to its parent and siblings (on by default).
    bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool show);
    // The expand and collapse buttons beside items with children (on by default). Without them
    // a double click or the keys still expand and collapse.
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool show);
    // The indent of each level as set (the setting); the tree draws with at least MinimumIndent,
    // so the expand buttons and lines keep room beside every level.
    int Indent() const { return FIndent; }
    void SetIndent(int indent);
    static constexpr int MinimumIndent = 12;
    using QTreeView::edit;

    // The node highlighted as the target of a drag (nullptr: none). Cleared when it is deleted.
    TTreeNode* DropTarget() const { return FDropTarget; }
    void SetDropTarget(TTreeNode* node);
    // Title fonts or colours changed, maybe of many items: one relayout and repaint.
    void TitlesChanged();

    // Raised for every key pressed in the tree (not in its title editor) before the view's own
    // handling; returning true takes the key from the view.
    std::function<bool(TMirTree*, QKeyEvent*)> OnKeyDown;

    // Custom draw. OnGetDrawFont is raised before every item is painted and leaves the title font
    // in DrawFont (its name and style count; items are painted at this tree's font size).
    // OnGetDrawColors is raised before an item that is not selected is painted and leaves its
    // colours in DrawTextColor and DrawBackColor (system colours resolved against the application's palette, never the tree's).
    // Selected items take the palette's highlight colours. Handlers must not change the items.
    std::function<void(TMirTree*, TTreeNode*)> OnGetDrawColors;
    std::function<void(TMirTree*, TTreeNode*)> OnGetDrawFont;
    TColor DrawTextColor = clWindowText;
    TColor DrawBackColor = clWindow;
    TFontValue DrawFont;

    // The font an item is painted in after OnGetDrawFont: DrawFont's name and style at the size of
    // this tree's font. The few fonts a tree shows are kept, so repaints build none anew.
    // The reference holds until the next call.
    const QFont& DrawQFont() const;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    void ShowSelected(const QModelIndex& index);
    void ShowExpanded(const QModelIndex& index, bool expanded);
    void CurrentChangedByView(const QModelIndex& current);
    void ExpandedByView(const QModelIndex& index);
    void CollapsedByView(const QModelIndex& index);
    void KeepSelectionHighlighted();

    // A member, not a pointer: OnDeletion handlers run from its destructor may still call Items().
    mutable TTreeNodes FItems;
    TMirTreeDelegate* FDelegate = nullptr;
    TTreeNode* FDropTarget = nullptr;
    bool FShowLines = true;
    bool FShowButtons = true;
    int FIndent = 20;
    int FSyncing = 0;                   // > 0 while the view is set from the layer
    bool FEditRequested = false;        // the layer's EditText is opening the editor
    struct TDrawFontEntry {
        QString Name;
        int Style;
        QFont Font;
    };
    mutable std::vector<TDrawFontEntry> FDrawFonts;  // emptied when the tree's font changes

public:
    // Drag and drop, decided by the owner (TMirTreeDragDrop.cpp). A drag begins when the user
    // drags the selected node with the mouse: OnStartDrag gives its data (nullptr: no drag), and
    // OnEndDrag runs once it has ended, dropped or not. OnDragOver says whether a drag carrying
    // this data may drop on the tree; while it may, the node under the mouse is the drop target
    // (none over empty space). OnDragDrop runs for an accepted drop, with the drop target set to
    // the node under the pointer (nullptr over empty space); it is cleared afterwards. Qt's own
    // row drag (move and remove) is not used.
    std::function<QMimeData*(TMirTree*)> OnStartDrag;
    std::function<void(TMirTree*)> OnEndDrag;
    std::function<bool(TMirTree*, const QMimeData*)> OnDragOver;
    std::function<void(TMirTree*, const QMimeData*)> OnDragDrop;
    // Lets the user start drags and the tree take drops (off until the owner has set the hooks).
    void EnableDragDrop();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool AcceptDrag(QDropEvent* event);
};
