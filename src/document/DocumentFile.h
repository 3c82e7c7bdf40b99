#pragma once
// The document file. Version 2 (".mt2", the only one written): the 14-byte magic, the 32-byte
// password field, the tree and note font blocks, the root branch record, the bookmark block.
// Version 1 (".mt1", read only): a single version-1 branch record.
//
// These functions work on an open device and know nothing of windows: the main window's
// LoadDocument and SaveDocument wrap them with busy mode, the editor's body swap and the
// messages.
#include "document/BookmarkTables.h"
#include "document/BranchRecord.h"
#include "platform/values/TFontValue.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

constexpr int DocumentMagicSize = 14;
QByteArray DocumentMagic();  // "Mirtanel 2000" and a NUL

// 1 for a name ending in ".mt1" (any case), else 2.
int DocumentVersionFromPath(const QString& path);

// Font block: name length N (1..256), the NUL-terminated name, four flags, size, colour and the
// control's background. Raise EStorageError on bad data or a short transfer.
struct TFontBlock {
    TFontValue Font;
    TColor Background = clWindow;
};
TFontBlock ReadFontBlock(QIODevice& device);
void WriteFontBlock(QIODevice& device, const TFontValue& font, TColor background);

struct TDocumentContext {
    // The tree, the compressor and LastNodeID (in/out). Its TreeFont and TreeColor are the tree
    // font block: written from, and read into (version 2 only; version 1 keeps them).
    TBranchContext Branch;
    TFontValue NoteFont;           // the note font block, like the tree font
    TColor NoteColor = clWindow;
    TBookmarkTables* Bookmarks = nullptr;  // may be null when writing: no groups
    // In: the version from the path. Out: the version read (a ".mt1" name that starts with the
    // version-2 magic is read as version 2, since the Save command can write one).
    int Version = 2;
    QString Path;                  // named in the password prompt
    // Write: what goes into the password field (empty: none). Read: set after the header, empty
    // for version 1 and for no password; a complemented field gives a fresh verifier.
    QByteArray PasswordVerifier;

    // Asks for the password; default AskPassword from platform/ui/EnterPassword.h.
    std::function<QString(const QString& prompt)> AskPassword;
    // After a right answer (the prompt's idle passes ended busy mode: switch it on again).
    std::function<void()> OnPasswordAccepted;
    // Between the header and the root record, to empty the document. Default: the bookmark
    // tables are reset and the tree is cleared. Not called when the header fails.
    std::function<void()> OnReplaceTree;
};

enum class TReadResult {
    Ok,
    Failed,         // "Error when loading file"; what was read before the failure stays
    WrongPassword,  // "Error Password"; nothing was changed
};

// The prompt text LoadDocument asks the password with.
QString PasswordPrompt(const QString& path);

// Reads a whole document front to back. Header values go into the context as each block is
// complete; the tree is replaced (OnReplaceTree) only after a complete header.
TReadResult ReadDocument(QIODevice& device, TDocumentContext& context);
// Writes the document in version 2; false on any failure (bytes written so far stay).
bool WriteDocument(QIODevice& device, TDocumentContext& context);
