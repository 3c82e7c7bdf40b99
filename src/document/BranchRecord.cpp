#include "document/BranchRecord.h"

#include "document/AnsiText.h"
#include "document/BodyCodec.h"
#include "document/CNote.h"
#include "document/RecordIO.h"
#include "document/TZlib.h"

#include <QBuffer>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>
#include <vector>
#include <zlib.h>

namespace {

constexpr int kMaxStringLength = 256;  // stored length, NUL included
// Smallest possible records, used to check a child count against the bytes left.
constexpr qint64 kMinRecordV2 = 4 + 4 + 1 + 4 + 1 + 4 * 2 + 4 + 4 + 2 + 4 + 4 + 4 + 4;
constexpr qint64 kMinRecordV1 = 4 + 1 + 2 + 4 + 4 + 4 + 4;

void AppendInt32(QByteArray& out, std::int32_t value)
{
    const auto v = std::uint32_t(value);
    const char bytes[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    out.append(bytes, 4);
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

// The fixed part of a version-2 record up to its body size, gathered into one write.
void AppendString(QByteArray& out, const QString& text)
{
    QByteArray bytes = UpToNul(StringToAnsi(text)).left(kMaxStringLength - 1);
    AppendInt32(out, std::int32_t(bytes.size() + 1));
    out.append(bytes);
    out.append('\0');
}

void AppendFlag(QByteArray& out, bool value)
{
    out.append(char(value ? 1 : 0));
    out.append('\0');
}

void WriteNode(TRecordWriter& w, TTreeNode* node, QByteArray& head)
{
    const CNote* note = NoteOf(node);
    head.resize(0);
    AppendInt32(head, note->ID);
    AppendString(head, node->Text());
    AppendString(head, note->TitleFont.Name);
    AppendFlag(head, note->TitleFont.Bold());
    AppendFlag(head, note->TitleFont.Italic());
    AppendFlag(head, note->TitleFont.Underline());
    AppendFlag(head, note->TitleFont.StrikeOut());
    AppendInt32(head, note->TitleColor);
    AppendInt32(head, note->TitleBackColor);
    AppendFlag(head, node->Expanded());
    // A negative selection would make the file unreadable; store none instead.
    AppendInt32(head, std::max<std::int32_t>(0, note->SelStart));
    AppendInt32(head, std::max<std::int32_t>(0, note->SelLength));
    AppendInt32(head, std::int32_t(note->Kept.size()));
    w.WriteBytes(head);
    w.WriteBytes(note->Kept);
    head.resize(0);
    AppendInt32(head, node->Count());
    w.WriteBytes(head);
}

// Packs every body of the branch whose kept bytes do not serve this save, on all cores, so the
// records can then be written in tree order from the kept bytes alone.
void PackBodies(const std::vector<TTreeNode*>& order, TBranchContext& ctx)
{
    const int level = ctx.CompressionEnabled ? 9 : 0;
    std::vector<CNote*> stale;
    qint64 weight = 0;
    for (TTreeNode* node : order) {
        CNote* note = NoteOf(node);
        if (!note)
            throw EStorageError();
        if (!note->KeptIsCurrent(ctx.StorageGeneration, level)) {
            stale.push_back(note);
            weight += note->Content.size();
        }
    }
    std::vector<int> results(stale.size(), 0);
    RunBodyJobs(int(stale.size()), weight, [&](int i) {
        CNote* note = stale[size_t(i)];
        try {
            QByteArray packed;
            results[size_t(i)] = DeflateBody(note->Content, level, packed);
            if (results[size_t(i)] == 0 && packed.size() > INT32_MAX)
                results[size_t(i)] = Z_BUF_ERROR;
            if (results[size_t(i)] == 0)
                note->Keep(std::move(packed), ctx.StorageGeneration, level);
        } catch (...) {
            results[size_t(i)] = Z_MEM_ERROR;
        }
    }, ctx.OnPump);
    for (int r : results)
        if (r != 0)
            throw EStorageError();
}

struct TReadNode {
    std::unique_ptr<CNote> Note;
    QString Title;
    bool Expanded = false;
};

// Scratch buffers kept for a whole record, so their memory is reused from body to body and every
// note's body gets an allocation of exactly its size.
struct TScratch {
    // Most notes keep the tree's font: one shared name for all of them.
    QByteArray FontBytes;
    QString FontName;
};

// What the next body may hold: its own limit, and what is left of the total.
qint64 BodyRoom(const TBranchContext& ctx)
{
    return std::max<qint64>(0, std::min(ctx.MaxBodySize, ctx.MaxTotalBodySize - ctx.TotalBodySize));
}

TReadNode ReadNodeFields(TRecordReader& r, int version, TBranchContext& ctx, TScratch& scratch, bool unpackNow)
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
    // Checked before anything is read or allocated: the bytes must be in the file, and no more
    // than a body within the limit can need.
    if (version == 1) {
        if (size > BodyRoom(ctx))
            throw EStorageError();
        r.Require(size);
        note.Content = r.ReadBytes(size);
        ctx.TotalBodySize += note.Content.size();
    } else {
        if (!ctx.Compressor || size > MaxPackedBodySize(ctx.MaxBodySize))
            throw EStorageError();
        r.Require(size);
        note.Kept = r.ReadBytes(size);
        // The others are unpacked later, side by side; the first note may become the tree's
        // selected one as it is inserted, so it has its body before.
        if (unpackNow) {
            if (InflateBody(note.Kept, BodyRoom(ctx), note.Content) != 0)
                throw EStorageError();
            note.Keep(std::move(note.Kept), ctx.StorageGeneration, -1);
            ctx.TotalBodySize += note.Content.size();
        }
    }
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

// Unpacks the bodies of the notes read after the first on the thread pool, batch by batch
// while later records are still being read. The results are looked at in tree order only at the
// end: on the first failure (a bad stream, a body over its limit, the total over its limit)
// that note and every one read after it go again, as if the read had stopped there, and the
// read fails.
class TBodyUnpacker {
public:
    explicit TBodyUnpacker(TBranchContext& ctx) : FCtx(ctx) {}
    ~TBodyUnpacker() { Stop(); }
    TBodyUnpacker(const TBodyUnpacker&) = delete;
    TBodyUnpacker& operator=(const TBodyUnpacker&) = delete;

    void Add(CNote* note)
    {
        if (FBudget < 0)
            FBudget = std::max<qint64>(0, FCtx.MaxTotalBodySize - FCtx.TotalBodySize);
        if (FBatches.empty() || FBatches.back().Submitted)
            FBatches.emplace_back();
        FBatches.back().Notes.push_back(note);
        FPendingWeight += note->Kept.size();
        FTotalWeight += note->Kept.size();
        if (FPendingWeight >= kBatchWeight)
            Submit();
    }

    // read: the notes in tree order, the first of them unpacked as it was read.
    void Finish(const std::vector<TTreeNode*>& read, TTreeNodes& nodes, std::int32_t idsBefore)
    {
        if (!FBatches.empty() && !FBatches.back().Submitted) {
            // A small branch is not worth the other threads.
            if (FSubmitted == 0 && FTotalWeight * 4 < kInlineWeight) {
                TBatch& last = FBatches.back();
                last.Submitted = true;
                last.Results.resize(last.Notes.size());
                Run(last);
            } else {
                Submit();
            }
        }
        Wait();
        Conclude(read, nodes, idsBefore);
    }

private:
    // About a third of a millisecond of inflating per batch.
    static constexpr qint64 kBatchWeight = 32 * 1024;
    static constexpr qint64 kInlineWeight = 256 * 1024;

    struct TBatch {
        std::vector<CNote*> Notes;
        std::vector<int> Results;
        bool Submitted = false;
    };

    void Run(TBatch& batch)
    {
        for (std::size_t i = 0; i < batch.Notes.size(); ++i) {
            if (FStop.load(std::memory_order_relaxed)) {
                batch.Results[i] = Z_MEM_ERROR;
                continue;
            }
            CNote* note = batch.Notes[i];
            try {
                batch.Results[i] = InflateBody(note->Kept, FCtx.MaxBodySize, note->Content, &FUsed, FBudget);
            } catch (...) {
                batch.Results[i] = Z_MEM_ERROR;
            }
        }
    }

    void Submit()
    {
        TBatch& batch = FBatches.back();   // a deque: the workers' references stay valid
        batch.Submitted = true;
        batch.Results.resize(batch.Notes.size());
        FPendingWeight = 0;
        ++FSubmitted;
        QThreadPool::globalInstance()->start([this, &batch] {
            Run(batch);
            FDone.release();
        });
    }

    // The pump keeps a window painted meanwhile.
    void Wait()
    {
        AwaitJobs(FDone, std::exchange(FSubmitted, 0), FCtx.OnPump, [this] { FStop.store(true); });
    }

    void Stop()
    {
        FStop.store(true);
        FDone.acquire(FSubmitted);
        FSubmitted = 0;
    }

    void Conclude(const std::vector<TTreeNode*>& read, TTreeNodes& nodes, std::int32_t idsBefore)
    {
        std::size_t failed = read.size();   // index into read
        std::size_t at = 1;
        qint64 total = 0;
        for (const TBatch& batch : FBatches) {
            for (std::size_t i = 0; i < batch.Notes.size() && failed == read.size(); ++i, ++at) {
                total += batch.Notes[i]->Content.size();
                if (batch.Results[i] != 0 || total > FBudget)
                    failed = at;
            }
        }
        if (failed == read.size()) {
            for (std::size_t i = 1; i < read.size(); ++i) {
                CNote* note = NoteOf(read[i]);
                note->Keep(std::move(note->Kept), FCtx.StorageGeneration, -1);
            }
            FCtx.TotalBodySize += total;
            return;
        }
        // Last first, so that every note is a leaf when it goes.
        for (std::size_t i = read.size(); i-- > failed;)
            nodes.Delete(read[i]);
        std::int32_t ids = idsBefore;
        qint64 kept = 0;
        for (std::size_t i = 0; i < failed; ++i) {
            CNote* note = NoteOf(read[i]);
            ids = std::max(ids, note->ID);
            if (i > 0) {
                kept += note->Content.size();
                note->Keep(std::move(note->Kept), FCtx.StorageGeneration, -1);
            }
        }
        FCtx.LastNodeID = ids;
        FCtx.TotalBodySize += kept;
        throw EStorageError();
    }

    TBranchContext& FCtx;
    std::deque<TBatch> FBatches;
    qint64 FBudget = -1;
    qint64 FPendingWeight = 0;
    qint64 FTotalWeight = 0;
    std::atomic<qint64> FUsed{0};
    std::atomic<bool> FStop{false};
    QSemaphore FDone;
    int FSubmitted = 0;
};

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
    if (!node || !context.Compressor)
        throw EStorageError();
    // The branch in pre-order, the order of the records.
    std::vector<TTreeNode*> order;
    struct Frame {
        TTreeNode* Node;
        int Next;
    };
    std::vector<Frame> stack;
    order.push_back(node);
    stack.push_back({node, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        TTreeNode* child = top.Node->Item(top.Next);
        if (!child) {
            stack.pop_back();
            continue;
        }
        ++top.Next;
        order.push_back(child);
        stack.push_back({child, 0});
    }
    PackBodies(order, context);
    TRecordWriter w(device);
    QByteArray head;
    for (TTreeNode* n : order)
        WriteNode(w, n, head);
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
    std::vector<TTreeNode*> inserted;   // in tree order
    TBodyUnpacker unpacker(context);
    const std::int32_t idsBefore = context.LastNodeID;

    auto readOne = [&](TTreeNode* where, int how) -> TTreeNode* {
        TReadNode read = ReadNodeFields(r, version, context, scratch, version == 2 && inserted.empty());
        CNote& note = *read.Note;
        TTreeNode* node = Insert(nodes, where, how, read);
        inserted.push_back(node);
        RaiseLastNodeID(note, version, context);
        if (version == 2 && inserted.size() > 1)
            unpacker.Add(&note);   // its body is not touched here again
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
    try {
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
    } catch (...) {
        // The notes read before the failure stay, with their bodies.
        if (version == 2)
            unpacker.Finish(inserted, nodes, idsBefore);
        throw;
    }
    if (version == 2)
        unpacker.Finish(inserted, nodes, idsBefore);
    return top;
}
