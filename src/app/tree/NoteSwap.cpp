// The swap of note bodies between the tree's records and the editor, and the record's life.
#include "app/TMainForm.h"
#include "app/search/TResultForm.h"

#include "document/AnsiText.h"
#include "document/CNote.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "app/tree/NoteDrag.h"
#include "app/search/SearchState.h"

#include <QBuffer>
#include <QTextDocument>
#include <utility>

void TMainForm::TreeChanging(TTreeNode*, bool& allowChange)
{
    allowChange = true;
    StoreNoteBody(NoteOf(Nodes().Selected()));
}

void TMainForm::StoreNoteBody(CNote* note)
{
    if (!note)
        return;
    TEditorScope loading(this, TEditorScope::LoadAndProtect);
    Note->BeginUpdate();
    // The body is written back only when it changed since it was loaded, so what the reader
    // could not represent survives a visit; the selection is always kept.
    if (Note->ChangedSinceLoad()) {
        QByteArray rtf;
        QBuffer out(&rtf);
        out.open(QIODevice::WriteOnly);
        Note->StreamMode &= ~smSelection;
        Note->StreamFormat = sfRichText;
        Note->SaveToStream(out);
        note->SetContent(rtf);
        Note->document()->setModified(false);
    }
    // A caret still waiting for the first show is the one the record holds.
    if (!FCaretWaitsForShow) {
        note->SelStart = std::max(0, Note->SelStart());
        note->SelLength = std::max(0, Note->SelLength());
    }
    Note->EndUpdate();
}

void TMainForm::TreeChange(TTreeNode* node)
{
    CNote* note = NoteOf(node);
    if (!note)
        return;
    TEditorScope loading(this, TEditorScope::Load);
    Note->BeginUpdate();
    QBuffer in(&note->Content);
    in.open(QIODevice::ReadOnly);
    Note->StreamMode &= ~smSelection;
    Note->StreamFormat = sfRichText;
    {
        TEditorScope protect(this, TEditorScope::Protect);
        Note->LoadFromStream(in);
    }
    // Before the window is first shown the editor has no width of its own yet: placing the caret
    // would lay the body out up to it in a sliver of a column, which for a long body takes
    // minutes. The window's first show places it.
    FCaretWaitsForShow = FCreating;
    if (!FCaretWaitsForShow) {
        Note->SetSelStart(note->SelStart);
        Note->SetSelLength(note->SelLength);
    }
    Note->document()->setModified(false);
    Note->EndUpdate();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    PlaceWaitingCaret();
}

void TMainForm::PlaceWaitingCaret()
{
    if (!std::exchange(FCaretWaitsForShow, false))
        return;
    CNote* note = SelectedNote();
    if (!note)
        return;
    TEditorScope loading(this, TEditorScope::Load);
    Note->BeginUpdate();
    Note->SetSelStart(note->SelStart);
    Note->SetSelLength(note->SelLength);
    Note->EndUpdate();
}

void TMainForm::TreeDeletion(TTreeNode* node)
{
    if (node == Drag.Node)
        Drag.Node = nullptr;
    if (Search.ResultForm)
        Search.ResultForm->NodeDeleted(node);
    Doc.ReleaseNote(node);
}

QString TMainForm::StorableTitle(const QString& text)
{
    // Titles are stored in Windows-1252: the title shows what will be stored, not what was typed.
    const QString stored = AnsiToString(StringToAnsi(text));
    if (stored != text)
        ShowNotice(QStringLiteral("Characters a title cannot hold became \"?\""));
    return stored;
}

void TMainForm::TreeEdited(TTreeNode*, QString& text)
{
    text = StorableTitle(text);
    Doc.Modified = true;
}

TTreeNode* TMainForm::FindNodeByID(std::int32_t id, TTreeNode* start) const
{
    // Pre-order over start's branch, iteratively: the first match wins.
    if (!start)
        return nullptr;
    for (TTreeNode* n = start; n; ) {
        if (NoteOf(n) && NoteOf(n)->ID == id)
            return n;
        if (n->HasChildren()) {
            n = n->GetFirstChild();
            continue;
        }
        while (n && n != start && !n->GetNextSibling())
            n = n->Parent();
        if (!n || n == start)
            return nullptr;
        n = n->GetNextSibling();
    }
    return nullptr;
}

void TMainForm::NoteChange()
{
    // Attribute-only changes arrive here too, so formatting marks the document modified.
    if (Searching || LoadingNote || Doc.Modified)
        return;
    Doc.Modified = true;
}

void TMainForm::NoteProtectChange(int, int, bool& allow)
{
    allow = AllowProtectChange;
}
