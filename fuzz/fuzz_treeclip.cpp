// A whole tree clip read into a detached list, then moved into a tree beside, under or before an
// anchor (the first byte picks): a refused clip leaves the tree as it was; an accepted one adds
// exactly its notes; no record leaks either way.
#include "document/CNote.h"
#include "document/TDocument.h"
#include "document/TreeClip.h"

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
        doc.MaxDepth = 64;
        TTreeNodes& nodes = doc.Nodes;
        TTreeNode* root = nodes.AddObject(nullptr, QStringLiteral("root"), new CNote);
        TTreeNode* anchor = nodes.AddChildObject(root, QStringLiteral("anchor"), new CNote);
        nodes.AddChildObject(root, QStringLiteral("next"), new CNote);
        const TBranchContext ctx = doc.BranchContext();
        static const int modes[] = {bmAdd, bmAddChild, bmInsert};
        const int mode = modes[data[0] % 3];
        QBuffer buffer;
        buffer.setData(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
        buffer.open(QIODevice::ReadOnly);
        TTreeClip clip;
        const int before = nodes.Count();
        if (ReadTreeClip(buffer, clip, ctx, anchor->Level() + (mode == bmAddChild ? 1 : 0))) {
            int count = 0;
            for (int i = 0; i < clip.Count(); ++i)
                for (TTreeNode* n = clip.Nodes.TopItem(i); n; n = n->GetNextInBranch(clip.Nodes.TopItem(i)))
                    ++count;
            if (!InsertTreeClip(clip, anchor, mode) || nodes.Count() != before + count || clip.Count() != 0)
                __builtin_trap();
            for (TTreeNode* n = root; n; n = n->GetNext())
                if (n->Owner() != &nodes || n->Level() >= ctx.MaxDepth)
                    __builtin_trap();
        } else if (clip.Count() != 0 || nodes.Count() != before) {
            __builtin_trap();
        }
        if (nodes.Selected() != root)
            __builtin_trap();
    }
    if (CNote::LiveCount() != live)
        __builtin_trap();
    return 0;
}
