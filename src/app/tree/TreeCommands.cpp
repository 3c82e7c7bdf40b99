// The Tree menu: adding, expanding and collapsing, moving and deleting notes, and their titles.
#include "app/TMainForm.h"

#include "document/BranchRecord.h"
#include "document/CNote.h"
#include "document/NoteIDs.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

// Most commands appear three times: under their plain name in the main menu, with 1 added in the
// context menu and with 2 on the tree bar. The twins share one handler, so a rule belongs in the
// handler and not in a row. TreeKeyDown finds some of these rows by name.
TControlRows TreeCommandRows()
{
    const QString m = QStringLiteral("&Tree");
    const QString p = QStringLiteral("@TreePopup");
    const QString b = QStringLiteral("#TreeBar");
    auto S = [](const char* s) { return QString::fromLatin1(s); };
    // Gives a path such as "&Tree|Add". The second part must equal one of the submenu captions in
    // the list below, letter for letter.
    auto in = [](const QString& place, const char* sub) { return place + QLatin1Char('|') + QLatin1String(sub); };
    using K = QKeySequence;
    TControlRows rows;
    auto add = [&rows](TControlRow r) { rows.push_back(std::move(r)); };

    // The same submenus in the main menu and the context menu; only the main menu's keys act
    // window-wide, the context menu's (Ctrl+arrows) only while the tree has the focus.
    const char* subs[] = {"Add", "Expand", "Collapse", "Move", "Delete", "Topic Text", "Sort"};
    // Order numbers run from 10 for Add to 70 for Sort, which leaves 80 to the Text Attributes
    // submenu from TitleFormatRows. The count must match the list.
    for (int i = 0; i < 7; ++i) {
        add(Submenu(m, 10 * (i + 1), S(subs[i])));
        add(Submenu(p, 10 * (i + 1), S(subs[i])));
    }

    // The function keys are given to the main menu's rows alone. The context menu twins below name
    // no key, since Qt treats one shortcut on two active actions as ambiguous and triggers
    // neither.
    add(MenuItem(S("AddAfter"), in(m, "Add"), 10, S("After"), &TMainForm::AddAfterClick, K(Qt::Key_F5)));
    add(MenuItem(S("AddAsChild"), in(m, "Add"), 20, S("As Child"), &TMainForm::AddAsChildClick, K(Qt::Key_F6)));
    add(MenuItem(S("AddBefore"), in(m, "Add"), 30, S("Before"), &TMainForm::AddBeforeClick, K(Qt::Key_F7)));
    add(PopupItem(S("AddAfter1"), in(p, "Add"), 10, S("After"), &TMainForm::AddAfterClick));
    add(PopupItem(S("AddAsChild1"), in(p, "Add"), 20, S("As Child"), &TMainForm::AddAsChildClick));
    add(PopupItem(S("AddBefore1"), in(p, "Add"), 30, S("Before"), &TMainForm::AddBeforeClick));

    add(MenuItem(S("ExpandSelected"), in(m, "Expand"), 10, S("Selected"), &TMainForm::ExpandSelectedClick, K(Qt::Key_F10)));
    add(MenuItem(S("ExpandAllLevels"), in(m, "Expand"), 20, S("Selected (All Levels)"), &TMainForm::ExpandAllLevelsClick, K(Qt::Key_F11)));
    add(MenuItem(S("ExpandAllInTheTree"), in(m, "Expand"), 30, S("All In The Tree"), &TMainForm::ExpandAllInTheTreeClick, K(Qt::Key_F12)));
    add(PopupItem(S("ExpandSelected1"), in(p, "Expand"), 10, S("Selected"), &TMainForm::ExpandSelectedClick));
    add(PopupItem(S("ExpandAllLevels1"), in(p, "Expand"), 20, S("All Levels"), &TMainForm::ExpandAllLevelsClick));
    add(PopupItem(S("ExpandAllInTheTree1"), in(p, "Expand"), 30, S("All In The Tree"), &TMainForm::ExpandAllInTheTreeClick));

    add(MenuItem(S("CollapseSelected"), in(m, "Collapse"), 10, S("Selected"), &TMainForm::CollapseSelectedClick, K(Qt::CTRL | Qt::Key_F10)));
    add(MenuItem(S("CollapseAllLevels"), in(m, "Collapse"), 20, S("Selected (All Levels)"), &TMainForm::CollapseAllLevelsClick, K(Qt::CTRL | Qt::Key_F11)));
    add(MenuItem(S("CollapseAllInTheTree"), in(m, "Collapse"), 30, S("All In The Tree"), &TMainForm::CollapseAllInTheTreeClick, K(Qt::CTRL | Qt::Key_F12)));
    add(PopupItem(S("CollapseSelected1"), in(p, "Collapse"), 10, S("Selected"), &TMainForm::CollapseSelectedClick));
    add(PopupItem(S("CollapseAllLevels1"), in(p, "Collapse"), 20, S("All Levels"), &TMainForm::CollapseAllLevelsClick));
    add(PopupItem(S("CollapseAllInTheTree1"), in(p, "Collapse"), 30, S("All In The Tree"), &TMainForm::CollapseAllInTheTreeClick));

    // The main menu names the keys in its captions; the keys themselves are the popup twins'.
    add(MenuItem(S("MoveUp"), in(m, "Move"), 10, S("Up    (Ctrl+Up)"), &TMainForm::MoveUpClick));
    add(MenuItem(S("MoveDown"), in(m, "Move"), 20, S("Down    (Ctrl+Down)"), &TMainForm::MoveDownClick));
    add(MenuItem(S("MoveLeft"), in(m, "Move"), 30, S("Left    (Ctrl+Left)"), &TMainForm::MoveLeftClick));
    add(MenuItem(S("MoveRight"), in(m, "Move"), 40, S("Right    (Ctrl+Right)"), &TMainForm::MoveRightClick));
    // The names ending in 1 are also the ones TreeKeyDown hands to RunCommand for the Ctrl+arrow
    // keys.
    add(PopupItem(S("MoveUp1"), in(p, "Move"), 10, S("Up"), &TMainForm::MoveUpClick, K(Qt::CTRL | Qt::Key_Up)));
    add(PopupItem(S("MoveDown1"), in(p, "Move"), 20, S("Down"), &TMainForm::MoveDownClick, K(Qt::CTRL | Qt::Key_Down)));
    add(PopupItem(S("MoveLeft1"), in(p, "Move"), 30, S("Left"), &TMainForm::MoveLeftClick, K(Qt::CTRL | Qt::Key_Left)));
    add(PopupItem(S("MoveRight1"), in(p, "Move"), 40, S("Right"), &TMainForm::MoveRightClick, K(Qt::CTRL | Qt::Key_Right)));

    add(MenuItem(S("DeleteSelected"), in(m, "Delete"), 10, S("Selected"), &TMainForm::DeleteSelectedClick, K(Qt::CTRL | Qt::Key_Delete)));
    add(MenuItem(S("DeleteChildren"), in(m, "Delete"), 20, S("Selected (Children Only)"), &TMainForm::DeleteChildrenClick, K(Qt::SHIFT | Qt::Key_Delete)));
    add(PopupItem(S("DeleteSelected1"), in(p, "Delete"), 10, S("Selected"), &TMainForm::DeleteSelectedClick));
    add(PopupItem(S("DeleteChildren1"), in(p, "Delete"), 20, S("Selected (Children Only)"), &TMainForm::DeleteChildrenClick));

    add(MenuItem(S("EditTitle"), in(m, "Topic Text"), 10, S("Edit"), &TMainForm::EditTitleClick, K(Qt::CTRL | Qt::Key_E)));
    add(MenuItem(S("CopyTitle"), in(m, "Topic Text"), 20, S("Copy"), &TMainForm::CopyTitleClick));
    add(MenuItem(S("PasteTitle"), in(m, "Topic Text"), 30, S("Paste"), &TMainForm::PasteTitleClick));
    add(PopupItem(S("EditTitle1"), in(p, "Topic Text"), 10, S("Edit"), &TMainForm::EditTitleClick));
    add(PopupItem(S("CopyTitle1"), in(p, "Topic Text"), 20, S("Copy"), &TMainForm::CopyTitleClick));
    add(PopupItem(S("PasteTitle1"), in(p, "Topic Text"), 30, S("Paste"), &TMainForm::PasteTitleClick));

    add(MenuItem(S("SortSelectedOneLevel"), in(m, "Sort"), 10, S("Sort Selected (One Level)"), &TMainForm::SortSelectedOneLevelClick));
    add(MenuItem(S("SortSelectedAllLevels"), in(m, "Sort"), 20, S("Sort Selected (All Levels)"), &TMainForm::SortSelectedAllLevelsClick));
    add(MenuItem(S("SortAllInTheTree"), in(m, "Sort"), 30, S("Sort All In The Tree"), &TMainForm::SortAllInTheTreeClick));
    add(PopupItem(S("SortSelectedOneLevel1"), in(p, "Sort"), 10, S("Sort Selected (One Level)"), &TMainForm::SortSelectedOneLevelClick));
    add(PopupItem(S("SortSelectedAllLevels1"), in(p, "Sort"), 20, S("Sort Selected (All Levels)"), &TMainForm::SortSelectedAllLevelsClick));
    add(PopupItem(S("SortAllInTheTree1"), in(p, "Sort"), 30, S("Sort All In The Tree"), &TMainForm::SortAllInTheTreeClick));

    // The tree bar; 60..190 belong to the caption-format controls.
    add(Separator(b, 10));
    add(BarButton(S("AddAfter2"), b, 20, S("Add A Note After (F5)"), &TMainForm::AddAfterClick, S("edit-table-insert-row-below"), S("After")));
    add(BarButton(S("AddAdChild2"), b, 30, S("Add A Child Note (F6)"), &TMainForm::AddAsChildClick, S("format-indent-more"), S("Child")));
    add(BarButton(S("AddBefore2"), b, 40, S("Add A Note Before (F7)"), &TMainForm::AddBeforeClick, S("edit-table-insert-row-above"), S("Before")));
    // The separators at 50 and 200 enclose the range kept for the caption-format controls; the
    // later groups begin at 200, 300, 400 and 500.
    add(Separator(b, 50));
    add(Separator(b, 200));
    add(BarButton(S("ExpandSelected2"), b, 210, S("Expand Selected (One Level) (F10)"), &TMainForm::ExpandSelectedClick, S("zoom-in"), S("Expand")));
    add(BarButton(S("CollapseSelected2"), b, 220, S("Collapse Selected (One Level) (Ctrl+F10)"), &TMainForm::CollapseSelectedClick, S("zoom-out"), S("Collapse")));
    add(Separator(b, 300));
    add(BarButton(S("MoveUp2"), b, 310, S("Move Up (Ctrl+Up)"), &TMainForm::MoveUpClick, S("go-up"), S("Up")));
    add(BarButton(S("MoveDown2"), b, 320, S("Move Down (Ctrl+Down)"), &TMainForm::MoveDownClick, S("go-down"), S("Down")));
    add(BarButton(S("MoveLeft2"), b, 330, S("Move Left (Ctrl+Left)"), &TMainForm::MoveLeftClick, S("go-previous"), S("Left")));
    add(BarButton(S("MoveRight2"), b, 340, S("Move Right (Ctrl+Right)"), &TMainForm::MoveRightClick, S("go-next"), S("Right")));
    add(Separator(b, 400));
    add(BarButton(S("SortSelectedOneLevel2"), b, 410, S("Sort Selected (One Level)"), &TMainForm::SortSelectedOneLevelClick, S("view-sort-ascending"), S("Sort")));
    add(BarButton(S("SortSelectedAllLevels2"), b, 420, S("Sort Selected (All Levels)"), &TMainForm::SortSelectedAllLevelsClick, S("view-sort"), S("Sort All")));
    add(Separator(b, 500));
    add(BarButton(S("DeleteSelected2"), b, 510, S("Delete Selected (Ctrl+Del)"), &TMainForm::DeleteSelectedClick, S("edit-delete"), S("Delete")));
    add(BarButton(S("DeleteChildren2"), b, 520, S("Delete Children (Shift+Del)"), &TMainForm::DeleteChildrenClick, S("edit-clear"), S("Del Children")));
    return rows;
}

