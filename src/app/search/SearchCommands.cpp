// The Search menu: find, find next, replace, find a note by its title, search and list, and the
// result window's double click.
#include "app/TMainForm.h"
#include "app/search/TResultForm.h"

#include "document/CNote.h"
#include "platform/richedit/RichEditFind.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FindDialogs.h"
#include "app/search/SearchState.h"

#include <QApplication>
#include <QLocale>
#include <QTextDocument>

namespace {

const QString SearchingAmongNotes = QStringLiteral("Searching text among notes...");
const QString EndReached = QStringLiteral("Search reaches the end.");

// Only the match-case and whole-word bits are taken over. Direction plays no part, since the
// search across notes goes forwards only.
TSearchOptions OptionsOf(const TFindDialog* dialog)
{
    const int o = dialog->Options();
    return {bool(o & frMatchCase), bool(o & frWholeWord)};
}

// Clears a flag on every way out, the message boxes shown while it is set included.
struct TFlagScope {
    // The destructor writes false, not the value found on entry, so two scopes on one flag must
    // not nest: the inner one would clear it too early.
    explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
    ~TFlagScope() { Flag = false; }
    bool& Flag;
};

// The messages of a search started from the open Replace dialog belong to it, so that closing
// them gives the keys back to the dialog, not to the note behind it.
struct TMessageOwner {
    explicit TMessageOwner(QWidget* dialog) : Old(DialogParent())
    {
        if (dialog->isVisible())
            SetDialogParent(dialog);
    }
    ~TMessageOwner() { SetDialogParent(Old); }
    TMessageOwner(const TMessageOwner&) = delete;
    TMessageOwner& operator=(const TMessageOwner&) = delete;
    QWidget* Old;
};

void FocusEditor(TMainForm& f)
{
    if (f.Note->isVisible() && f.Note->isEnabled() && f.Note->window()->isEnabled())
        f.Note->setFocus();
}

// Follows the case rules of the system locale, unlike QString::toLower, so both sides of a
// comparison have to go through here.
QString Lower(const QString& s) { return QLocale::system().toLower(s); }

} // namespace

TControlRows SearchControlRows()
{
    // Tool buttons carry the same handlers as the menu items they repeat, so a change to a handler
    // reaches both.
    const QString menu = QStringLiteral("&Search");
    const QString bar = QStringLiteral("#ToolBar");
    return {
        MenuItem(QStringLiteral("FindText"), menu, 10, QStringLiteral("Find Text"), &TMainForm::FindTextClick,
                 QKeySequence(Qt::CTRL | Qt::Key_F)),
        MenuItem(QStringLiteral("FindNextText"), menu, 20, QStringLiteral("Find Next Text"),
                 &TMainForm::FindNextTextClick, QKeySequence(Qt::Key_F3)),
        MenuItem(QStringLiteral("ReplaceText"), menu, 30, QStringLiteral("Replace Text"), &TMainForm::ReplaceTextClick,
                 QKeySequence(Qt::CTRL | Qt::Key_R)),
        Separator(menu, 40),
        MenuItem(QStringLiteral("FindNote"), menu, 50, QStringLiteral("Find A Note"), &TMainForm::FindNoteClick),
        Separator(menu, 60),
        MenuItem(QStringLiteral("SearchAndList"), menu, 70, QStringLiteral("Search And List"),
                 &TMainForm::SearchAndListClick),
        Separator(bar, 295),
        BarButton(QStringLiteral("FindText1"), bar, 300, QStringLiteral("Find (Ctrl+F)"), &TMainForm::FindTextClick,
                  QStringLiteral("edit-find")),
        BarButton(QStringLiteral("FindNextText1"), bar, 310, QStringLiteral("Find Next Text (F3)"),
                  &TMainForm::FindNextTextClick, QStringLiteral("edit-find+go-next")),
        BarButton(QStringLiteral("ReplaceText1"), bar, 320, QStringLiteral("Replace Text (Ctrl+R)"),
                  &TMainForm::ReplaceTextClick, QStringLiteral("edit-find-replace")),
    };
}

void TMainForm::CreateSearchWindows()
{
    // Must run before the other search commands, which use these pointers without a null test. The
    // callbacks go through RunCommand instead of calling the handlers directly.
    auto* find = new TFindDialog(this);
    find->SetOptions(frDown | frHideUpDown | frDisableUpDown);
    find->OnFind = [this] { RunCommand(&TMainForm::FindDialogFind, nullptr); };
    auto* replace = new TReplaceDialog(this);
    replace->SetOptions(frDown | frHideUpDown | frDisableUpDown);
    replace->OnFind = [this] { RunCommand(&TMainForm::ReplaceDialogFind, nullptr); };
    replace->OnReplace = [this] { RunCommand(&TMainForm::ReplaceDialogReplace, nullptr); };
    Search.FindDialog = find;
    Search.ReplaceDialog = replace;
    Search.ResultForm = new TResultForm(this);
    Search.ResultForm->OnLocate = [this] { RunCommand(&TMainForm::ResultListDblClick, nullptr); };
    Search.Body = new QTextDocument(this);
    Search.Body->setUndoRedoEnabled(false);   // replacements there are never undone
}

void TMainForm::HideResultForm()
{
    // Tested for null because this may be called before CreateSearchWindows has run.
    if (Search.ResultForm)
        Search.ResultForm->hide();
}

void TMainForm::FindTextClick()
{
    // SearchNotes reads this flag at a hit, so until it is cleared here a later Find Next goes on
    // adding its hits to the result list.
    Search.SearchToList = false;
    Search.FindDialog->Execute();
}

void TMainForm::SearchAndListClick()
{
    Search.ResultForm->Clear();
    Search.SearchToList = true;
    Search.FindDialog->Execute();
}

