#pragma once
// A branch context over a test's own tree, with a compressor of its own, and the record reads and
// writes the storage tests make through it.
#include "NoteTree.h"
#include "document/BranchRecord.h"
#include "document/StorageError.h"
#include "document/TZlib.h"

#include <QBuffer>

namespace testsupport {

struct BranchStore {
    TZlib Zlib;
    TBranchContext Ctx;
    explicit BranchStore(NoteTree& tree)
    {
        Ctx.Nodes = &tree.Nodes;
        Ctx.Compressor = &Zlib;
    }
    QByteArray Write(TTreeNode* node)
    {
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        WriteBranch(b, node, Ctx);
        return out;
    }
    // One record with its children; end, when given, gets where the read stopped.
    bool Read(const QByteArray& bytes, TTreeNode* anchor = nullptr, int mode = bmAddChild, int version = 2,
              qint64* end = nullptr)
    {
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        try {
            ReadBranch(b, anchor, mode, version, Ctx);
            if (end)
                *end = b.pos();
            return true;
        } catch (const EStorageError&) {
            return false;
        }
    }
};

} // namespace testsupport