void TMainForm::ConnectTreeEvents()
{
    // The clicked index is dropped; TreeDblClick works on the selected node.
    connect(Tree, &QAbstractItemView::doubleClicked, this, [this] { TreeDblClick(); });
    // The in-place title editor lives inside the tree: going there is not leaving the tree.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The signal comes for every focus change in the application, so the old widget is checked
        // first. A null new widget, as when another program becomes active, counts as leaving the
        // tree.
        if (old == Tree && !(now && Tree->isAncestorOf(now)))
            TreeExit();
    });
    // Ctrl+arrows are the move commands, also when they cannot act: a disabled command's key must
    // not fall through to the view's own navigation and change the selection.
    Tree->OnKeyDown = [this](TMirTree*, QKeyEvent* e) { return TreeKeyDown(e->key(), e->modifiers()); };
    Tree->OnStartDrag = [this](TMirTree*) { return TreeStartDrag(); };
    Tree->OnEndDrag = [this](TMirTree*) { TreeEndDrag(); };
    Tree->OnDragOver = [this](TMirTree*, const QMimeData* data) { return TreeDragOver(data); };
    Tree->OnDragDrop = [this](TMirTree*, const QMimeData* data) { TreeDragDrop(data); };
    // Drag and drop is switched on after its four handlers have been set.
    Tree->EnableDragDrop();
}

