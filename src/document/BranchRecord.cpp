#include "document/BranchRecord.h"

#include "document/AnsiText.h"
#include "document/CNote.h"
#include "document/RecordIO.h"
#include "document/TZlib.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxStringLength = 256;  // stored length, NUL included
// Smallest possible records, used to check a child count against the bytes left.
constexpr qint64 kMinRecordV2 = 4 + 4 + 1 + 4 + 1 + 4 * 2 + 4 + 4 + 2 + 4 + 4 + 4 + 4;
constexpr qint64 kMinRecordV1 = 4 + 1 + 2 + 4 + 4 + 4 + 4;

// A string field: length (NUL included) and the bytes, at most 255 of them kept.
void WriteString(TRecordWriter& w, const QString& text)
{
    QByteArray bytes = UpToNul(StringToAnsi(text)).left(kMaxStringLength - 1);
    w.WriteInt32(std::int32_t(bytes.size() + 1));
    bytes.append('\0');
    w.WriteBytes(bytes);
}

QString ReadString(TRecordReader& r)
{
    const std::int32_t length = r.ReadInt32();
    if (length < 1 || length > kMaxStringLength)
        throw EStorageError();
    return AnsiToString(UpToNul(r.ReadBytes(length)));
}

// Version-2 fields are read in a few blocks rather than one by one: a document holds thousands
// of records. Each block ends with the length of the string that follows it.
constexpr int kFixedFieldsV2 = 4 * 2 + 4 + 4 + 2 + 4 + 4 + 4;  // styles, colours, expanded, selection, size

bool FlagAt(const char* p) { return p[0] != 0; }

int CheckedStringLength(std::int32_t length)
{
    if (length < 1 || length > kMaxStringLength)
        throw EStorageError();
    return int(length);
}

// A string field's bytes up to the first NUL.
QString StringAt(const char* data, int length)
{
    const void* nul = std::memchr(data, 0, size_t(length));
    return AnsiToString(QByteArrayView(data, nul ? static_cast<const char*>(nul) - data : length));
}

void SetStyle(TFontValue& font, int bit, bool on)
{
    font.Style = on ? (font.Style | bit) : (font.Style & ~bit);
}

void WriteNode(TRecordWriter& w, TTreeNode* node, TBranchContext& ctx, QByteArray& pack)
{
    const CNote* note = NoteOf(node);
    if (!note || !ctx.Compressor)
        throw EStorageError();
    w.WriteInt32(note->ID);
    WriteString(w, node->Text());
    WriteString(w, note->TitleFont.Name);
    w.WriteFlag(note->TitleFont.Bold());
    w.WriteFlag(note->TitleFont.Italic());
    w.WriteFlag(note->TitleFont.Underline());
    w.WriteFlag(note->TitleFont.StrikeOut());
    w.WriteInt32(note->TitleColor);
    w.WriteInt32(note->TitleBackColor);
    w.WriteFlag(node->Expanded());
    // A negative selection would make the file unreadable; store none instead.
    w.WriteInt32(std::max<std::int32_t>(0, note->SelStart));
    w.WriteInt32(std::max<std::int32_t>(0, note->SelLength));

    pack.resize(0);
    {
        QBuffer source;
        source.setData(note->Content);
        QBuffer destination(&pack);
        source.open(QIODevice::ReadOnly);
        destination.open(QIODevice::WriteOnly);
        const int result = ctx.Compressor->Compress(source, destination, ctx.CompressionEnabled ? 9 : 0);
        if (result != 0 || pack.size() > INT32_MAX) {
            pack.resize(0);
            throw EStorageError();
        }
    }
    w.WriteInt32(std::int32_t(pack.size()));
    try {
        w.WriteBytes(pack);
    } catch (...) {
        pack.resize(0);
        throw;
    }
    pack.resize(0);
    w.WriteInt32(node->Count());
}

struct TReadNode {
    std::unique_ptr<CNote> Note;
    QString Title;
    bool Expanded = false;
};

