// The Format menu and the edit bar's format controls: character styles, script, link, protected
// text, font, size, colours, alignment and bullets of the selection. Each does nothing while the
// idle refresh is setting the controls (UpdatingControls).
#include "app/TMainForm.h"
#include "app/editor/NoteLinks.h"

#include "platform/richedit/TRxRichEdit.h"
#include "platform/ui/FontNameBox.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/Dialogs.h"
#include "app/editor/EditBar.h"

#include <QAction>
#include <QComboBox>
#include <QTextCursor>

namespace {

// The changes of one command become one undo step.
class TEditBlock {
public:
    explicit TEditBlock(TRxRichEdit* edit) : FCursor(edit->document()) { FCursor.beginEditBlock(); }
    ~TEditBlock() { FCursor.endEditBlock(); }
    TEditBlock(const TEditBlock&) = delete;
    TEditBlock& operator=(const TEditBlock&) = delete;
private:
    QTextCursor FCursor;
};

// A size box text as a size: a whole number of 0 or more, else -1.
int SizeOf(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok && n >= 0 ? n : -1;
}


void ToggleStyle(TMainForm* f, int bit)
{
    if (f->UpdatingControls)
        return;
    TRxTextAttributes& a = f->Note->SelAttributes();
    a.SetStyleBits(bit, a.Style() ^ bit);
    f->FocusNote();
}

void SetAlignment(TMainForm* f, int alignment)
{
    if (f->UpdatingControls)
        return;
    f->Note->Paragraph().SetAlignment(alignment);
    f->FocusNote();
}
} // namespace

void TMainForm::FontBoldClick() { ToggleStyle(this, fsBold); }
void TMainForm::FontItalicClick() { ToggleStyle(this, fsItalic); }
void TMainForm::FontUnderlineClick() { ToggleStyle(this, fsUnderline); }
void TMainForm::FontStrikeOutClick() { ToggleStyle(this, fsStrikeOut); }

namespace {
// Superscript (2) or subscript (1) on, or off when the selection has it already.
void ToggleScript(TMainForm* f, int script)
{
    if (f->UpdatingControls)
        return;
    TRxTextAttributes& a = f->Note->SelAttributes();
    a.SetSubscriptStyle(a.SubscriptStyle() == script ? 0 : script);
    f->FocusNote();
}
} // namespace

void TMainForm::FontSuperScriptClick() { ToggleScript(this, 2); }
void TMainForm::FontSubScriptClick() { ToggleScript(this, 1); }

void TMainForm::AlignLeftClick() { SetAlignment(this, 0); }
void TMainForm::AlignCenterClick() { SetAlignment(this, 2); }
void TMainForm::AlignRightClick() { SetAlignment(this, 1); }

void TMainForm::BulletsClick()
{
    if (UpdatingControls)
        return;
    TRxParaAttributes& p = Note->Paragraph();
    p.SetNumbering(p.Numbering() == 1 ? 0 : 1);
    FocusNote();
}

void TMainForm::FontLinkClick()
{
    if (UpdatingControls)
        return;
    TRxTextAttributes& a = Note->SelAttributes();
    {
        TEditBlock block(Note);
        SetLinkLook(Note, !a.Link());
    }
    FocusNote();
}

void TMainForm::FontProtectedClick()
{
    if (UpdatingControls)
        return;
    // The menu item's check says whether the selection is protected. Chosen from the menu, the
    // item has just switched its own check.
    QAction* item = Control(QStringLiteral("FontProtected"));
    bool checked = item && item->isChecked();
    if (item && CommandSender() == item)
        checked = !checked;
    TRxTextAttributes& a = Note->SelAttributes();
    {
        TEditorScope protect(this, TEditorScope::Protect);
        TEditBlock block(Note);
        if (checked) {
            a.SetColor(Note->DefaultTextColor());
            a.SetProtected(false);
        } else {
            a.SetColor(clRed);
            a.SetProtected(true);
        }
    }
    FocusNote();
}