bool TMainForm::TreeKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl with the title-style letters and the arrows; Shift and Alt are not looked at. The moves
    // take their keys also when they cannot act: the key must not fall through to the view's own
    // navigation and change the selection.
    if (!(modifiers & Qt::ControlModifier))
        return false;
    // The table pairs each key with its handler and with the control that stands for the command.
    // The letters use the main menu's rows, the arrows those of the context menu.
    struct { int Key; TCommandHandler Handler; const char* Control; } const keys[] = {
        {Qt::Key_B, &TMainForm::TreeFontBoldClick, "TreeFontBold"},
        {Qt::Key_I, &TMainForm::TreeFontItalicClick, "TreeFontItalic"},
        {Qt::Key_U, &TMainForm::TreeFontUnderlineClick, "TreeFontUnderline"},
        {Qt::Key_Left, &TMainForm::MoveLeftClick, "MoveLeft1"},
        {Qt::Key_Right, &TMainForm::MoveRightClick, "MoveRight1"},
        {Qt::Key_Down, &TMainForm::MoveDownClick, "MoveDown1"},
        {Qt::Key_Up, &TMainForm::MoveUpClick, "MoveUp1"},
    };
    for (const auto& k : keys) {
        if (key == k.Key) {
            // The result is true whether or not the command could do anything, which is what keeps
            // Ctrl+Up on the first sibling from moving the selection.
            RunCommand(k.Handler, Control(QString::fromLatin1(k.Control)));
            return true;
        }
    }
    // Other Ctrl combinations are left to the tree.
    return false;
}

