// The tree asks for each title's font and colours before painting it.
#include "app/TMainForm.h"

#include "document/CNote.h"
#include "platform/tree/TMirTree.h"

void TMainForm::TreeGetDrawFont(TMirTree* sender, TTreeNode* node)
{
    const CNote* note = NoteOf(node);
    if (!note)
        return;
    sender->DrawFont = note->TitleFont;
    sender->DrawFont.Size = sender->font().pointSize();
}

void TMainForm::TreeGetDrawColors(TMirTree* sender, TTreeNode* node)
{
    const CNote* note = NoteOf(node);
    if (!note)
        return;
    sender->DrawTextColor = note->TitleColor;
    sender->DrawBackColor = note->TitleBackColor;
}
