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
#include <QTextDocument>

TDocumentContext TMainForm::DocumentContext()
{
    TDocumentContext ctx;
    ctx.Branch.Nodes = &Nodes();
    ctx.Branch.Compressor = Compressor.get();
    ctx.Branch.CompressionEnabled = CompressionEnabled;
    ctx.Branch.LastNodeID = LastNodeID;
    ctx.Branch.TreeFont = TreeFont;
    ctx.Branch.TreeColor = TreeColor;
    ctx.NoteFont = NoteFont;
    ctx.NoteColor = NoteColor;
    ctx.Bookmarks = &Bookmarks;
    ctx.PasswordVerifier = PasswordVerifier;
    ctx.AskPassword = [](const QString& prompt) { return AskPassword(prompt); };
    ctx.OnPasswordAccepted = [this] { DisableUserInterface(); };
    return ctx;
}

bool TMainForm::LoadDocument(const QString& path)
{
    TCommandScope scope(this);
    DisableUserInterface();
    TDocumentContext ctx = DocumentContext();
    ctx.Path = path;
    ctx.Version = DocumentVersionFromPath(path);
    bool treeReplaced = false;
    ctx.OnReplaceTree = [&] {
        Nodes().BeginUpdate();
        treeReplaced = true;
        EmptyDocumentTree();
        Note->StreamFormat = sfRichText;
    };

    QFile file;
    TReadResult result = TReadResult::Failed;
    if (OpenUserFile(file, path))
        result = ReadDocument(file, ctx);
    file.close();

    // What the header gave is kept even when the rest failed; the caller restores a document.
    LastNodeID = std::max(LastNodeID, ctx.Branch.LastNodeID);
    if (result != TReadResult::WrongPassword) {
        PasswordVerifier = ctx.PasswordVerifier;
        if (ctx.Version == 2) {
            TreeFont = ctx.Branch.TreeFont;
            TreeColor = ctx.Branch.TreeColor;
            NoteFont = ctx.NoteFont;
            NoteColor = ctx.NoteColor;
            ApplyTreeAndNoteFonts();
        }
    }
    if (treeReplaced) {
        if (TTreeNode* first = Nodes().GetFirstNode())
            Nodes().SetSelected(first);
        Nodes().EndUpdate();
    }
    switch (result) {
    case TReadResult::Ok:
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
    TDocumentContext ctx = DocumentContext();
    ctx.Path = path;
    const bool ok = SafeSaveFile(path, [&](QIODevice& device) { return WriteDocument(device, ctx); });
    if (!ok) {
        Dialogs().ShowMessage(QStringLiteral("Error when saving file"));
        return false;
    }
    return true;
}
