// Which editor and tree commands are available, recomputed on every idle pass.
#include "app/TMainForm.h"

#include "document/CNote.h"
#include "document/TreeClipboardFile.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/FontNameBox.h"
#include "app/editor/EditBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>

// Reads the editor and the selected note and writes what it finds into the actions, the edit bar
// and the status bar. The editor's half starts here and hands the look of the text to
// UpdateEditFormatControls; UpdateTreeCommands does the tree's half on its own. An action and its
// numbered twins, such as Undo and Undo1, are set together from one condition, so a new twin has
// to join the same list. Several texts are compared before they are written, as most passes find
// nothing changed.
void TMainForm::UpdateEditCommands()
{
    const int lines = Note->LineCount();
    const bool hasSelection = Note->SelLength() > 0;
    SetEnabled({"Undo", "Undo1"}, Note->CanUndo());
    SetEnabled({"Redo", "Redo1"}, Note->CanRedo());
    SetEnabled({"EditCut", "EditCut1", "EditCut2", "EditCopy", "EditCopy1", "EditCopy2", "CopyToFile"}, hasSelection);
    const bool canPaste = Note->CanPaste();
    SetEnabled({"EditPaste", "EditPaste1", "EditPaste2", "PasteSpecial", "PasteSpecial1"}, canPaste);
    SetEnabled({"SelectAll", "SelectAll1"}, lines > 0);

    // A kind outside the table gives an empty name, so kind -1 leaves the action reading just
    // "Undo " instead of indexing out of bounds.
    auto undoName = [](int kind) { return kind >= 0 && kind < int(UndoNames.size()) ? UndoNames[kind] : QString(); };
    const QString undo = QStringLiteral("Undo ") + undoName(Note->UndoKind());
    const QString redo = QStringLiteral("Redo ") + undoName(Note->RedoKind());
    for (const char* n : {"Undo", "Undo1"})
        if (QAction* a = Control(QString::fromLatin1(n)); a && a->text() != undo)
            a->setText(undo);
    for (const char* n : {"Redo", "Redo1"})
        if (QAction* a = Control(QString::fromLatin1(n)); a && a->text() != redo)
            a->setText(redo);

    // The caret counts from 0 with the column in x and the line in y: a caret of (4, 0) shows as
    // Ln 1, Col 5.
    const QPoint caret = Note->CaretPos();
    SetText(StatusLine, QStringLiteral("Ln %1").arg(caret.y() + 1));
    SetText(StatusColumn, QStringLiteral("Col %1").arg(caret.x() + 1));
    SetText(StatusLineCount, QStringLiteral("%1 Line(s)").arg(lines));

    // The flag is up only while the format controls are written from the selection. A return added
    // before it is lowered would leave it set.
    UpdatingControls = true;
    UpdateEditFormatControls();
    SetEnabled({"SaveToFile", "SaveToFile1"}, lines > 0);
    UpdatingControls = false;
}

// ---- The edit bar's and the Format menu's controls, from the selection ----------------------
void TMainForm::UpdateEditFormatControls()
{
    TRxTextAttributes& a = Note->SelAttributes();
    // Style is a set of bits, so bold italic text checks two buttons at once.
    const int style = a.Style();
    SetChecked({"FontBold", "FontBold1"}, style & fsBold);
    SetChecked({"FontItalic", "FontItalic1"}, style & fsItalic);
    SetChecked({"FontUnderline", "FontUnderline1"}, style & fsUnderline);
    SetChecked({"FontStrikeOut", "FontStrikeOut1"}, style & fsStrikeOut);
    // One value holds the script, so at most one of the two buttons is checked and any value but 1
    // or 2 clears both.
    const int script = a.SubscriptStyle();
    SetChecked({"FontSuperScript", "FontSuperScript1"}, script == 2);
    SetChecked({"FontSubScript", "FontSubScript1"}, script == 1);
    SetChecked({"FontLink", "FontLink1"}, a.Link());
    SetChecked({"FontProtected", "FontProtected1"}, a.Protected());

    // The alignments are radio groups: checking one releases the others; justified text leaves
    // all three as they were.
    switch (Note->Paragraph().Alignment()) {
    case 0: SetChecked({"AlignLeft", "AlignLeft1"}, true); break;
    case 1: SetChecked({"AlignRight", "AlignRight1"}, true); break;
    case 2: SetChecked({"AlignCenter", "AlignCenter1"}, true); break;
    default: break;
    }
    SetChecked({"Bullets", "Bullets1"}, Note->Paragraph().Numbering() != 0);

    // An open list, or a name being typed, is the user's.
    if (EditControls.FontName && !EditControls.FontName->view()->isVisible() && !EditControls.FontName->Typing()) {
        const QString name = a.Name();
        // The shown item is the usual answer; the list is searched only when it is not.
        if (EditControls.FontName->currentText().compare(name, Qt::CaseInsensitive) != 0 && name != EditControls.FontNameMiss) {
            // A font missing from the list is searched for once: the miss is remembered, and the
            // next passes over the same name stop at the test above, with the box still showing
            // its former item. A name that is found clears the memory.
            const int index = EditControls.FontName->findText(name, Qt::MatchFixedString);
            if (index >= 0)
                EditControls.FontName->setCurrentIndex(index);
            EditControls.FontNameMiss = index >= 0 ? QString() : name;
        }
    }
    if (EditControls.FontColor)
        EditControls.FontColor->SetColor(a.Color());
    if (EditControls.BackgroundColor)
        EditControls.BackgroundColor->SetColor(a.BackColor());
    if (QComboBox* size = EditControls.FontSize) {
        // A size being typed stays until it is taken or refused.
        const QString text = QString::number(a.Size());
        // The comparison is between texts: size 12 against a box reading "12" writes nothing.
        if (!EditControls.FontSizeTyped && size->currentText() != text)
            size->setEditText(text);
    }
    SetChecked({"WordWrap", "WordWrap1"}, Note->lineWrapMode() != QTextEdit::NoWrap);
}

