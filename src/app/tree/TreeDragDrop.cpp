// Dragging a note onto another makes it that note's last child.
#include "app/TMainForm.h"

#include "document/BranchRecord.h"
#include "document/CNote.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "app/tree/NoteDrag.h"
#include "app/interchange/Templates.h"

#include <QMimeData>
#include <QRandomGenerator>

const QString TMainForm::NoteDragMimeType = QStringLiteral("application/x-mirtanel2000-note-drag");

QMimeData* TMainForm::TreeStartDrag()
{
    Drag.Node = Nodes().Selected();
    Drag.Token.clear();
    if (!Drag.Node)
        return nullptr;
    // A fresh token per drag: a drop from another window or another run of the program, or one
    // left over from an earlier drag, never counts as this drag's.
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words, 2);
    Drag.Token = QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
    auto* data = new QMimeData;
    data->setData(NoteDragMimeType, Drag.Token);
    return data;
}

bool TMainForm::TreeDragOver(const QMimeData* data)
{
    return IsNoteDrag(data) || (!Busy() && !DroppedLocalFiles(data).isEmpty());
}

bool TMainForm::IsNoteDrag(const QMimeData* data) const
{
    return !Busy() && Drag.Node && !Drag.Token.isEmpty() && data && data->hasFormat(NoteDragMimeType) &&
           data->data(NoteDragMimeType) == Drag.Token;
}

void TMainForm::TreeDragDrop(const QMimeData* data)
{
    if (!IsNoteDrag(data)) {
        // Files from a file manager: handled as a command of their own once the drop is over.
        Templates.DroppedFiles = DroppedLocalFiles(data);
        if (!Templates.DroppedFiles.isEmpty())
            QMetaObject::invokeMethod(this, [this] { RunCommand(&TMainForm::TreeDropFileTargetDrop, nullptr); },
                                      Qt::QueuedConnection);
        return;
    }
    TTreeNode* target = Tree->DropTarget();
    TTreeNode* dragged = Drag.Node;
    // Onto itself or into its own branch: nothing moves, nothing is written.
    if (!target || target == dragged || target->HasAsParent(dragged))
        return;
    if (target->Level() + 1 + dragged->BranchDepth() >= TBranchContext{}.MaxDepth)
        return;
    SetActivity(QStringLiteral("Moving notes..."));
    Nodes().BeginUpdate();
    SaveExpandedStates(dragged);
    dragged->MoveTo(target, naAddChild);
    RestoreExpandedStates(dragged);
    Nodes().EndUpdate();
    Doc.Modified = true;
    // One drop, one move: the token is spent.
    Drag.Token.clear();
}

void TMainForm::TreeEndDrag()
{
    // A drag cancelled or released outside the tree moves nothing.
    Drag.Token.clear();
}
