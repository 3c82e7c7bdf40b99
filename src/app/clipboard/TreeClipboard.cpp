// The Tree menu's Cut, Copy and Paste of whole branches, through the notes clipboard file that
// every running copy of the program shares.
#include "app/TMainForm.h"

#include "document/CNote.h"
#include "document/DocumentFile.h"
#include "document/TreeClip.h"
#include "document/TreeClipboardFile.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"

#include <exception>
#include <vector>

// Puts the Cut, Copy, Paste, Import and Export submenus into the Tree menu and its popup, and
// carries out the first three. The Cut and Copy clicks end in CutOrCopy, which writes the chosen
// branches to the clipboard file; the Paste clicks end in Paste, which opens that file and hands
// it to InsertTreeClipFrom. Both helpers test the selection first, then disable the user
// interface, work, report a failure and return the focus to the tree. The two sides meet only in
// the file named by TreeClipFile.
TControlRows ClipboardControlRows()
{
    const QString m = QStringLiteral("&Tree");
    const QString p = QStringLiteral("@TreePopup");
    auto S = [](const char* s) { return QString::fromLatin1(s); };
    auto in = [](const QString& place, const char* sub) { return place + QLatin1Char('|') + QLatin1String(sub); };
    using K = QKeySequence;
    TControlRows rows;
    auto add = [&rows](TControlRow r) { rows.push_back(std::move(r)); };
    // After the tree commands' own submenus (10..70), in both menus.
    const char* subs[] = {"Cut", "Copy", "Paste", "Import", "Export"};
    // The order is 100 + 10 * i, so Cut gets 100 and Export 140. A caption here has to equal the
    // Sub of its items below, because in(m, "Paste") builds the place "&Tree|Paste" from that
    // text.
    for (int i = 0; i < 5; ++i) {
        add(Submenu(m, 100 + 10 * i, S(subs[i])));
        add(Submenu(p, 100 + 10 * i, S(subs[i])));
    }
    // One Item yields two controls, so a command added to the table appears in both menus.
    struct Item {
        const char* Name;
        const char* Sub;
        int Order;
        const char* Caption;
        TCommandHandler Handler;
        K Key;
    };
    const Item items[] = {
        {"CutSelected", "Cut", 10, "Selected", &TMainForm::CutSelectedClick, {}},
        {"CutChildren", "Cut", 20, "Selected [Children Only]", &TMainForm::CutChildrenClick, {}},
        {"CopySelected", "Copy", 10, "Selected", &TMainForm::CopySelectedClick, {}},
        {"CopyChildren", "Copy", 20, "Selected (Children Only)", &TMainForm::CopyChildrenClick, {}},
        {"PasteAfter", "Paste", 10, "To Selected (After)", &TMainForm::PasteAfterClick, {}},
        {"PasteAsChildren", "Paste", 20, "To Selected (As Children)", &TMainForm::PasteAsChildrenClick, {}},
        {"PasteBefore", "Paste", 30, "To Selected (Before)", &TMainForm::PasteBeforeClick, {}},
        {"ImportAfter", "Import", 10, "To Selected (After)", &TMainForm::ImportAfterClick, K(Qt::CTRL | Qt::Key_F5)},
        {"ImportAsChildren", "Import", 20, "To Selected (As Children)", &TMainForm::ImportAsChildrenClick,
         K(Qt::CTRL | Qt::Key_F6)},
        {"ImportBefore", "Import", 30, "To Selected (Before)", &TMainForm::ImportBeforeClick, K(Qt::CTRL | Qt::Key_F7)},
        {"ExportSelected", "Export", 10, "Selected", &TMainForm::ExportSelectedClick, {}},
        {"ExportChildren", "Export", 20, "Selected (Children Only)", &TMainForm::ExportChildrenClick, {}},
    };
    // The main menu's keys act window-wide; the popup twins carry none.
    for (const Item& i : items) {
        add(MenuItem(S(i.Name), in(m, i.Sub), i.Order, S(i.Caption), i.Handler, i.Key));
        // The twin's name is the main item's plus "1", as in CutSelected1, which keeps the two
        // apart.
        add(PopupItem(S(i.Name) + QLatin1Char('1'), in(p, i.Sub), i.Order, S(i.Caption), i.Handler));
    }
    return rows;
}

// Returns false for a null anchor, a clip that can't be read or a failed insertion; the caller
// shows the message. The clip is read in full before the tree is touched.
bool TMainForm::InsertTreeClipFrom(QIODevice& device, TTreeNode* anchor, int mode)
{
    if (!anchor)
        return false;
    const TBranchContext ctx = Doc.BranchContext();
    TTreeClip clip;
    // The level the branches will have in the tree: beside an anchor of level 2 they get 2, as its
    // children 3.
    const int level = anchor->Level() + (mode == bmAddChild ? 1 : 0);
    if (!ReadTreeClip(device, clip, ctx, level) || !InsertTreeClip(clip, anchor, mode))
        return false;
    // Reached only when reading and inserting both succeeded, so a rejected clip does not hand its
    // last ID to the document.
    Doc.AdoptLastNodeID(clip.LastNodeID);
    return true;
}

