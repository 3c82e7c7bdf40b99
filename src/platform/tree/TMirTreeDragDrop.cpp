// Drag and drop on the tree view: the view only tracks the drop target and the drag's life; what
// a drag carries and what a drop does is the owner's, through the hooks.
#include "platform/tree/TMirTree.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

void TMirTree::EnableDragDrop()
{
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

void TMirTree::startDrag(Qt::DropActions)
{
    if (!OnStartDrag || !Selected())
        return;
    QMimeData* data = OnStartDrag(this);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    SetDropTarget(nullptr);
    if (OnEndDrag)
        OnEndDrag(this);
}

bool TMirTree::AcceptDrag(QDropEvent* event)
{
    const bool accept = OnDragOver && OnDragOver(this, event->mimeData());
    if (!accept) {
        event->ignore();
        return false;
    }
    // Files from elsewhere are copied, never moved: the file manager must keep its file. They go
    // where the owner decides, so no item is marked as their target.
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return true;
    }
    // The note under the pointer, or none over empty space, where a release moves nothing.
    SetDropTarget(GetNodeAt(event->position().toPoint()));
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return true;
}

void TMirTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptDrag(event) && hasAutoScroll())
        startAutoScroll();
}

void TMirTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (AcceptDrag(event) && hasAutoScroll())
        startAutoScroll();
}

void TMirTree::dragLeaveEvent(QDragLeaveEvent* event)
{
    stopAutoScroll();
    SetDropTarget(nullptr);
    event->accept();
}

void TMirTree::dropEvent(QDropEvent* event)
{
    stopAutoScroll();
    if (!AcceptDrag(event))
        return;
    // The drop lands on the note under the pointer; over empty space on none, whatever the drag
    // last passed over.
    SetDropTarget(GetNodeAt(event->position().toPoint()));
    if (OnDragDrop)
        OnDragDrop(this, event->mimeData());
    SetDropTarget(nullptr);
}

void TMirTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press before it armed a drag on the selected item; a double click is no drag, and
    // the view ignores double clicks while a drag is armed.
    if (state() == DraggingState)
        setState(NoState);
    QTreeView::mouseDoubleClickEvent(event);
}