// False means the tree is hidden or did not get the focus. AddNote and EditTitleClick open the
// title editor only on true.
bool TMainForm::FocusTree()
{
    return Tree->isVisible() && GiveFocus(Tree);
}

// ---- Adding ---------------------------------------------------------------------------------

namespace {

enum class TAddKind { After, AsChild, Before };

// Creates a note next to or below the selected one, selects it and opens its title for editing.
// The checks come first, so a refused command creates no record and leaves the document
// unmodified.
void AddNote(TMainForm& f, TAddKind kind)
{
    TTreeNodes& nodes = f.Nodes();
    TTreeNode* selected = nodes.Selected();
    if (!selected)
        return;
    // The root gets no siblings; a new level must stay within what a document can hold.
    if (kind != TAddKind::AsChild && !selected->Parent())
        return;
    // The deepest level allowed is MaxDepth - 1, so a note already on that level takes no child.
    // Siblings need no such test because they share the level of an existing note.
    if (kind == TAddKind::AsChild && selected->Level() + 1 >= TBranchContext{}.MaxDepth)
        return;
    f.SetActivity(QStringLiteral("Creating new note..."));
    nodes.BeginUpdate();
    // The form holds the new record only until its node exists; the pointer is cleared right after
    // the insertion, before the selection moves.
    f.CreatedNote = new CNote;
    // A new note takes over the look of the selected title, but none of its text.
    if (const CNote* from = NoteOf(selected)) {
        f.CreatedNote->TitleFont = from->TitleFont;
        f.CreatedNote->TitleColor = from->TitleColor;
        f.CreatedNote->TitleBackColor = from->TitleBackColor;
    }
    // The ID is set before the insertion, so the node never enters the tree with a record that
    // lacks one.
    f.CreatedNote->ID = NewNoteID(f.Doc.LastNodeID, nodes);
    const QString title = QStringLiteral("New Note");
    TTreeNode* node = nullptr;
    switch (kind) {
    // With siblings A, B, C, adding after A inserts before B. After C there is no next sibling to
    // insert before, so the note is appended at the end of that level.
    case TAddKind::After:
        // Straight into its place: right after the selected note.
        if (TTreeNode* next = selected->GetNextSibling())
            node = nodes.InsertObject(next, title, f.CreatedNote);
        else
            node = nodes.AddObject(selected, title, f.CreatedNote);
        break;
    case TAddKind::AsChild:
        node = nodes.AddChildObject(selected, title, f.CreatedNote);
        break;
    case TAddKind::Before:
        node = nodes.InsertObject(selected, title, f.CreatedNote);
        break;
    }
    f.CreatedNote = nullptr;
    // The new node is selected while updates are still held back, so the tree is shown once with
    // the note in place and selected.
    nodes.SetSelected(node);
    nodes.EndUpdate();
    f.Doc.Modified = true;
    // Editing starts last, when the update is closed and the tree has the focus. If the tree
    // cannot take the focus, the note stays and keeps the title "New Note".
    if (f.FocusTree())
        node->EditText();
}

} // namespace