void TMainForm::UpdateTreeCommands()
{
    TTreeNode* node = Nodes().Selected();
    // While a search runs, the tree commands and the note count keep the state of the last pass.
    if (Searching)
        return;
    SetText(StatusNoteCount, QStringLiteral("%1 Note(s)").arg(Nodes().Count()));
    // The count above is written even with nothing selected; the rest needs a node.
    if (!node)
        return;
    UpdateTitleControls(NoteOf(node));

    TTreeNode* parent = node->Parent();
    const bool hasParent = parent != nullptr;
    const bool hasChildren = node->HasChildren();
    const bool expanded = node->Expanded();
    const int index = node->Index();
    const bool clip = TreeClipboardExists(TreeClipFile);   // once per pass; a link does not count
    const bool many = Nodes().Count() > 1;

    // These act beside the note or take it away, which the top note does not allow: it has no
    // parent to hold a neighbour.
    SetEnabled({"AddAfter", "AddAfter1", "AddAfter2", "AddBefore", "AddBefore1", "AddBefore2",
                "DeleteSelected", "DeleteSelected1", "DeleteSelected2", "CutSelected", "CutSelected1",
                "ImportAfter", "ImportAfter1", "ImportBefore", "ImportBefore1"}, hasParent);
    SetEnabled({"DeleteChildren", "DeleteChildren1", "DeleteChildren2", "SortSelectedOneLevel",
                "SortSelectedOneLevel1", "SortSelectedAllLevels", "SortSelectedAllLevels1", "CutChildren",
                "CutChildren1", "CopyChildren", "CopyChildren1", "ExportChildren", "ExportChildren1"}, hasChildren);
    // A note with children gets either this group or the collapse group, and a note without
    // children gets neither.
    SetEnabled({"ExpandSelected", "ExpandSelected1", "ExpandSelected2", "ExpandAllLevels", "ExpandAllLevels1"},
               hasChildren && !expanded);
    SetEnabled({"CollapseSelected", "CollapseSelected1", "CollapseSelected2", "CollapseAllLevels", "CollapseAllLevels1"},
               hasChildren && expanded);
    SetEnabled({"ExpandAllInTheTree", "ExpandAllInTheTree1", "CollapseAllInTheTree", "CollapseAllInTheTree1"}, many);
    // Moving up and moving right both need an earlier sibling, so the first child has neither.
    SetEnabled({"MoveUp", "MoveUp1", "MoveUp2", "MoveRight", "MoveRight1", "MoveRight2"}, hasParent && index > 0);
    // With three children the last has index 2, and 2 < 2 is false. hasParent is tested first,
    // which keeps the null parent of the top note from being used.
    SetEnabled({"MoveDown", "MoveDown1", "MoveDown2"}, hasParent && index < parent->Count() - 1);
    // A child of the top note stays where it is, as moving it out would put it beside the top
    // note.
    SetEnabled({"MoveLeft", "MoveLeft1", "MoveLeft2"}, hasParent && parent->Parent() != nullptr);
    SetEnabled({"SortAllInTheTree", "SortAllInTheTree1"}, Nodes().Count() > 0);
    // Pasting beside a note needs a parent as well as a clipboard file; pasting as children needs
    // only the file, so it works on the top note too.
    SetEnabled({"PasteAfter", "PasteAfter1", "PasteBefore", "PasteBefore1"}, hasParent && clip);
    SetEnabled({"PasteAsChildren", "PasteAsChildren1"}, clip);
}
