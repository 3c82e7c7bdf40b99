// Loading and saving the document file, with busy mode, the body swap and the messages.
#include "app/TMainForm.h"

#include "document/CNote.h"
#include "document/DocumentFile.h"
#include "platform/ui/EnterPassword.h"
#include "document/SafeSave.h"
#include "document/TZlib.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/files/UserFile.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <future>

TDocumentHooks TMainForm::DocumentHooks()
{
    TDocumentHooks hooks;
    hooks.AskPassword = [](const QString& prompt) { return AskPassword(prompt); };
    hooks.OnPasswordAccepted = [this] { DisableUserInterface(); };
    return hooks;
}

bool TMainForm::LoadDocument(const QString& path)
{
    TCommandScope scope(this);
    DisableUserInterface();
    TDocumentHooks hooks = DocumentHooks();
    int version = DocumentVersionFromPath(path);
    bool treeReplaced = false;
    hooks.OnReplaceTree = [&] {
        Nodes().BeginUpdate();
        treeReplaced = true;
        EmptyDocumentTree();
        Note->StreamFormat = sfRichText;
    };

    QFile file;
    TReadResult result = TReadResult::Failed;
    std::future<TFileStamp> stamp;
    if (OpenUserFile(file, path)) {
        // Hashing the whole file costs as much as a good part of the read: another core does it
        // meanwhile.
        stamp = std::async(std::launch::async, StampOfFile, path);
        result = ReadDocument(file, Doc, version, path, hooks);
    }
    file.close();

    // What the header gave is kept even when the rest failed; the caller restores a document.
    if (result != TReadResult::WrongPassword && version == 2)
        ApplyTreeAndNoteFonts();
    if (treeReplaced) {
        if (TTreeNode* first = Nodes().GetFirstNode())
            Nodes().SetSelected(first);
        Nodes().EndUpdate();
    }
    switch (result) {
    case TReadResult::Ok:
        DiskStamp = stamp.get();
        return true;
    case TReadResult::WrongPassword:
        Dialogs().ShowMessage(QStringLiteral("Error Password"));
        return false;
    case TReadResult::Failed:
        break;
    }
    Dialogs().ShowMessage(QStringLiteral("Error when loading file"));
    return false;
}

bool TMainForm::SaveDocument(const QString& path)
{
    TCommandScope scope(this);
    DisableUserInterface();
    // The editor's body goes into its record without leaving the note, so its undo history and
    // caret stay as they are.
    StoreNoteBody(SelectedNote());
    Note->StreamFormat = sfRichText;
    TSaveOptions options;
    if (DiskStamp.Known() && DiskStamp.Path == path)
        options.Expected = &DiskStamp;
    options.ConfirmOverwrite = [] {
        return Dialogs().MessageBox(QStringLiteral("The file was changed by another program. Overwrite it?"), AppTitle,
                                    mbYesNo, mrNo, miWarning) == mrYes;
    };
    const TSaveOutcome outcome = SafeSave(path, [&](QIODevice& device) { return WriteDocument(device, Doc); }, options);
    switch (outcome.Result) {
    case TSaveResult::Declined:
        return false;   // the user keeps both versions: nothing was written
    case TSaveResult::Failed:
        if (outcome.KeptCopy.isEmpty())
            Dialogs().ShowMessage(QStringLiteral("Error when saving file"));
        else
            Dialogs().ShowMessage(QStringLiteral("Error when saving file\nThe previous version is kept in \"%1\".")
                                      .arg(outcome.KeptCopy));
        return false;
    case TSaveResult::Saved:
        break;
    }
    DiskStamp = outcome.Written;
    if (!outcome.KeptCopy.isEmpty())
        ShowNotice(QStringLiteral("Saved. The previous version is kept in \"%1\".").arg(outcome.KeptCopy));
    else if (outcome.BackupStale)
        ShowNotice(QStringLiteral("Saved, but the backup \"%1.bak\" could not be renewed: it holds an older version.")
                       .arg(QFileInfo(path).fileName()));
    return true;
}