void TMainForm::SelectFontClick()
{
    if (UpdatingControls)
        return;
    if (Dialogs().ChooseFont(FontDialogFont)) {
        TRxTextAttributes& a = Note->SelAttributes();
        {
            TEditBlock block(Note);
            a.SetName(FontDialogFont.Name);
            a.SetColor(FontDialogFont.Color);
            a.SetSize(FontDialogFont.Size);
            int style = a.Style();
            for (int bit : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
                style = (FontDialogFont.Style & bit) ? (style | bit) : (style & ~bit);
            a.SetStyle(style);
        }
        Doc.Modified = true;
    }
    FocusNote();
}

void TMainForm::FontNameChange()
{
    if (UpdatingControls || !EditControls.FontName)
        return;
    const int index = EditControls.FontName->currentIndex();
    if (index < 0)
        return;
    Note->SelAttributes().SetName(EditControls.FontName->itemText(index));
    Doc.Modified = true;
    FocusNote();
}

// ---- the size box

namespace {
// "Wrong font size", the focus back in the box; the next refresh shows the real size again.
void RejectFontSize(TMainForm* f, QComboBox* box)
{
    f->EditControls.FontSizeChecking = true;
    Dialogs().ShowMessage(QStringLiteral("Wrong font size"));
    f->EditControls.FontSizeChecking = false;
    f->EditControls.FontSizeTyped = false;
    box->setFocus();
}
// The size the box shows goes to the selection, or is refused with the message.
void TakeFontSize(TMainForm* f, QComboBox* box, bool focusNote)
{
    const int size = SizeOf(box->currentText());
    if (size < 0) {
        RejectFontSize(f, box);
        return;
    }
    f->EditControls.FontSizeTyped = false;
    if (focusNote)
        f->FocusNote();
    f->Note->SelAttributes().SetSize(size);
}
} // namespace

void TMainForm::FontSizeChange()
{
    QComboBox* box = EditControls.FontSize;
    if (UpdatingControls || !box)
        return;
    TakeFontSize(this, box, true);
}

void TMainForm::FontSizeExit()
{
    QComboBox* box = EditControls.FontSize;
    if (UpdatingControls || !box)
        return;
    // Only a typed size is taken on leaving; a picked one counted when it was picked, and a box
    // merely passed through must not give a mixed selection the size of its first character.
    if (!EditControls.FontSizeTyped)
        return;
    TakeFontSize(this, box, false);
}

void TMainForm::FontSizeKeyPress()
{
    // Enter: the size the box shows, typed or not.
    if (QComboBox* box = EditControls.FontSize)
        TakeFontSize(this, box, true);
}

// ---- colours

namespace {
// The end every colour button shares: the selection takes the colour, the editor the focus.
void TakeColor(TMainForm* f, bool back, TColor color)
{
    back ? f->Note->SelAttributes().SetBackColor(color) : f->Note->SelAttributes().SetColor(color);
    f->Doc.Modified = true;
    f->FocusNote();
}
} // namespace

void TMainForm::FontColorColorChange()
{
    if (!UpdatingControls && EditControls.FontColor)
        TakeColor(this, false, EditControls.FontColor->Color());
}

void TMainForm::BackgroundColorColorChange()
{
    if (!UpdatingControls && EditControls.BackgroundColor)
        TakeColor(this, true, EditControls.BackgroundColor->Color());
}

// A right click means automatic: the editor's own text or background colour.
void TMainForm::FontColorMouseUp(Qt::MouseButton button)
{
    if (!UpdatingControls && button == Qt::RightButton)
        TakeColor(this, false, Note->DefaultTextColor());
}

void TMainForm::BackgroundColorMouseUp(Qt::MouseButton button)
{
    if (!UpdatingControls && button == Qt::RightButton)
        TakeColor(this, true, Note->BackgroundColor());
}
