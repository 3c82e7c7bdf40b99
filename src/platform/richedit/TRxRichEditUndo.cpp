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
        UndoOrRedo(true);
    UndoPosition = document()->availableUndoSteps();
}

void TRxRichEdit::Redo()
{
    if (CanRedo())
        UndoOrRedo(false);
    UndoPosition = document()->availableUndoSteps();
}

void TRxRichEdit::UndoOrRedo(bool back)
{
    int from = -1, to = -1;
    bool textChanged = false;
    const QMetaObject::Connection watch = connect(document(), &QTextDocument::contentsChange, this,
                                                  [&](int pos, int removed, int added) {
        from = from < 0 ? pos : qMin(from, pos);
        to = qMax(to, pos + added);
        textChanged = textChanged || removed != added;
    });
    back ? undo() : redo();
    disconnect(watch);
    // Qt puts the caret at the start of the note after a change of attributes only, so a long note
    // jumped to its top; the characters it changed are selected again instead.
    if (!textChanged && from >= 0) {
        QTextCursor c = textCursor();
        c.setPosition(qMin(from, TextLength()));
        c.setPosition(qMin(to, TextLength()), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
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
