// Import and export of branches as tree clip files (".mc2"), and the clip reading that the
// templates and dropped files use too.
#include "app/TMainForm.h"

#include "document/CNote.h"
#include "document/TreeClip.h"
#include "platform/files/UserFile.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

bool TMainForm::ImportTreeClip(const QString& path, TTreeNode* anchor, int mode)
{
    QFile file;
    if (!anchor || !OpenUserFile(file, path))
        return false;
    return InsertTreeClipFrom(file, anchor, mode);
}

namespace {

void Import(TMainForm& f, const QString& filter, int mode)
{
    TTreeNode* selected = f.Nodes().Selected();
    if (!selected || (mode != bmAddChild && !selected->Parent()))
        return;
    TFileDialogRequest r;
    r.Title = QStringLiteral("Import From File");
    r.Filter = filter;
    r.FilterIndex = 1;
    r.FileName = QStringLiteral("*.MC2");
    r.DefaultExt = QStringLiteral("MC2");
    r.InitialDir = f.TemplateDir;
    r.FileMustExist = true;
    r.PathMustExist = true;
    {
        // Held over the dialog too: no auto-save, drop or close starts while it is open.
        TMainForm::TCommandScope scope(&f);
        TUpdateGuard update(f.Nodes());   // the tree does not repaint while the dialog is open
        const TFileDialogAnswer a = Dialogs().OpenFile(r);
        if (a.Ok && !a.FileName.isEmpty()) {
            f.DisableUserInterface();
            f.SetActivity(QStringLiteral("Importing notes..."));
            const QString path = QFileInfo(a.FileName).absoluteFilePath();
            // The branches are read whole before any enters the tree: a bad file changes nothing.
            if (f.ImportTreeClip(path, selected, mode)) {
                if (mode == bmAddChild)
                    selected->Expand(false);
                f.Doc.Modified = true;
            } else {
                Dialogs().ShowMessage(QStringLiteral("Bad file format or disk error!"));
            }
        }
    }
    f.FocusTree();
}

void Export(TMainForm& f, const QString& filter, bool children)
{
    TTreeNode* selected = f.Nodes().Selected();
    if (!selected || (children && !selected->HasChildren()))
        return;
    TFileDialogRequest r;
    r.Title = QStringLiteral("Export To File");
    r.Filter = filter;
    r.FilterIndex = 1;
    r.FileName = QStringLiteral("*.MC2");
    r.InitialDir = f.TemplateDir;
    r.OverwritePrompt = true;
    // Held over the dialogs too: no auto-save, drop or close starts while they are open.
    TMainForm::TCommandScope scope(&f);
    const TFileDialogAnswer a = Dialogs().SaveFile(r);
    if (!a.Ok || a.FileName.isEmpty()) {
        f.FocusTree();
        return;
    }
    QString name = a.FileName;
    const bool appended = QFileInfo(name).suffix().toLower() != QLatin1String("mc2");
    if (appended)
        name += QStringLiteral(".MC2");
    name = QFileInfo(name).absoluteFilePath();
    // The dialog's overwrite question covered only the name as typed.
    if (appended && QFileInfo::exists(name) &&
        Dialogs().MessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(name).fileName()),
                             AppTitle, mbYesNo, mrNo, miWarning) != mrYes) {
        f.FocusTree();
        return;
    }
    f.DisableUserInterface();
    f.SetActivity(QStringLiteral("Exporting notes..."));
    // What is exported is what the user sees: the editor's body goes into its note first.
    f.StoreNoteBody(f.SelectedNote());
    std::vector<TTreeNode*> branches;
    if (children) {
        for (int i = 0; i < selected->Count(); ++i)
            branches.push_back(selected->Item(i));
    } else {
        branches.push_back(selected);
    }
    TBranchContext ctx = f.Doc.BranchContext();
    if (!WriteTreeClipFile(name, branches, ctx))
        Dialogs().ShowMessage(QStringLiteral("Disk error!"));
    f.FocusTree();
}

} // namespace

void TMainForm::ImportAfterClick() { Import(*this, TreeClipFilter, bmAdd); }

void TMainForm::ImportAsChildrenClick() { Import(*this, TreeClipFilter, bmAddChild); }

void TMainForm::ImportBeforeClick() { Import(*this, TreeClipFilter, bmInsert); }

void TMainForm::ExportSelectedClick() { Export(*this, TreeClipFilter, false); }

void TMainForm::ExportChildrenClick() { Export(*this, TreeClipFilter, true); }
