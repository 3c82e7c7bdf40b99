#pragma once
// The document file. Version 2 (".mt2", the only one written): the 14-byte magic, the 32-byte
// password field, the tree and note font blocks, the root branch record, the bookmark block.
// Version 1 (".mt1", read only): a single version-1 branch record.
//
// These functions work on an open device and know nothing of windows: the main window's
// LoadDocument and SaveDocument wrap them with busy mode, the editor's body swap and the
// messages.
#include "document/TDocument.h"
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

// The questions a read asks, as hooks: the storage layer shows nothing itself.
struct TDocumentHooks {
    // Asks for the password; none: the answer is empty (a protected document does not open).
    std::function<QString(const QString& prompt)> AskPassword;
    // After a right answer (the prompt's idle passes ended busy mode: switch it on again).
    std::function<void()> OnPasswordAccepted;
    // Between the header and the root record, to empty the document. None: TDocument::Clear.
    // Not called when the header fails.
    std::function<void()> OnReplaceTree;
};

enum class TReadResult {
    Ok,
    Failed,         // "Error when loading file"; what was read before the failure stays
    WrongPassword,  // "Error Password"; nothing was changed
};

// The prompt text LoadDocument asks the password with.
QString PasswordPrompt(const QString& path);

// Reads a whole document front to back into doc. Header values go into it as each block is
// complete: the password verifier (emptied for version 1 and for no password; a complemented
// field gives a fresh verifier), then the tree and note fonts (version 2 only; version 1 keeps
// them). The tree is replaced (OnReplaceTree) only after a complete header; LastNodeID is
// raised to the highest ID read, also when the read fails part-way.
// version: in, the one the path gives; out, the one read (a ".mt1" name that starts with the
// version-2 magic is read as version 2, since the Save command can write one). path is named
// in the password prompt.
TReadResult ReadDocument(QIODevice& device, TDocument& doc, int& version, const QString& path,
                         const TDocumentHooks& hooks = {});
// Writes the document in version 2; false on any failure (bytes written so far stay).
bool WriteDocument(QIODevice& device, TDocument& doc);
