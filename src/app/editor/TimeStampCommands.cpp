// Time Stamp: the chosen date or time goes into the note at the caret, or into the selected note's
// title when the tree has the focus or a title is being edited.
#include "app/TMainForm.h"

#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/TimeStampForm.h"

TControlRows EditorTimeStampRows()
{
    return {
        MenuItem(QStringLiteral("TimeStamp"), QStringLiteral("&Tools"), 140, QStringLiteral("Time Stamp"), &TMainForm::TimeStampClick),
        Separator(QStringLiteral("&Tools"), 150),
        BarButton(QStringLiteral("TimeStamp1"), QStringLiteral("#ToolBar"), 530, QStringLiteral("Time Stamp"),
                  &TMainForm::TimeStampClick, QStringLiteral("appointment-new")),
    };
}

void TMainForm::TimeStampClick()
{
    // Where the stamp goes is decided by the focus the command found, before the dialog took it.
    const bool intoTitle = Tree->hasFocus() || Tree->IsEditing();
    const QString stamp = AskTimeStamp();
    if (stamp.isEmpty())
        return;
    if (intoTitle) {
        if (TTreeNode* node = Nodes().Selected()) {
            node->SetText(stamp);
            Doc.Modified = true;
        }
        return;
    }
    Note->SetSelText(stamp);
    if (Note->isVisible() && Note->isEnabled() && Note->window()->isEnabled())
        Note->setFocus();
}
