// The File menu: new documents, the save question and the recent-file list.
#include "app/TMainForm.h"

#include "document/CNote.h"
#include "document/DocumentFile.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TTimer.h"

#include <QAction>
#include <QFileInfo>

namespace {
// Builds the File menu with its tool bar buttons and runs its commands. New, Open and the recent
// files ask QuerySaveChanges first and go on only when it returns true; reading and writing are
// left to LoadDocument and SaveDocument. Doc.Modified is cleared only after a successful load or
// save, or once a new document is in place. The name Untitled stands for a document without a
// file, and the save commands compare with it to decide whether to ask for a name.
const QString Untitled = QStringLiteral("Untitled");

// Marks a save as running for as long as it lives (its dialogs and messages included).
class TSaveRunning {
public:
    // A count rather than a flag: if two of these overlap, the value goes 0, 1, 2, 1, 0 and
    // reaches zero only when the last one ends.
    explicit TSaveRunning(int& count) : FCount(count) { ++FCount; }
    ~TSaveRunning() { --FCount; }
    // A copy would lower the count a second time without having raised it.
    TSaveRunning(const TSaveRunning&) = delete;
    TSaveRunning& operator=(const TSaveRunning&) = delete;

private:
    int& FCount;
};
} // namespace

TControlRows DocumentControlRows()
{
    const QString file = QStringLiteral("&File");
    TControlRows rows = {
        MenuItem(QStringLiteral("New"), file, 0, QStringLiteral("&New"), &TMainForm::NewClick),
        MenuItem(QStringLiteral("Open"), file, 10, QStringLiteral("&Open"), &TMainForm::OpenClick),
        MenuItem(QStringLiteral("Save"), file, 20, QStringLiteral("&Save"), &TMainForm::SaveClick, QKeySequence(Qt::CTRL | Qt::Key_S)),
        MenuItem(QStringLiteral("SaveAs"), file, 30, QStringLiteral("Save &As..."), &TMainForm::SaveAsClick),
        Separator(file, 40),
        // 50, 60, 70: Set Password, Enable Data Compression, Set Auto Save Interval.
    };
    const QString bar = QStringLiteral("#ToolBar");
    rows.push_back(BarButton(QStringLiteral("New1"), bar, 10, QStringLiteral("New File"), &TMainForm::NewClick, QStringLiteral("document-new")));
    rows.push_back(BarButton(QStringLiteral("Open1"), bar, 20, QStringLiteral("Open File"), &TMainForm::OpenClick, QStringLiteral("document-open")));
    rows.push_back(BarButton(QStringLiteral("Save1"), bar, 30, QStringLiteral("Save File (Ctrl+S)"), &TMainForm::SaveClick, QStringLiteral("document-save")));

    rows.push_back(Separator(file, 80));
    // Names the separator just pushed, so no other row may be added between these two lines.
    rows.back().Name = QStringLiteral("RecentFiles");
    // RecentFile1 is the current document and never shown; the others reopen their file.
    static const TCommandHandler recent[9] = {nullptr,
                                              &TMainForm::RecentFile2Click,
                                              &TMainForm::RecentFile3Click,
                                              &TMainForm::RecentFile4Click,
                                              &TMainForm::RecentFile5Click,
                                              &TMainForm::RecentFile6Click,
                                              &TMainForm::RecentFile7Click,
                                              &TMainForm::RecentFile8Click,
                                              &TMainForm::RecentFile9Click};
    // Row i takes order 80 + i, which keeps all nine between the separators at 80 and 90.
    // RecentFile2 gets order 82 and recent[1], whose handler opens index 1. The captions stay
    // empty until SetRecentFilePath fills them in.
    for (int i = 1; i <= 9; ++i)
        rows.push_back(MenuItem(QStringLiteral("RecentFile%1").arg(i), file, 80 + i, QString(), recent[i - 1]));
    rows.push_back(Separator(QStringLiteral("&File"), 90));
    rows.push_back(MenuItem(QStringLiteral("Exit"), QStringLiteral("&File"), 95, QStringLiteral("E&xit"), &TMainForm::ExitClick));
    return rows;
}

// Shared by NewDocument and the load's OnReplaceTree hook. It does not itself reset the ID
// counter, the password or the document's name.
void TMainForm::EmptyDocumentTree()
{
    Nodes().SetSelected(nullptr);   // the editor's body goes into the note it leaves
    {
        TEditorScope loading(this, TEditorScope::LoadAndProtect);
        // Only after the deselection above: the other way round, the note being left would receive
        // an empty body.
        Note->Clear();
    }
    // Emptied before the tree, so the deletion callback finds no groups to search.
    ResetBookmarks();
    Nodes().Clear();
}

