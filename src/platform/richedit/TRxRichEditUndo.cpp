// Undo and redo with the kind of each step: the document's undo stack, and beside it the kind
// every step was given when it was added.
#include "platform/richedit/TRxRichEdit.h"

void TRxRichEdit::OnUndoCommandAdded()
{
    // A new step drops every redo step.
    while (!UndoKinds.empty() && UndoKinds.back().End > UndoPosition)
        UndoKinds.pop_back();
    UndoPosition = document()->availableUndoSteps();
    UndoKinds.push_back({UndoPosition, CurrentKind});
}

bool TRxRichEdit::CanUndo() const { return document()->isUndoAvailable(); }
bool TRxRichEdit::CanRedo() const { return document()->isRedoAvailable(); }

void TRxRichEdit::Undo()
{
    if (CanUndo())
        undo();
    UndoPosition = document()->availableUndoSteps();
}

void TRxRichEdit::Redo()
{
    if (CanRedo())
        redo();
    UndoPosition = document()->availableUndoSteps();
}

int TRxRichEdit::UndoKind() const
{
    if (!CanUndo())
        return ukNone;
    const int at = document()->availableUndoSteps();
    for (auto it = UndoKinds.rbegin(); it != UndoKinds.rend(); ++it)
        if (it->End <= at)
            return it->End == at ? it->Kind : ukNone;
    return ukNone;
}

int TRxRichEdit::RedoKind() const
{
    if (!CanRedo())
        return ukNone;
    const int at = document()->availableUndoSteps();
    for (const TUndoStep& s : UndoKinds)
        if (s.End > at)
            return s.Kind;
    return ukNone;
}
