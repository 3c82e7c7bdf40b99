// The File menu: new documents, the save question and the recent-file list.
#include "app/TMainForm.h"

#include "document/CNote.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QFileInfo>

// The nine recent-file rows take positions 81 to 89, between the separators at 80 and 90. They
// start with an empty caption and no handler.
TControlRows DocumentControlRows()
{
    TControlRows rows;
    rows.push_back(Separator(QStringLiteral("&File"), 80));
    rows.back().Name = QStringLiteral("RecentFiles");
    for (int i = 1; i <= 9; ++i)
        rows.push_back(MenuItem(QStringLiteral("RecentFile%1").arg(i), QStringLiteral("&File"), 80 + i, QString(), nullptr));
    rows.push_back(Separator(QStringLiteral("&File"), 90));
    rows.push_back(MenuItem(QStringLiteral("Exit"), QStringLiteral("&File"), 95, QStringLiteral("E&xit"), &TMainForm::ExitClick));
    return rows;
}

// Empties the tree before numbering starts again, so the root added below gets ID 1. CreatedNote
// holds the root's record only while AddObject runs and is nullptr again before the root is
// selected.
void TMainForm::NewDocument()
{
    Nodes().SetSelected(nullptr);
    AllowProtectChange = true;
    LoadingNote = true;
    Note->Clear();
    LoadingNote = false;
    AllowProtectChange = false;
    Nodes().Clear();
    LastNodeID = 0;
    PasswordVerifier.clear();

    CreatedNote = new CNote;
    CreatedNote->TitleFont = TreeFont;
    CreatedNote->TitleColor = TreeFont.Color;
    CreatedNote->TitleBackColor = TreeColor;
    CreatedNote->ID = ++LastNodeID;
    TTreeNode* root = Nodes().AddObject(nullptr, QStringLiteral("My Notes"), CreatedNote);
    CreatedNote = nullptr;
    Nodes().SetSelected(root);
    AddRecentFile(QStringLiteral("Untitled"));
    Bookmarks.Reset();
}

// Returns an empty string when the user cancels or refuses to overwrite. Otherwise the name ends
// in mt2 in either case: "plan.mt2" is kept, "plan" becomes "plan.MT2" and "plan.mt1" becomes
// "plan.mt1.MT2".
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

// True means the caller may go on, which includes answering No; Modified then stays set. Cancel,
// an empty file name and a failed save all give false.
bool TMainForm::QuerySaveChanges()
{
    if (!Modified)
        return true;
    const int answer = Dialogs().MessageBox(QStringLiteral("Save changes to file?"), AppTitle, mbYesNoCancel, mrYes, miQuestion);
    if (answer == mrCancel)
        return false;
    if (answer != mrYes)
        return true;
    if (DocumentName != QLatin1String("Untitled")) {
        if (!SaveDocument(DocumentName))
            return false;
        Modified = false;
        return true;
    }
    const QString name = ChooseSaveName(QStringLiteral("Save To File"));
    if (name.isEmpty() || !SaveDocument(name))
        return false;
    // The document takes its new name only after the save has succeeded, so a failure leaves it
    // under the old one.
    DocumentName = name;
    Modified = false;
    return true;
}

// The menu captions themselves are the list. With A, B, C shown, adding C finds k = 2, moves A and
// B down one place and puts C on top.
void TMainForm::AddRecentFile(const QString& path)
{
    if (RecentFile[0]->text() == path)
        return;
    int k = 1;
    while (k < 9 && RecentFile[k]->text() != path)
        ++k;
    // The first match moves up; with none, the oldest entry drops off the end.
    const int last = k < 9 ? k : 8;
    // Runs from the bottom up so that each caption is copied before it is overwritten.
    for (int i = last; i > 0; --i)
        RecentFile[i]->setText(RecentFile[i - 1]->text());
    RecentFile[0]->setText(path);
}

void TMainForm::ExitClick()
{
    close();
}