// Sets neither DocumentName nor Modified; both callers do that right afterwards.
void TMainForm::NewDocument()
{
    EmptyDocumentTree();
    // Starting from 0 gives the root note ID 1 through the increment below.
    Doc.LastNodeID = 0;
    Doc.PasswordVerifier.clear();
    // SaveDocument compares the file on disk with this stamp, and a new document must not inherit
    // the one of the previous file.
    DiskStamp = {};

    // A member rather than a local, so code that runs during AddObject can reach the note. It is
    // null again before the selection changes.
    CreatedNote = new CNote;
    CreatedNote->TitleFont = Doc.TreeFont;
    CreatedNote->TitleColor = Doc.TreeFont.Color;
    CreatedNote->TitleBackColor = Doc.TreeColor;
    CreatedNote->ID = ++Doc.LastNodeID;
    TTreeNode* root = Nodes().AddObject(nullptr, QStringLiteral("My Notes"), CreatedNote);
    CreatedNote = nullptr;
    Nodes().SetSelected(root);
    // Takes the first slot, which pushes the previous file down to where the menu can reopen it.
    AddRecentFile(Untitled);
}

// An empty result means the user cancelled or refused to replace an existing file; callers then
// write nothing.
QString TMainForm::ChooseSaveName(const QString& title)
{
    TFileDialogRequest r;
    r.Title = title;
    r.Filter = DocumentSaveFilter;
    r.FilterIndex = 1;
    r.FileName = QStringLiteral("*.MT2");
    r.OverwritePrompt = true;
    const TFileDialogAnswer a = Dialogs().SaveFile(r);
    if (!a.Ok || a.FileName.isEmpty())
        return {};
    // LoadDocument takes the format version from the path, so the name has to end in the right
    // extension: "plan" becomes "plan.MT2", "plan.txt" becomes "plan.txt.MT2", and "plan.mt2"
    // stays as it is.
    QString name = a.FileName;
    if (QFileInfo(name).suffix().toLower() != QLatin1String("mt2"))
        name += QStringLiteral(".MT2");
    // The dialog's overwrite question covered only the name as typed.
    if (name != a.FileName && QFileInfo::exists(name) &&
        Dialogs().MessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(name).fileName()),
                             AppTitle, mbYesNo, mrNo, miWarning) != mrYes)
        return {};
    return name;
}

// True means the caller may discard the document: it was unchanged, was saved, or the user
// answered No. Cancel, a cancelled file dialog and a failed save all give false.
bool TMainForm::QuerySaveChanges()
{
    if (!Doc.Modified)
        return true;
    const TSaveRunning saving(SavesRunning);
    const int answer = Dialogs().MessageBox(QStringLiteral("Save changes to file?"), AppTitle, mbYesNoCancel, mrYes, miQuestion);
    if (answer == mrCancel)
        return false;
    // Modified stays set after No, so if the user then cancels the Open dialog, the changes are
    // still there and still marked as unsaved.
    if (answer != mrYes)
        return true;
    if (Doc.DocumentName != Untitled) {
        if (!SaveDocument(Doc.DocumentName))
            return false;
        Doc.Modified = false;
        return true;
    }
    const QString name = ChooseSaveName(QStringLiteral("Save To File"));
    if (name.isEmpty() || !SaveDocument(name))
        return false;
    Doc.DocumentName = name;
    Doc.Modified = false;
    return true;
}

// Indexes start at 0 for the current document. The path is read from the action's data, because
// the text has its ampersands doubled: "R&D.mt2" has the text "R&&D.mt2".
QString TMainForm::RecentFilePath(int index) const { return RecentFile[index]->data().toString(); }

void TMainForm::SetRecentFilePath(int index, const QString& path)
{
    QAction* entry = RecentFile[index];
    if (entry->data().toString() == path)
        return;
    entry->setData(path);
    // A "&" in a path is shown as itself, not as the mark of a mnemonic.
    entry->setText(QString(path).replace(QLatin1Char('&'), QLatin1String("&&")));
}

void TMainForm::AddRecentFile(const QString& path)
{
    if (RecentFilePath(0) == path)
        return;
    // Slot 0 was ruled out above, so the search starts at 1 and ends with k = 9 when the path is
    // not listed.
    int k = 1;
    while (k < 9 && RecentFilePath(k) != path)
        ++k;
    // The first match moves up; with none, the oldest entry drops off the end.
    const int last = k < 9 ? k : 8;
    // Runs from the back so that each path is read before it is overwritten. With A, B, C in the
    // list and C added, k is 2: B moves to 2, A to 1, and C goes to 0, giving C, A, B.
    for (int i = last; i > 0; --i)
        SetRecentFilePath(i, RecentFilePath(i - 1));
    SetRecentFilePath(0, path);
}

void TMainForm::OpenDocument(const QString& path)
{
    TCommandScope scope(this);
    SetActivity(QStringLiteral("Loading file..."));
    if (LoadDocument(path)) {
        // Set only after the load succeeded, because the fallback below needs the previous name.
        Doc.DocumentName = path;
        AddRecentFile(Doc.DocumentName);
        Doc.Modified = false;
        return;
    }
    // Never left without a document: the previous one again, else a new one.
    if (Doc.DocumentName != Untitled && LoadDocument(Doc.DocumentName)) {
        // The previous file comes back as it is on disk, without changes the user chose not to
        // save, so nothing is left to mark as modified.
        Doc.Modified = false;
        return;
    }
    NewDocument();
    Doc.DocumentName = Untitled;
    Doc.Modified = false;
}