// Scratch buffers kept for a whole record, so their memory is reused from body to body and every
// note's body gets an allocation of exactly its size.
struct TScratch {
    QByteArray Pack;
    QByteArray Inflated;
    // Most notes keep the tree's font: one shared name for all of them.
    QByteArray FontBytes;
    QString FontName;
};

TReadNode ReadNodeFields(TRecordReader& r, int version, TBranchContext& ctx, TScratch& scratch)
{
    TReadNode out;
    out.Note = std::make_unique<CNote>();
    CNote& note = *out.Note;
    note.TitleFont.Size = ctx.TreeFont.Size;
    std::int32_t size = 0;
    if (version == 2) {
        char block[kMaxStringLength + kFixedFieldsV2];
        r.ReadInto(block, 8);
        note.ID = Int32At(block);
        const int titleLength = CheckedStringLength(Int32At(block + 4));
        r.ReadInto(block, titleLength + 4);
        out.Title = StringAt(block, titleLength);
        const int fontLength = CheckedStringLength(Int32At(block + titleLength));
        r.ReadInto(block, fontLength + kFixedFieldsV2);
        const QByteArrayView fontBytes(block, fontLength);
        if (fontBytes != scratch.FontBytes) {
            scratch.FontBytes = fontBytes.toByteArray();
            scratch.FontName = StringAt(block, fontLength);
        }
        note.TitleFont.Name = scratch.FontName;
        const char* f = block + fontLength;
        SetStyle(note.TitleFont, fsBold, FlagAt(f));
        SetStyle(note.TitleFont, fsItalic, FlagAt(f + 2));
        SetStyle(note.TitleFont, fsUnderline, FlagAt(f + 4));
        SetStyle(note.TitleFont, fsStrikeOut, FlagAt(f + 6));
        note.TitleColor = Int32At(f + 8);
        note.TitleBackColor = Int32At(f + 12);
        out.Expanded = FlagAt(f + 16);
        note.SelStart = Int32At(f + 18);
        note.SelLength = Int32At(f + 22);
        size = Int32At(f + 26);
    } else {
        out.Title = ReadString(r);
        note.TitleFont = ctx.TreeFont;
        note.TitleColor = ctx.TreeFont.Color;
        note.TitleBackColor = ctx.TreeColor;
        out.Expanded = r.ReadFlag();
        note.SelStart = r.ReadInt32();
        note.SelLength = r.ReadInt32();
        size = r.ReadInt32();
    }
    if (note.SelStart < 0 || note.SelLength < 0)
        throw EStorageError();
    if (size < 0)
        throw EStorageError();
    // What this body may still inflate to: its own limit, and what is left of the total.
    const qint64 room = std::max<qint64>(0, std::min(ctx.MaxBodySize, ctx.MaxTotalBodySize - ctx.TotalBodySize));
    // Checked before anything is read or allocated: the bytes must be in the file, and no more
    // than a body within the limit can need.
    if (size > (version == 1 ? room : MaxPackedBodySize(ctx.MaxBodySize)))
        throw EStorageError();
    r.Require(size);
    if (version == 1) {
        note.Content = r.ReadBytes(size);
    } else {
        if (!ctx.Compressor)
            throw EStorageError();
        r.ReadInto(scratch.Pack, size);
        const qint64 oldLimit = ctx.Compressor->MaxOutput;
        ctx.Compressor->MaxOutput = room;
        const int result = ctx.Compressor->Decompress(scratch.Pack.constData(), scratch.Pack.size(), scratch.Inflated);
        ctx.Compressor->MaxOutput = oldLimit;
        if (result != 0)
            throw EStorageError();
        note.Content = QByteArray(scratch.Inflated.constData(), scratch.Inflated.size());
    }
    ctx.TotalBodySize += note.Content.size();
    return out;
}