void TMainForm::ReplaceTextClick() { Search.ReplaceDialog->Execute(); }

void TMainForm::FindDialogFind()
{
    TFindDialog* dialog = Search.FindDialog;
    const TSearchOptions options = OptionsOf(dialog);
    // Closing must not lose the text: it is read again below, and Find Next takes it from the
    // closed dialog as well.
    dialog->CloseDialog();
    SetActivity(SearchingAmongNotes);
    TFlagScope searching(Searching);
    if (Search.SearchToList) {
        Search.ResultForm->Clear();
        // Each hit ends up selected, and the next call starts just after it: a hit at 10 of length
        // 4 gives 10 + 4 = 14. The selected note is asked for afresh each time; with an outdated
        // start note the search would begin at 0 and find the same hits again.
        while (SearchNotes(dialog->FindText(), Nodes().Selected(), options)) {
        }
        Dialogs().ShowMessage(QString::number(Search.ResultForm->RowCount()) + QStringLiteral(" match(es) found."));
        Search.ResultForm->ShowResults();
        return;
    }
    if (!SearchNotes(dialog->FindText(), Nodes().Selected(), options))
        Dialogs().ShowMessage(EndReached);
    else
        FocusEditor(*this);
}

void TMainForm::FindNextTextClick()
{
    // Tested before the scope below is built; otherwise this early return would clear the flag of
    // the search still running.
    if (Search.FindNextBusy) {
        QApplication::beep();
        return;
    }
    TFlagScope busy(Search.FindNextBusy);
    SetActivity(QStringLiteral("Searching text..."));
    // Always the Find dialog's text and options, also after a search of the Replace dialog.
    const TFindDialog* dialog = Search.FindDialog;
    if (!SearchNotes(dialog->FindText(), Nodes().Selected(), OptionsOf(dialog)))
        Dialogs().ShowMessage(EndReached);
    else
        FocusEditor(*this);
}

void TMainForm::ReplaceDialogFind()
{
    SetActivity(SearchingAmongNotes);
    TReplaceDialog* dialog = Search.ReplaceDialog;
    const TSearchOptions options = OptionsOf(dialog);
    TFlagScope searching(Searching);
    TMessageOwner owner(dialog);
    if (!SearchNotes(dialog->FindText(), Nodes().Selected(), options))
        Dialogs().ShowMessage(EndReached);
    else
        FocusEditor(*this);
}

void TMainForm::ReplaceDialogReplace()
{
    SetActivity(SearchingAmongNotes);
    TReplaceDialog* dialog = Search.ReplaceDialog;
    const TSearchOptions options = OptionsOf(dialog);
    const QString findText = dialog->FindText();
    const QString replaceText = dialog->ReplaceText();
    TFlagScope searching(Searching);
    TMessageOwner owner(dialog);

    // The current selection is replaced first when it is the text looked for, compared as the
    // find compares, so that what Find Next selected is always taken (whole words play no part).
    if (richedit::MatchesFindText(Note->SelText(), findText, options.MatchCase)) {
        Note->SetSelText(replaceText);
        Doc.Modified = true;
    }
    if (SearchNotes(findText, Nodes().Selected(), options)) {
        Searching = false;
        FocusEditor(*this);
        if (dialog->Options() & frReplaceAll) {
            Note->BeginUpdate();
            ReplaceAllOnwards(findText, replaceText, options);
            Note->EndUpdate();
        }
        return;
    }
    Dialogs().ShowMessage(EndReached);
    Note->SetSelLength(0);
}

void TMainForm::FindNoteClick()
{
    QString answer;
    // An empty title has to stop here, because every title contains the empty string and the very
    // next note would match.
    if (!Dialogs().InputQuery(AppTitle, QStringLiteral("Title To Find"), answer) || answer.isEmpty())
        return;
    SetActivity(QStringLiteral("Searching text among note..."));
    const QString wanted = Lower(answer);
    // Onwards in pre-order from the selected note, which is not tested itself; nothing is
    // selected on the way.
    TTreeNode* n = Nodes().Selected();
    if (!n)
        return;
    for (;;) {
        if (n->HasChildren()) {
            n = n->GetFirstChild();
        } else {
            // A note without children is followed by its next sibling, or by that of the nearest
            // ancestor that has one. If A holds B and D, and B holds C, the walk from A visits B,
            // C and D: from C it climbs to B and steps to D, and from D it climbs to A, which has
            // no parent and ends it.
            while (n->Parent() && !n->GetNextSibling())
                n = n->Parent();
            if (!n->Parent()) {
                Dialogs().ShowMessage(EndReached);
                return;
            }
            n = n->GetNextSibling();
        }
        // Part of a title is enough: "plan" finds "Planning".
        if (Lower(n->Text()).contains(wanted)) {
            Nodes().SetSelected(n);
            n->EditText();
            return;
        }
    }
}

void TMainForm::ResultListDblClick()
{
    TResultForm* form = Search.ResultForm;
    const int index = form->FirstSelectedRow();
    if (index < 0)
        return;
    const TResultForm::TRow row = form->Row(index);
    // A row whose note was deleted since points at nothing.
    if (!row.Node)
        return;
    Nodes().SetSelected(row.Node);
    if (Nodes().Selected() != row.Node)
        return;
    // Just after the hit, as far as the changed body allows.
    const int lineStart = Note->LineIndex(row.Line);
    Note->SetSelStart(lineStart < 0 ? Note->TextLength() : lineStart + row.Position);
    Note->ScrollCaret();
    // The double click came from the result window, which keeps the keyboard unless this window
    // is made the active one.
    activateWindow();
    FocusEditor(*this);
}