void TMainForm::NewClick()
{
    TCommandScope scope(this);
    if (!QuerySaveChanges())
        return;
    SetActivity(QStringLiteral("Creating new file..."));
    NewDocument();
    Doc.DocumentName = Untitled;
    // Cleared last, so a mark set while the tree was emptied and refilled does not survive.
    Doc.Modified = false;
}

void TMainForm::OpenClick()
{
    TCommandScope scope(this);
    if (!QuerySaveChanges())
        return;
    TFileDialogRequest r;
    r.Title = QStringLiteral("Open File");
    r.Filter = DocumentOpenFilter;
    r.FilterIndex = 1;
    r.FileName = QStringLiteral("*.MT2");
    r.DefaultExt = QStringLiteral("MT2");
    r.PathMustExist = true;
    r.FileMustExist = true;
    const TFileDialogAnswer a = Dialogs().OpenFile(r);
    if (!a.Ok || a.FileName.isEmpty())
        return;
    OpenDocument(a.FileName);
}

void TMainForm::SaveClick()
{
    // An unchanged document is not written, and an unchanged Untitled one is not asked for a name;
    // Save As has no such test.
    if (!Doc.Modified)
        return;
    TCommandScope scope(this);
    const TSaveRunning saving(SavesRunning);
    if (Doc.DocumentName != Untitled) {
        SetActivity(QStringLiteral("Saving file..."));
        if (DocumentVersionFromPath(Doc.DocumentName) == 1 &&
            Dialogs().MessageBox(QStringLiteral("File will be saved in 2.0 format, change the file extension to .mt2?"),
                                 AppTitle, mbYesNo, mrYes, miQuestion) == mrYes) {
            // Swaps the last character only: "notes.mt1" becomes "notes.mt" and then "notes.mt2".
            Doc.DocumentName.chop(1);
            Doc.DocumentName += QLatin1Char('2');
            // Replaces the first entry instead of adding one, so the old name does not stay in the
            // list.
            SetRecentFilePath(0, Doc.DocumentName);
        }
        if (SaveDocument(Doc.DocumentName))
            Doc.Modified = false;
        return;
    }
    const QString name = ChooseSaveName(QStringLiteral("Save To File"));
    if (name.isEmpty())
        return;
    SetActivity(QStringLiteral("Saving file..."));
    // The name and the recent entry change only after a successful write; otherwise the document
    // remains Untitled and modified.
    if (SaveDocument(name)) {
        Doc.DocumentName = name;
        SetRecentFilePath(0, Doc.DocumentName);
        Doc.Modified = false;
    }
}

void TMainForm::SaveAsClick()
{
    TCommandScope scope(this);
    const TSaveRunning saving(SavesRunning);
    const QString name = ChooseSaveName(QStringLiteral("Save As File"));
    if (name.isEmpty())
        return;
    SetActivity(QStringLiteral("Saving file..."));
    if (SaveDocument(name)) {
        Doc.DocumentName = name;
        SetRecentFilePath(0, Doc.DocumentName);   // overwritten, not moved down
        Doc.Modified = false;
    }
}

void TMainForm::RecentFileClick(int index)
{
    // Kept as a copy, because OpenDocument reorders the list and the same index may then hold
    // another path.
    const QString path = RecentFilePath(index);
    // Tested before the save question, so nobody is asked to save for a file that can't be opened.
    // An empty path and a folder fail here too.
    if (!QFileInfo(path).isFile()) {
        Dialogs().ShowMessage(QStringLiteral("File not exists"));
        return;
    }
    TCommandScope scope(this);
    if (!QuerySaveChanges())
        return;
    OpenDocument(path);
}

// The number in each handler's name is one above the index it passes.
void TMainForm::RecentFile2Click() { RecentFileClick(1); }
void TMainForm::RecentFile3Click() { RecentFileClick(2); }
void TMainForm::RecentFile4Click() { RecentFileClick(3); }
void TMainForm::RecentFile5Click() { RecentFileClick(4); }
void TMainForm::RecentFile6Click() { RecentFileClick(5); }
void TMainForm::RecentFile7Click() { RecentFileClick(6); }
void TMainForm::RecentFile8Click() { RecentFileClick(7); }
// The oldest entry is shown like the others, so it opens like them too.
void TMainForm::RecentFile9Click() { RecentFileClick(8); }

void TMainForm::ExitClick()
{
    // Qt sends the window a close event, the same one its close button causes, so both ways out
    // are handled alike.
    close();
}

void TMainForm::TimerTimer()
{
    // The timer can fire during a load or behind a message box, so it only leaves a mark and saves
    // nothing itself. It stays stopped until it is enabled again, and AutoSaveMayRun tells when a
    // save is allowed.
    Timer->SetEnabled(false);
    AutoSavePending = true;
}