void TMainForm::AddAfterClick() { AddNote(*this, TAddKind::After); }
void TMainForm::AddAsChildClick() { AddNote(*this, TAddKind::AsChild); }
void TMainForm::AddBeforeClick() { AddNote(*this, TAddKind::Before); }

// ---- Expanding and collapsing ---------------------------------------------------------------

namespace {

// The frame of all six commands: activity text, one update bracket around the operation, then the
// focus back to the tree. Modified is not set, so opening or closing branches does not by itself
// count as a change to the document.
template <typename Op>
void ExpandOrCollapse(TMainForm& f, const QString& activity, Op op)
{
    TTreeNode* selected = f.Nodes().Selected();
    // A selection is required even by the two commands for the whole tree, whose operation ignores
    // the node it is given.
    if (!selected)
        return;
    f.SetActivity(activity);
    f.Nodes().BeginUpdate();
    op(selected);
    f.Nodes().EndUpdate();
    f.FocusTree();
}

const QString Expanding = QStringLiteral("Expanding Notes...");
const QString Collapsing = QStringLiteral("Collapsing Notes...");

} // namespace

void TMainForm::ExpandSelectedClick()
{
    // False opens the selected note alone; ExpandAllLevelsClick passes true to include the levels
    // below it. Collapsing uses the same argument.
    ExpandOrCollapse(*this, Expanding, [](TTreeNode* n) { n->Expand(false); });
}

void TMainForm::ExpandAllLevelsClick()
{
    ExpandOrCollapse(*this, Expanding, [](TTreeNode* n) { n->Expand(true); });
}

void TMainForm::ExpandAllInTheTreeClick()
{
    ExpandOrCollapse(*this, Expanding, [this](TTreeNode*) { Tree->FullExpand(); });
}

