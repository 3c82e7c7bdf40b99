/*
 * Reads and writes whole documents on an open device, front to back. Reading first checks the
 * magic and the password and takes in the fonts, then empties the old tree, and only then inserts
 * the root record and resolves the bookmarks. Writing emits the same blocks in the same order, so
 * a change to one side needs its match in the other. Helpers report bad data by throwing, and the
 * two public entry points turn that into a result value.
 */
#include "document/DocumentFile.h"

#include "document/AnsiText.h"
#include "document/BookmarkBlock.h"
#include "document/CNote.h"
#include "platform/ui/EnterPassword.h"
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

// Ends the tree update on every way out of the root record.
class TUpdateGuard {
public:
    // Being tied to scope, EndUpdate also runs when ReadBranch throws half-way through the tree.
    explicit TUpdateGuard(TTreeNodes& nodes) : FNodes(nodes) { FNodes.BeginUpdate(); }
    ~TUpdateGuard() { FNodes.EndUpdate(); }

private:
    TTreeNodes& FNodes;
};

TReadResult ReadDocumentThrowing(QIODevice& device, TDocumentContext& ctx)
{
    if (!ctx.Branch.Nodes)
        return TReadResult::Failed;
    TRecordReader r(device);
    // Any version other than 1 is handled as 2.
    int version = ctx.Version == 1 ? 1 : 2;
    // Peeking leaves the device position alone, so the magic is still there for the version-2
    // branch to read.
    if (version == 1 && device.peek(DocumentMagicSize) == DocumentMagic())
        version = 2;
    ctx.Version = version;

    if (version == 2) {
        if (r.ReadBytes(DocumentMagicSize) != DocumentMagic())
            return TReadResult::Failed;
        const TPasswordField field = ParsePasswordField(r.ReadBytes(PasswordFieldSize));
        if (field.Form == TPasswordForm::Invalid)
            return TReadResult::Failed;
        QByteArray verifier;
        if (field.Form != TPasswordForm::None) {
            const QString prompt = PasswordPrompt(ctx.Path);
            const QString answer = ctx.AskPassword ? ctx.AskPassword(prompt) : AskPassword(prompt);
            // Leaves before the verifier, the fonts or the tree are touched.
            if (!PasswordFieldMatches(field, answer))
                return TReadResult::WrongPassword;
            if (ctx.OnPasswordAccepted)
                ctx.OnPasswordAccepted();
            verifier = VerifierAfterOpening(field, answer);
        }
        ctx.PasswordVerifier = verifier;
        // The block is read into a local first, so one that breaks off leaves the previous font
        // and colour in place.
        const TFontBlock tree = ReadFontBlock(device);
        ctx.Branch.TreeFont = tree.Font;
        ctx.Branch.TreeColor = tree.Background;
        const TFontBlock note = ReadFontBlock(device);
        ctx.NoteFont = note.Font;
        ctx.NoteColor = note.Background;
    } else {
        ctx.PasswordVerifier.clear();
    }

    // From here on the old document is gone, which is why every header check comes earlier.
    if (ctx.OnReplaceTree) {
        ctx.OnReplaceTree();
    } else {
        // The tables hold node pointers, so they are emptied before the nodes are deleted.
        if (ctx.Bookmarks)
            ctx.Bookmarks->Reset();
        ctx.Branch.Nodes->Clear();
    }
    {
        TUpdateGuard update(*ctx.Branch.Nodes);
        ReadBranch(device, nullptr, bmAddChild, version, ctx.Branch);
    }
    if (version == 2) {
        TBookmarkTables* tables = ctx.Bookmarks;
        std::unique_ptr<TBookmarkTables> scratch;
        // Without tables from the caller the block is still read, into temporary ones. Notes
        // marked on the way are unmarked below, since those groups vanish on return.
        if (!tables) {
            scratch = std::make_unique<TBookmarkTables>();
            tables = scratch.get();
        }
        ReadBookmarks(device, *tables, *ctx.Branch.Nodes);
        if (scratch)
            for (int g = 0; g < scratch->GroupCount(); ++g)  // no tables: nothing stays marked
                for (int i = 0; i < scratch->MarkCount[g]; ++i)
                    if (CNote* n = NoteOf(scratch->Marks[g][i]))
                        n->Marked = false;
    }
    return TReadResult::Ok;
}

} // namespace

QByteArray DocumentMagic() { return QByteArray("Mirtanel 2000", DocumentMagicSize); }

// Only the end of the file name counts: "Notes.MT1" gives 1, "notes.mt1.bak" gives 2.
int DocumentVersionFromPath(const QString& path)
{
    return QFileInfo(path).fileName().endsWith(QLatin1String(".mt1"), Qt::CaseInsensitive) ? 1 : 2;
}

QString PasswordPrompt(const QString& path)
{
    return QStringLiteral("Enter The Password To \n") + path + QLatin1Char(':');
}

// The stored length counts the NUL, so "Arial" has length 6. The range is checked before the name
// is read, which keeps a damaged length from asking for a huge or negative block.
TFontBlock ReadFontBlock(QIODevice& device)
{
    TRecordReader r(device);
    TFontBlock out;
    const std::int32_t length = r.ReadInt32();
    if (length < 1 || length > kMaxFontName)
        throw EStorageError();
    const QByteArray name = r.ReadBytes(length);
    // The NUL may come before the last byte; the name ends at the first one and the rest is
    // dropped.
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

// Cutting the name to 255 bytes plus the NUL keeps the length within the reader's limit of 256. An
// empty name is written with length 1, the smallest the reader accepts.
void WriteFontBlock(QIODevice& device, const TFontValue& font, TColor background)
{
    TRecordWriter w(device);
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

// Exceptions from any block, including failed allocations, end here as Failed.
TReadResult ReadDocument(QIODevice& device, TDocumentContext& context)
{
    try {
        return ReadDocumentThrowing(device, context);
    } catch (const std::exception&) {
        return TReadResult::Failed;
    }
}

bool WriteDocument(QIODevice& device, TDocumentContext& context)
{
    try {
        // This check and the next run before the first byte is written, so a refused document
        // leaves the device untouched.
        if (!context.Branch.Nodes || !context.Branch.Nodes->GetFirstNode())
            return false;
        if (!context.PasswordVerifier.isEmpty() && !IsVerifierForm(context.PasswordVerifier))
            return false;
        TRecordWriter w(device);
        w.WriteBytes(DocumentMagic());
        w.WriteBytes(MakePasswordField(context.PasswordVerifier));
        WriteFontBlock(device, context.Branch.TreeFont, context.Branch.TreeColor);
        WriteFontBlock(device, context.NoteFont, context.NoteColor);
        // Only the first top-level node and its subtree are stored, as the format has room for one
        // root record.
        WriteBranch(device, context.Branch.Nodes->GetFirstNode(), context.Branch);
        if (context.Bookmarks) {
            WriteBookmarks(device, *context.Bookmarks);
        } else {
            // A group count of zero stands in for the bookmark block, which the reader expects in
            // every version-2 document.
            w.WriteInt32(0);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
