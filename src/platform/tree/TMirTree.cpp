#include "platform/tree/TMirTree.h"
#include "platform/tree/TMirTreeDelegate.h"
#include "platform/tree/TTreeModel.h"
#include <QEvent>
#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Holds FSyncing up while the view is set from the layer, so its own signals are not taken as the
// user's doing.
struct SyncScope {
    int& Depth;
    explicit SyncScope(int& depth) : Depth(depth) { ++Depth; }
    ~SyncScope() { --Depth; }
};
}

TMirTree::TMirTree(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setAnimated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Notes are moved by the layer's MoveTo; Qt's own drag (move and remove) is never used.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    FDelegate = new TMirTreeDelegate(this);
    setItemDelegate(FDelegate);
    setModel(FItems.Model());

    TTreeModel* model = FItems.Model();
    connect(model, &TTreeModel::SelectedNodeChanged, this, &TMirTree::ShowSelected);
    connect(model, &TTreeModel::NodeExpandedChanged, this, &TMirTree::ShowExpanded);
    connect(model, &TTreeModel::ScrollToRequested, this, [this](const QModelIndex& index) { scrollTo(index); });
    connect(model, &TTreeModel::EditRequested, this, [this](const QModelIndex& index) {
        FEditRequested = true;
        edit(index, QAbstractItemView::AllEditTriggers, nullptr);
        FEditRequested = false;
    });
    connect(model, &TTreeModel::UpdatingChanged, this, [this](bool updating) { setUpdatesEnabled(!updating); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { CurrentChangedByView(current); });
    connect(this, &QTreeView::expanded, this, &TMirTree::ExpandedByView);
    connect(this, &QTreeView::collapsed, this, &TMirTree::CollapsedByView);
    KeepSelectionHighlighted();
    SetIndent(FIndent);
}

TMirTree::~TMirTree()
{
    // No signal of the dying model may reach a half-destroyed view; the nodes (and their
    // OnDeletion calls) go with FItems right after this body.
    disconnect(FItems.Model(), nullptr, this, nullptr);
    disconnect(selectionModel(), nullptr, this, nullptr);
    setModel(nullptr);
}

TTreeModel* TMirTree::Model() const { return FItems.Model(); }

QModelIndex TMirTree::IndexOf(const TTreeNode* node) const { return FItems.Model()->IndexOf(node); }

TTreeNode* TMirTree::NodeOf(const QModelIndex& index) const { return FItems.Model()->NodeOf(index); }

TTreeNode* TMirTree::GetNodeAt(const QPoint& viewportPos) const { return NodeOf(indexAt(viewportPos)); }

QRect TMirTree::NodeRect(const TTreeNode* node) const { return node ? visualRect(IndexOf(node)) : QRect(); }

void TMirTree::SetDropTarget(TTreeNode* node)
{
    if (node == FDropTarget)
        return;
    const QRect old = NodeRect(FDropTarget);
    FDropTarget = node;
    viewport()->update(old);
    viewport()->update(NodeRect(node));
}

void TMirTree::SetShowButtons(bool show)
{
    if (show == FShowButtons)
        return;
    FShowButtons = show;
    viewport()->update();
}

void TMirTree::SetIndent(int indent)
{
    FIndent = indent;
    const int drawn = std::max(indent, MinimumIndent);
    if (indentation() != drawn)
        setIndentation(drawn);
}

void TMirTree::mousePressEvent(QMouseEvent* event)
{
    // With the buttons hidden, a click where a button would be neither expands nor collapses.
    if (!FShowButtons && event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && model()->hasChildren(index)) {
            const QRect item = visualRect(index);
            const int x = event->position().toPoint().x();
            const bool onButton = isRightToLeft() ? x > item.right() && x <= item.right() + indentation()
                                                  : x < item.left() && x >= item.left() - indentation();
            if (onButton) {
                event->accept();
                return;
            }
        }
    }
    QTreeView::mousePressEvent(event);
}

void TMirTree::SetShowLines(bool show)
{
    if (show == FShowLines)
        return;
    FShowLines = show;
    viewport()->update();
}

void TMirTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const TTreeNode* node = NodeOf(index);
    if (FShowLines && node && indentation() > 0) {
        // Column by column from the item's own towards the left: an elbow for the item, a
        // vertical line wherever an ancestor has a sibling below it.
        const int indent = indentation();
        const bool reverse = isRightToLeft();
        const int midY = rect.top() + rect.height() / 2;
        QBrush dots(palette().color(QPalette::Mid), Qt::Dense4Pattern);
        painter->save();
        painter->setBrushOrigin(0, 0);
        int left = reverse ? rect.left() : rect.right() + 1 - indent;
        const int step = reverse ? indent : -indent;
        auto column = [&](int x) { return reverse ? x - rect.left() < rect.width() : x + indent > rect.left(); };
        const TTreeNode* n = node;
        bool own = true;
        while (n && column(left)) {
            if (!n->Parent() && !rootIsDecorated())
                break;
            const int midX = left + indent / 2;
            const bool below = n->GetNextSibling() != nullptr;
            if (own) {
                const bool above = n->Parent() || n->Index() > 0;
                const int top = above ? rect.top() : midY;
                const int bottom = below ? rect.bottom() : midY;
                painter->fillRect(QRect(QPoint(midX, top), QPoint(midX, bottom)), dots);
                const int edge = reverse ? left : left + indent - 1;
                painter->fillRect(QRect(QPoint(std::min(midX, edge), midY), QPoint(std::max(midX, edge), midY)), dots);
                own = false;
            } else if (below) {
                painter->fillRect(QRect(QPoint(midX, rect.top()), QPoint(midX, rect.bottom())), dots);
            }
            n = n->Parent();
            left += step;
        }
        painter->restore();
    }
    // The style draws nothing there but the expand buttons.
    if (FShowButtons)
        QTreeView::drawBranches(painter, rect, index);
}

