// Tree clip reading: version-2 records one after another while more than one byte remains,
// into a tree with an anchor, in the mode the first byte picks.
#include "document/BranchRecord.h"
#include "document/CNote.h"
#include "document/StorageError.h"
#include "document/TDocument.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int live = CNote::LiveCount();
    {
        TDocument doc;
        doc.MaxBodySize = 1 << 20;  // keeps each run small; the limit itself is what is tested
        TTreeNodes& nodes = doc.Nodes;
        TBranchContext ctx = doc.BranchContext();
        auto* rootNote = new CNote;
        TTreeNode* root = nodes.AddObject(nullptr, QStringLiteral("root"), rootNote);
        auto* childNote = new CNote;
        TTreeNode* anchor = nodes.AddChildObject(root, QStringLiteral("anchor"), childNote);
        static const int modes[] = {bmAdd, bmAddChild, bmInsert};
        const int mode = modes[data[0] % 3];
        const int version = (data[0] & 0x80) ? 1 : 2;
        QBuffer buffer;
        buffer.setData(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
        buffer.open(QIODevice::ReadOnly);
        try {
            while (buffer.size() - buffer.pos() > 1)
                ReadBranch(buffer, anchor, mode, version, ctx);
        } catch (const EStorageError&) {
        }
        // What was read must write back and read again.
        QByteArray out;
        QBuffer w(&out);
        w.open(QIODevice::WriteOnly);
        try {
            WriteBranch(w, root, ctx);
        } catch (const EStorageError&) {
            __builtin_trap();
        }
        w.close();
        w.open(QIODevice::ReadOnly);
        TDocument again;
        again.MaxBodySize = doc.MaxBodySize;
        TBranchContext againCtx = again.BranchContext();
        try {
            ReadBranch(w, nullptr, bmAddChild, 2, againCtx);
        } catch (const EStorageError&) {
            __builtin_trap();
        }
        if (again.Nodes.Count() != nodes.Count())
            __builtin_trap();
    }
    if (CNote::LiveCount() != live)
        __builtin_trap();
    return 0;
}