// A collapse that hides the selected note selects the collapsed note (the layer does it through
// the normal selection callbacks, so the body swap runs).
void TMainForm::CollapseSelectedClick()
{
    ExpandOrCollapse(*this, Collapsing, [](TTreeNode* n) { n->Collapse(false); });
}

void TMainForm::CollapseAllLevelsClick()
{
    ExpandOrCollapse(*this, Collapsing, [](TTreeNode* n) { n->Collapse(true); });
}

void TMainForm::CollapseAllInTheTreeClick()
{
    ExpandOrCollapse(*this, Collapsing, [this](TTreeNode*) { Tree->FullCollapse(); });
}

// ---- Moving ---------------------------------------------------------------------------------

namespace {

// One MoveTo of the selected note; the caller has checked the requirement.
void MoveSelected(TMainForm& f, const QString& activity, TTreeNode* destination, TNodeAttachMode mode)
{
    // Callers have made sure that a node is selected and that the destination fits, so neither is
    // tested here.
    TTreeNode* selected = f.Nodes().Selected();
    f.SetActivity(activity);
    f.Nodes().BeginUpdate();
    // The branch's expanded states are saved before the move and restored afterwards, within the
    // same update bracket. Saving after MoveTo would record whatever state the move had left
    // behind.
    f.SaveExpandedStates(selected);
    selected->MoveTo(destination, mode);
    f.RestoreExpandedStates(selected);
    f.Nodes().EndUpdate();
    // Set without a condition, which is why the move commands must return early when there is
    // nowhere to go.
    f.Doc.Modified = true;
    f.FocusTree();
}

} // namespace

void TMainForm::MoveUpClick()
{
    TTreeNode* s = Nodes().Selected();
    // The root has no siblings to pass, and the first child is already at the top.
    if (!s || !s->Parent() || s->Index() == 0)
        return;
    // Inserting before the previous sibling swaps the two: a note at index 2 goes before the one
    // at index 1 and becomes index 1 itself.
    MoveSelected(*this, QStringLiteral("Moving up notes..."), s->Parent()->Item(s->Index() - 1), naInsert);
}

void TMainForm::MoveDownClick()
{
    TTreeNode* s = Nodes().Selected();
    if (!s || !s->Parent())
        return;
    TTreeNode* p = s->Parent();
    const int i = s->Index();
    // The last sibling stays where it is.
    if (i >= p->Count() - 1)
        return;
    // naInsert places a note before its destination, so one step down means going before the
    // sibling two places on. With five siblings, index 1 goes before index 3 and ends up at 2. The
    // last but one, index 3, has no such sibling, so it is added again as the parent's last child.
    if (i == p->Count() - 2)
        MoveSelected(*this, QStringLiteral("Moving down notes..."), p, naAddChild);
    else
        MoveSelected(*this, QStringLiteral("Moving down notes..."), p->Item(i + 2), naInsert);
}

void TMainForm::MoveLeftClick()
{
    TTreeNode* s = Nodes().Selected();
    // A child of the root cannot move left, as it would become a second note on the root's level.
    if (!s || !s->Parent() || !s->Parent()->Parent())
        return;
    TTreeNode* p = s->Parent();
    TTreeNode* g = p->Parent();
    // The note becomes the sibling right after its former parent. If the parent is at index 1 of
    // three, the note goes before index 2 and takes that place. If the parent is the last one, it
    // is added at the end of the parent's level.
    if (p->Index() < g->Count() - 1)
        MoveSelected(*this, QStringLiteral("Moving left notes..."), g->Item(p->Index() + 1), naInsert);
    else
        MoveSelected(*this, QStringLiteral("Moving left notes..."), p, naAdd);
}

void TMainForm::MoveRightClick()
{
    TTreeNode* s = Nodes().Selected();
    // The first child has no previous sibling that could become its parent.
    if (!s || !s->Parent() || s->Index() == 0)
        return;
    // One level deeper must still fit in a document.
    if (s->Level() + 1 + s->BranchDepth() >= TBranchContext{}.MaxDepth)
        return;
    // The note becomes the last child of the sibling above it. The depth test before this counts
    // the whole branch, since the notes below the selected one sink a level too.
    MoveSelected(*this, QStringLiteral("Moving right notes..."), s->Parent()->Item(s->Index() - 1), naAddChild);
}