const QFont& TMirTree::DrawQFont() const
{
    for (const TDrawFontEntry& entry : FDrawFonts) {
        if (entry.Style == DrawFont.Style && entry.Name == DrawFont.Name)
            return entry.Font;
    }
    if (FDrawFonts.size() >= 64)  // a tree of many fonts: start again rather than grow
        FDrawFonts.clear();
    QFont f = font();
    f.setFamily(DrawFont.Name);
    f.setBold(DrawFont.Bold());
    f.setItalic(DrawFont.Italic());
    f.setUnderline(DrawFont.Underline());
    f.setStrikeOut(DrawFont.StrikeOut());
    FDrawFonts.push_back({DrawFont.Name, DrawFont.Style, f});
    return FDrawFonts.back().Font;
}

bool TMirTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    TTreeNode* node = NodeOf(index);
    // A click on the selected item only arms a timer here; the editor opens from it later through
    // this same call with AllEditTriggers, and the owner is asked then.
    const bool opens = node && state() != QAbstractItemView::EditingState &&
                       (trigger == QAbstractItemView::AllEditTriggers ||
                        ((editTriggers() & trigger) && trigger != QAbstractItemView::SelectedClicked));
    // That timer runs out after the double-click time: a click elsewhere in the meantime (into
    // the editor, to type) has taken the focus, and the typing must not go into a title.
    if (opens && trigger == QAbstractItemView::AllEditTriggers && !FEditRequested && !hasFocus())
        return false;
    if (opens && FItems.OnEditing) {
        bool allow = true;
        FItems.OnEditing(node, allow);
        if (!allow)
            return false;
    }
    return QTreeView::edit(index, trigger, event);
}

QItemSelectionModel::SelectionFlags TMirTree::selectionCommand(const QModelIndex&, const QEvent*) const
{
    // The view only moves its current item; the layer decides the selection and shows it.
    return QItemSelectionModel::NoUpdate;
}

void TMirTree::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        KeepSelectionHighlighted();
        break;
    case QEvent::FontChange:
        FDrawFonts.clear();
        break;
    default:
        break;
    }
}

void TMirTree::mouseMoveEvent(QMouseEvent* event)
{
    // The selection follows a click, not a mouse dragged over the items (which becomes a drag of
    // the note once dragging is enabled).
    if ((event->buttons() & Qt::LeftButton) && !dragEnabled() && state() != QAbstractItemView::DraggingState) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void TMirTree::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown && OnKeyDown(this, event)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TMirTree::KeepSelectionHighlighted()
{
    // The selected note stays highlighted when the tree loses the focus or the window its
    // activation: the inactive highlight is the active one.
    QPalette p = palette();
    const QColor highlight = p.color(QPalette::Active, QPalette::Highlight);
    const QColor highlightText = p.color(QPalette::Active, QPalette::HighlightedText);
    if (p.color(QPalette::Inactive, QPalette::Highlight) == highlight &&
        p.color(QPalette::Inactive, QPalette::HighlightedText) == highlightText)
        return;
    p.setColor(QPalette::Inactive, QPalette::Highlight, highlight);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, highlightText);
    setPalette(p);
}

void TMirTree::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    if (FDropTarget) {
        const TTreeNode* parentNode = NodeOf(parent);
        for (const TTreeNode* n = FDropTarget; n; n = n->Parent()) {
            if (n->Parent() == parentNode) {
                if (n->Index() >= start && n->Index() <= end)
                    FDropTarget = nullptr;
                break;
            }
        }
    }
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void TMirTree::ShowSelected(const QModelIndex& index)
{
    SyncScope sync(FSyncing);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->clear();
}

void TMirTree::ShowExpanded(const QModelIndex& index, bool expanded)
{
    if (!index.isValid() || isExpanded(index) == expanded)
        return;
    SyncScope sync(FSyncing);
    setExpanded(index, expanded);
}

void TMirTree::CurrentChangedByView(const QModelIndex& current)
{
    if (FSyncing)
        return;
    TTreeNode* node = NodeOf(current);
    if (node && node != FItems.Selected()) {
        FItems.SetSelected(node);  // a refusal shows the kept selection again
        return;
    }
    // Nothing to change in the layer; put the view back on its selection.
    ShowSelected(IndexOf(FItems.Selected()));
}

void TMirTree::ExpandedByView(const QModelIndex& index)
{
    if (FSyncing)
        return;
    if (TTreeNode* node = NodeOf(index)) {
        node->SetExpanded(true);
        ShowExpanded(index, node->Expanded());
    }
}

void TMirTree::CollapsedByView(const QModelIndex& index)
{
    if (FSyncing)
        return;
    if (TTreeNode* node = NodeOf(index)) {
        node->SetExpanded(false);  // OnCollapsing may refuse: then the view is expanded again
        ShowExpanded(index, node->Expanded());
    }
}

void TMirTree::TitlesChanged()
{
    scheduleDelayedItemsLayout();
    viewport()->update();
}