namespace {

// Selected takes the note with everything below it; Children takes each direct child as a branch
// of its own and leaves the note itself out.
enum class TClipWhat { Selected, Children };

// Cut and Copy: the chosen branches replace the clipboard file whole; Cut then removes them.
void CutOrCopy(TMainForm& f, TClipWhat what, bool cut, const QString& activity, const QString& failure)
{
    TTreeNode* selected = f.Nodes().Selected();
    if (!selected)
        return;
    // A note without a parent may be copied, and its children may be cut, but it can't be cut
    // itself.
    if (what == TClipWhat::Selected && cut && !selected->Parent())
        return;
    if (what == TClipWhat::Children && !selected->HasChildren())
        return;
    // The tests above come before the scope, so a command with nothing to do returns without
    // touching the interface.
    TMainForm::TCommandScope scope(&f);
    f.DisableUserInterface();
    f.SetActivity(activity);
    if (cut)
        f.Nodes().BeginUpdate();
    // What is copied is what the user sees: the editor's body goes into its note first.
    f.StoreNoteBody(f.SelectedNote());
    std::vector<TTreeNode*> branches;
    if (what == TClipWhat::Selected) {
        branches.push_back(selected);
    } else {
        for (int i = 0; i < selected->Count(); ++i)
            branches.push_back(selected->Item(i));
    }
    TBranchContext ctx = f.Doc.BranchContext();
    const bool ok = WriteTreeClipboard(f.TreeClipFile, [&](QIODevice& device) { return WriteTreeClip(device, branches, ctx); });
    // The notes are removed only once they are in the file. After a failed write the tree and the
    // Modified flag stay as they were. Deleting also invalidates the pointers in branches, and
    // selected in the first case, so neither may be used below.
    if (ok && cut) {
        // The tree selects a neighbour of the cut note by itself; the body swap follows it.
        if (what == TClipWhat::Selected)
            f.Nodes().Delete(selected);
        else
            selected->DeleteChildren();
        f.Doc.Modified = true;
    }
    // Matches the BeginUpdate above under the same condition, and comes before the message so the
    // tree is not held in its update while the box waits.
    if (cut)
        f.Nodes().EndUpdate();
    if (!ok)
        Dialogs().ShowMessage(failure);
    f.FocusTree();
}

void Paste(TMainForm& f, int mode)
{
    TTreeNode* selected = f.Nodes().Selected();
    if (!selected || !TreeClipboardExists(f.TreeClipFile))
        return;
    // Siblings need a parent, so beside a top-level note only pasting as children is possible.
    if (mode != bmAddChild && !selected->Parent())
        return;
    TMainForm::TCommandScope scope(&f);
    f.DisableUserInterface();
    f.SetActivity(QStringLiteral("Pasting notes..."));
    f.Nodes().BeginUpdate();
    bool ok = false;
    // A file that won't open leaves ok false and gives the same message as an unreadable one. The
    // device is destroyed at the end of this statement, before any message box opens.
    if (std::unique_ptr<QIODevice> file = OpenTreeClipboard(f.TreeClipFile))
        ok = f.InsertTreeClipFrom(*file, selected, mode);
    if (ok) {
        if (mode == bmAddChild)
            selected->Expand(false);
        f.Doc.Modified = true;
    }
    f.Nodes().EndUpdate();
    if (!ok)
        Dialogs().ShowMessage(QStringLiteral("Clipboard error!"));
    f.FocusTree();
}

} // namespace

void TMainForm::CutSelectedClick()
{
    CutOrCopy(*this, TClipWhat::Selected, true, QStringLiteral("Cuting notes..."),
              QStringLiteral("Error when cutting the selected notes!"));
}

void TMainForm::CutChildrenClick()
{
    CutOrCopy(*this, TClipWhat::Children, true, QStringLiteral("Cutting notes..."),
              QStringLiteral("Error when cutting the selected's children notes!"));
}

// With cut false, a note without a parent passes the test too, so a whole tree can be copied.
void TMainForm::CopySelectedClick()
{
    CutOrCopy(*this, TClipWhat::Selected, false, QStringLiteral("Copying notes..."),
              QStringLiteral("Error when copying the selected notes!"));
}

void TMainForm::CopyChildrenClick()
{
    CutOrCopy(*this, TClipWhat::Children, false, QStringLiteral("Copying notes..."),
              QStringLiteral("Error when copying the selected's children notes!"));
}

void TMainForm::PasteAfterClick() { Paste(*this, bmAdd); }

// The one paste that works on a top-level note, and the one that expands the selected note
// afterwards to show what arrived.
void TMainForm::PasteAsChildrenClick() { Paste(*this, bmAddChild); }

void TMainForm::PasteBeforeClick() { Paste(*this, bmInsert); }