TTreeNode* Insert(TTreeNodes& nodes, TTreeNode* anchor, int mode, TReadNode& read)
{
    TTreeNode* node = nullptr;
    switch (mode) {
    case bmAdd: {
        TTreeNode* next = anchor->GetNextSibling();
        node = next ? nodes.InsertObject(next, read.Title, read.Note.get())
                    : nodes.AddObject(anchor, read.Title, read.Note.get());
        break;
    }
    case bmAddChild:
        node = anchor ? nodes.AddChildObject(anchor, read.Title, read.Note.get())
                      : nodes.AddObject(nullptr, read.Title, read.Note.get());
        break;
    case bmInsert:
        node = nodes.InsertObject(anchor, read.Title, read.Note.get());
        break;
    default:
        throw EStorageError();
    }
    if (!node)
        throw EStorageError();
    read.Note.release();  // owned by its node now
    return node;
}

void RaiseLastNodeID(CNote& note, int version, TBranchContext& ctx)
{
    if (version == 1) {
        if (ctx.LastNodeID == INT32_MAX)
            throw EStorageError();
        note.ID = ctx.LastNodeID + 1;
    }
    ctx.LastNodeID = std::max(ctx.LastNodeID, note.ID);
}

} // namespace

void WriteBranch(QIODevice& device, TTreeNode* node, TBranchContext& context)
{
    if (!node)
        throw EStorageError();
    TRecordWriter w(device);
    QByteArray pack;  // one scratch buffer for every body, emptied after each (its memory is reused)
    struct Frame {
        TTreeNode* Node;
        int Next;
    };
    std::vector<Frame> stack;
    WriteNode(w, node, context, pack);
    stack.push_back({node, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        TTreeNode* child = top.Node->Item(top.Next);
        if (!child) {
            stack.pop_back();
            continue;
        }
        ++top.Next;
        WriteNode(w, child, context, pack);
        stack.push_back({child, 0});
    }
}

TTreeNode* ReadBranch(QIODevice& device, TTreeNode* anchor, int mode, int version, TBranchContext& context)
{
    if ((version != 1 && version != 2) || !context.Nodes)
        throw EStorageError();
    if ((mode == bmAdd || mode == bmInsert) && !anchor)
        throw EStorageError();
    if (mode != bmAdd && mode != bmAddChild && mode != bmInsert)
        throw EStorageError();
    TTreeNodes& nodes = *context.Nodes;
    TRecordReader r(device);
    const qint64 minRecord = version == 2 ? kMinRecordV2 : kMinRecordV1;

    // Level of the record's top node (0 at the top of the tree).
    int level = 0;
    if (anchor)
        level = anchor->Level() + (mode == bmAddChild ? 1 : 0);
    if (level >= context.MaxDepth)
        throw EStorageError();

    // The explicit stack keeps deep files off the call stack. Pending counts the records
    // announced but not read yet, so a child count is checked against the bytes that remain.
    struct Frame {
        TTreeNode* Node;
        std::int64_t ChildrenLeft;
        bool Expanded;
    };
    std::vector<Frame> stack;
    std::int64_t pending = 0;
    TScratch scratch;

    auto readOne = [&](TTreeNode* where, int how) -> TTreeNode* {
        TReadNode read = ReadNodeFields(r, version, context, scratch);
        CNote& note = *read.Note;
        TTreeNode* node = Insert(nodes, where, how, read);
        RaiseLastNodeID(note, version, context);
        const std::int32_t count = r.ReadInt32();
        if (count > 0) {
            pending += count;
            const qint64 left = r.Remaining();
            if (left >= 0 && pending > left / minRecord)
                throw EStorageError();
            stack.push_back({node, count, read.Expanded});
        } else {
            node->SetExpanded(read.Expanded);
        }
        return node;
    };

    TTreeNode* top = readOne(anchor, mode);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.ChildrenLeft == 0) {
            // Expanded only now, when the node has its children.
            frame.Node->SetExpanded(frame.Expanded);
            stack.pop_back();
            continue;
        }
        --frame.ChildrenLeft;
        --pending;
        if (level + int(stack.size()) >= context.MaxDepth)
            throw EStorageError();
        readOne(frame.Node, bmAddChild);
    }
    return top;
}
