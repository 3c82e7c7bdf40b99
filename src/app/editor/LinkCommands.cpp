// Links between notes: Copy As Link Target, Paste Link, and following a clicked link.
#include "app/TMainForm.h"
#include "app/editor/NoteLinks.h"

#include "document/CNote.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/TRxTextAttributes.h"
#include "platform/shell/LinkOpener.h"
#include "platform/tree/TTreeNode.h"

namespace {
// Lets one note hold a clickable link to a line of another, kept as text made of this prefix, the
// note's ID, a dot and the line. CopyAsLinkTargetClick stores the target in Links, PasteLinkClick
// writes it into the note, and NoteURLClick reads clicked text back through ParseNoteLink. Writer
// and reader share the prefix, so changing it would turn links already in notes into ordinary
// ones.
const QString NoteLinkPrefix = QStringLiteral("file:here");

// The whole text must be a number that fits an int: empty text, "12x" or an overflow gives the
// fallback.
std::int32_t DecimalOr(const QString& text, std::int32_t fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}
} // namespace

TNoteLinkText ParseNoteLink(const QString& text)
{
    TNoteLinkText link;
    if (!text.startsWith(NoteLinkPrefix, Qt::CaseSensitive))
        return link;
    // Set before the numbers are read, so a malformed link such as "file:herex" is still looked up
    // as a note and not passed to OpenLinkSafely.
    link.IsNoteLink = true;
    const int dot = text.indexOf(QLatin1Char('.'));
    // For "file:here12.5" the prefix is 9 characters and the dot is at 11, so the ID is the 2
    // characters "12" and the line is 5.
    const QString id = dot < 0 ? QString() : text.mid(NoteLinkPrefix.size(), dot - NoteLinkPrefix.size());
    link.ID = DecimalOr(id, -1);
    link.Line = dot < 0 ? 0 : DecimalOr(text.mid(dot + 1), 0);
    return link;
}

void SetLinkLook(TRxRichEdit* note, bool on)
{
    TRxTextAttributes& attrs = note->SelAttributes();
    attrs.SetLink(on);
    attrs.SetColor(on ? clBlue : note->DefaultTextColor());
    attrs.SetStyleBits(fsUnderline, on ? fsUnderline : 0);
}

TControlRows LinkControlRows()
{
    const QString tools = QStringLiteral("&Tools");
    const QString popup = QStringLiteral("@NotePopup");
    const QString bar = QStringLiteral("#ToolBar");
    const QString copyTarget = QStringLiteral("Copy As Link Target");
    const QString pasteLink = QStringLiteral("Paste Link");
    TControlRows rows = {
        Separator(tools, 395),
        MenuItem(QStringLiteral("CopyAsLinkTarget"), tools, 400, copyTarget, &TMainForm::CopyAsLinkTargetClick),
        MenuItem(QStringLiteral("PasteLink"), tools, 410, pasteLink, &TMainForm::PasteLinkClick),
        Separator(popup, 945),
        PopupItem(QStringLiteral("CopyAsLinkTarget1"), popup, 950, copyTarget, &TMainForm::CopyAsLinkTargetClick),
        PopupItem(QStringLiteral("PasteLink1"), popup, 960, pasteLink, &TMainForm::PasteLinkClick),
        Separator(bar, 495),
        BarButton(QStringLiteral("CopyAsLinkTarget2"), bar, 500, copyTarget, &TMainForm::CopyAsLinkTargetClick,
                  QStringLiteral("insert-link")),
        BarButton(QStringLiteral("PasteLink2"), bar, 510, pasteLink, &TMainForm::PasteLinkClick,
                  QStringLiteral("edit-paste-in-place")),
    };
    return rows;
}

void TMainForm::CopyAsLinkTargetClick()
{
    const CNote* note = SelectedNote();
    if (!note)
        return;
    // The line is the caret's at this moment; text later added above it in the target note does
    // not move the stored number.
    Links.LinkTargetID = note->ID;
    Links.LinkTargetLine = Note->CaretPos().y();
}

void TMainForm::PasteLinkClick()
{
    // Nothing is written when the remembered note no longer exists or no target has been copied.
    if (!FindNodeByID(Links.LinkTargetID, Nodes().GetFirstNode()))
        return;
    if (!Note->SetSelText(QStringLiteral("\n<")))
        return; // protected text refused the change

    // Moves to the end of what was just inserted, whether or not it is still selected, so the next
    // piece follows it instead of replacing it.
    Note->SetSelStart(Note->SelStart() + Note->SelLength());
    // The look is set at the empty insertion point first, so the text inserted next takes it on;
    // it is switched off again before the closing bracket.
    SetLinkLook(Note, true);
    Note->SetSelText(NoteLinkPrefix + QString::number(Links.LinkTargetID) + QLatin1Char('.') +
                     QString::number(Links.LinkTargetLine));

    Note->SetSelStart(Note->SelStart() + Note->SelLength());
    SetLinkLook(Note, false);
    Note->SetSelText(QStringLiteral(">\n"));

    Note->SetSelStart(Note->SelStart() + 1);
    if (Note->isEnabled() && Note->isVisible())
        Note->setFocus();
}

void TMainForm::NoteURLClick(const QString& text)
{
    if (LinksDisabled)
        return;
    const TNoteLinkText link = ParseNoteLink(text);
    if (!link.IsNoteLink) {
        OpenLinkSafely(text, AppTitle);
        return;
    }
    TTreeNode* node = FindNodeByID(link.ID, Nodes().GetFirstNode());
    if (!node)
        return;
    // The target note is selected first, because the line is then looked up in the editor's text.
    Nodes().SetSelected(node);
    const int start = Note->LineIndex(link.Line);
    // A line past the end of the note: its end.
    Note->SetSelStart(start < 0 ? Note->TextLength() : start);
}
