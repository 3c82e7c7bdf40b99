// Undo and redo with the kind of each step: the document's undo stack, and beside it the kind
// every step was given when it was added.
#include "platform/richedit/TRxRichEdit.h"

void TRxRichEdit::OnUndoCommandAdded()
{
    // A new step drops every redo step; the one just added is the top of the undo stack.
    const int steps = document()->availableUndoSteps();
    UndoKinds.resize(qMax(0, steps - 1), ukNone);
    UndoKinds.push_back(CurrentKind);
}

bool TRxRichEdit::CanUndo() const { return document()->isUndoAvailable(); }
bool TRxRichEdit::CanRedo() const { return document()->isRedoAvailable(); }

void TRxRichEdit::Undo()
{
    if (CanUndo())
        undo();
}

void TRxRichEdit::Redo()
{
    if (CanRedo())
        redo();
}

int TRxRichEdit::UndoKind() const
{
    const int i = document()->availableUndoSteps() - 1;
    return i >= 0 && i < int(UndoKinds.size()) ? UndoKinds[size_t(i)] : ukNone;
}

int TRxRichEdit::RedoKind() const
{
    if (!CanRedo())
        return ukNone;
    const int i = document()->availableUndoSteps();
    return i >= 0 && i < int(UndoKinds.size()) ? UndoKinds[size_t(i)] : ukNone;
}