// ---- Deleting -------------------------------------------------------------------------------

namespace {

// Asks first (No is the default); then the deletion runs in busy mode until the next idle pass.
template <typename Delete>
void DeleteAfterConfirm(TMainForm& f, const QString& question, Delete deleteNotes)
{
    // Every answer other than Yes ends here, before the interface is disabled or anything has
    // changed.
    if (Dialogs().MessageBox(question, QStringLiteral("Confirm"), mbYesNo, mrNo, miNone) != mrYes)
        return;
    TMainForm::TCommandScope scope(&f);
    f.DisableUserInterface();
    f.SetActivity(QStringLiteral("Deleting notes..."));
    f.Nodes().BeginUpdate();
    // The caller's deletion runs inside the update bracket, so the tree is not redrawn for every
    // removed note.
    deleteNotes();
    f.Nodes().EndUpdate();
    f.Doc.Modified = true;
    f.FocusTree();
    f.HideResultForm();   // its rows may point at the notes just deleted
}

} // namespace

void TMainForm::DeleteSelectedClick()
{
    TTreeNode* selected = Nodes().Selected();
    // The root can't be deleted; DeleteChildrenClick can still empty it.
    if (!selected || !selected->Parent())
        return;
    // The lambda captures local variables by reference. That holds because DeleteAfterConfirm
    // calls it before returning and does not keep it.
    DeleteAfterConfirm(*this, QStringLiteral("Are you sure to delete selected note including all its sub notes?"), [&] {
        // The parent is shown first, through the body swap; then the branch goes.
        Nodes().SetSelected(selected->Parent());
        // The local pointer still names the branch, although the tree's selection is by now its
        // parent. Asking for the selected node again at this point would delete the parent.
        Nodes().Delete(selected);
    });
}

void TMainForm::DeleteChildrenClick()
{
    TTreeNode* selected = Nodes().Selected();
    // Without children there is nothing to delete, so no question is asked.
    if (!selected || !selected->HasChildren())
        return;
    // The selected note survives and stays selected, so unlike DeleteSelectedClick this needs no
    // change of selection first.
    DeleteAfterConfirm(*this, QStringLiteral("Are you sure to delete the selected note's sub notes?"),
                       [&] { selected->DeleteChildren(); });
}

// ---- Titles and tree events -----------------------------------------------------------------

void TMainForm::EditTitleClick()
{
    TTreeNode* selected = Nodes().Selected();
    // The editor opens only if the tree really has the focus, as after adding a note.
    if (!selected || !FocusTree())
        return;
    selected->EditText();
}

void TMainForm::CopyTitleClick()
{
    TTreeNode* selected = Nodes().Selected();
    if (!selected)
        return;
    // The result is ignored here: the title is copied even when the tree is hidden.
    FocusTree();
    QGuiApplication::clipboard()->setText(selected->Text());
}

void TMainForm::PasteTitleClick()
{
    TTreeNode* selected = Nodes().Selected();
    if (!selected)
        return;
    FocusTree();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard text passes through StorableTitle before it becomes the title. A clipboard
    // without text, or without any data, supplies an empty string on the same path, so the command
    // still replaces the title and marks the document as modified.
    selected->SetText(StorableTitle(data && data->hasText() ? data->text() : QString()));
    Doc.Modified = true;
}

void TMainForm::TreeDblClick()
{
    TTreeNode* selected = Nodes().Selected();
    // Only a note without children sends the focus on to its text, and only when the text can be
    // seen and used. For a note with children nothing is done here.
    if (selected && !selected->HasChildren() && Note->isVisible() && Note->isEnabled())
        Note->setFocus();
}

// Called when the focus goes to something outside the tree and its title editor. The title is set
// to the text it already has, so Modified is left alone.
void TMainForm::TreeExit()
{
    // Repaints the selected caption in its unfocused look.
    if (TTreeNode* selected = Nodes().Selected())
        selected->SetText(selected->Text());
}
