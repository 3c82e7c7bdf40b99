/*
 * Reads and writes whole documents on an open device, front to back. A read settles the version,
 * checks the header and password, and only then empties the old tree and loads the root branch
 * and, for version 2, the bookmarks. A write sends the same blocks in the same order, so a change
 * to one side needs the matching change on the other. Exceptions from the blocks underneath end at
 * ReadDocument and WriteDocument, which turn them into a result.
 */
#include "document/DocumentFile.h"

#include "document/AnsiText.h"
#include "document/BookmarkBlock.h"
#include "document/CNote.h"
#include "document/PasswordVerifier.h"
#include "document/RecordIO.h"

#include <QFileInfo>

#include <exception>
#include <memory>
#include <new>

namespace {

constexpr int kMaxFontName = 256;

void SetStyle(TFontValue& font, int bit, bool on)
{
    font.Style = on ? (font.Style | bit) : (font.Style & ~bit);
}

// Hands the highest ID read back to the document on every way out of the root record.
class TLastNodeIDGuard {
public:
    TLastNodeIDGuard(TDocument& doc, TBranchContext& ctx) : FDoc(doc), FCtx(ctx) {}
    // ReadBranch raises the ID in the context, so the destructor carries it over to the document,
    // also while an exception unwinds. The guard must be declared after the context it refers to,
    // so that it runs while the context still exists.
    ~TLastNodeIDGuard() { FDoc.AdoptLastNodeID(FCtx.LastNodeID); }

private:
    TDocument& FDoc;
    TBranchContext& FCtx;
};

TReadResult ReadDocumentThrowing(QIODevice& device, TDocument& doc, int& version, const QString& path,
                                 const TDocumentHooks& hooks)
{
    TRecordReader r(device);
    version = version == 1 ? 1 : 2;
    // Peeking leaves the position alone, so the magic is still there to be read as the first
    // version-2 block.
    if (version == 1 && device.peek(DocumentMagicSize) == DocumentMagic())
        version = 2;

    if (version == 2) {
        if (r.ReadBytes(DocumentMagicSize) != DocumentMagic())
            return TReadResult::Failed;
        const TPasswordField field = ParsePasswordField(r.ReadBytes(PasswordFieldSize));
        if (field.Form == TPasswordForm::Invalid)
            return TReadResult::Failed;
        QByteArray verifier;
        if (field.Form != TPasswordForm::None) {
            const QString answer = hooks.AskPassword ? hooks.AskPassword(PasswordPrompt(path)) : QString();
            if (!PasswordFieldMatches(field, answer))
                return TReadResult::WrongPassword;
            if (hooks.OnPasswordAccepted)
                hooks.OnPasswordAccepted();
            verifier = VerifierAfterOpening(field, answer);
        }
        // A wrong password has returned above, before the first assignment to doc.
        doc.PasswordVerifier = verifier;
        const TFontBlock tree = ReadFontBlock(device);
        doc.TreeFont = tree.Font;
        doc.TreeColor = tree.Background;
        const TFontBlock note = ReadFontBlock(device);
        doc.NoteFont = note.Font;
        doc.NoteColor = note.Background;
    } else {
        doc.PasswordVerifier.clear();
    }

    if (hooks.OnReplaceTree)
        hooks.OnReplaceTree();
    else
        doc.Clear();
    {
        TBranchContext ctx = doc.BranchContext();
        TLastNodeIDGuard ids(doc, ctx);
        TUpdateGuard update(doc.Nodes);
        ReadBranch(device, nullptr, bmAddChild, version, ctx);
    }
    // ReadBookmarks is given the tree, so it has to follow the root record that fills it.
    if (version == 2)
        ReadBookmarks(device, doc.Bookmarks, doc.Nodes);
    return TReadResult::Ok;
}

} // namespace

QByteArray DocumentMagic() { return QByteArray("Mirtanel 2000", DocumentMagicSize); }

int DocumentVersionFromPath(const QString& path)
{
    // Only the last path component counts: "a.mt1/b.mt2" gives 2, and so does "x.mt1.bak".
    return QFileInfo(path).fileName().endsWith(QLatin1String(".mt1"), Qt::CaseInsensitive) ? 1 : 2;
}

QString PasswordPrompt(const QString& path)
{
    return QStringLiteral("Enter The Password To \n") + path + QLatin1Char(':');
}

TFontBlock ReadFontBlock(QIODevice& device)
{
    TRecordReader r(device);
    TFontBlock out;
    const std::int32_t length = r.ReadInt32();
    if (length < 1 || length > kMaxFontName)
        throw EStorageError();
    const QByteArray name = r.ReadBytes(length);
    // The length includes the NUL, so an empty name has length 1. The NUL may come early; the
    // bytes behind it are consumed but not used.
    if (!name.contains('\0'))
        throw EStorageError();
    out.Font.Name = AnsiToString(UpToNul(name));
    out.Font.Style = 0;
    SetStyle(out.Font, fsBold, r.ReadFlag());
    SetStyle(out.Font, fsItalic, r.ReadFlag());
    SetStyle(out.Font, fsUnderline, r.ReadFlag());
    SetStyle(out.Font, fsStrikeOut, r.ReadFlag());
    out.Font.Size = r.ReadInt32();
    out.Font.Color = r.ReadInt32();
    out.Background = r.ReadInt32();
    return out;
}

void WriteFontBlock(QIODevice& device, const TFontValue& font, TColor background)
{
    TRecordWriter w(device);
    // Cut to 255 bytes so that the name with its NUL stays within the 256 that ReadFontBlock
    // accepts: a 300-byte name is stored with length 256, "Arial" with length 6.
    QByteArray name = UpToNul(StringToAnsi(font.Name)).left(kMaxFontName - 1);
    w.WriteInt32(std::int32_t(name.size() + 1));
    name.append('\0');
    w.WriteBytes(name);
    w.WriteFlag(font.Bold());
    w.WriteFlag(font.Italic());
    w.WriteFlag(font.Underline());
    w.WriteFlag(font.StrikeOut());
    w.WriteInt32(font.Size);
    w.WriteInt32(font.Color);
    w.WriteInt32(background);
}

TReadResult ReadDocument(QIODevice& device, TDocument& doc, int& version, const QString& path,
                         const TDocumentHooks& hooks)
{
    try {
        return ReadDocumentThrowing(device, doc, version, path, hooks);
    } catch (const std::exception&) {
        return TReadResult::Failed;
    }
}

bool WriteDocument(QIODevice& device, TDocument& doc)
{
    try {
        if (!doc.Nodes.GetFirstNode())
            return false;
        // Both refusals come before the first write, so they leave the device untouched.
        if (!doc.PasswordVerifier.isEmpty() && !IsVerifierForm(doc.PasswordVerifier))
            return false;
        TRecordWriter w(device);
        w.WriteBytes(DocumentMagic());
        w.WriteBytes(MakePasswordField(doc.PasswordVerifier));
        WriteFontBlock(device, doc.TreeFont, doc.TreeColor);
        WriteFontBlock(device, doc.NoteFont, doc.NoteColor);
        TBranchContext ctx = doc.BranchContext();
        // Only the first top-level node is passed on, so the file holds that node and its subtree.
        WriteBranch(device, doc.Nodes.GetFirstNode(), ctx);
        WriteBookmarks(device, doc.Bookmarks);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
