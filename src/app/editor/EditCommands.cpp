// The Note menu's editing commands (undo, redo, the clipboard, select all, word wrap) and the
// editor's key handler.
#include "app/TMainForm.h"

#include "platform/richedit/TRxRichEdit.h"

#include <QKeyEvent>

void TMainForm::UndoClick()
{
    if (Note->CanUndo())
        Note->Undo();
    FocusNote();
}

void TMainForm::RedoClick()
{
    if (Note->CanRedo())
        Note->Redo();
    FocusNote();
}

void TMainForm::EditCutClick()
{
    if (Note->SelLength() > 0)
        Note->CutToClipboard();
    FocusNote();
}

void TMainForm::EditCopyClick()
{
    if (Note->SelLength() > 0)
        Note->CopyToClipboard();
    FocusNote();
}

void TMainForm::EditPasteClick()
{
    if (Note->CanPaste())
        Note->PasteFromClipboard();
    FocusNote();
}

void TMainForm::SelectAllClick()
{
    if (Note->LineCount() > 0)
        Note->SelectAll();
    FocusNote();
}

void TMainForm::WordWrapClick()
{
    Note->setLineWrapMode(Note->lineWrapMode() == QTextEdit::NoWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    FocusNote();
}

void TMainForm::NoteKeyDown(QKeyEvent* e)
{
    // The insert-mode panel follows the editor's own Insert key (see the status bar), so it
    // cannot drift from the real mode; what is left here are the Ctrl keys.
    if (!(e->modifiers() & Qt::ControlModifier))
        return;
    switch (e->key()) {
    case Qt::Key_B: FontBoldClick(); break;
    case Qt::Key_I: FontItalicClick(); break;
    case Qt::Key_U: FontUnderlineClick(); break;
    case Qt::Key_Down: Note->ScrollLines(1); break;
    case Qt::Key_Up: Note->ScrollLines(-1); break;
    default: break;
    }
}
