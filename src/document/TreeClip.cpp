/*
 * Carries branches between a device and a tree by way of a detached list. ReadTreeClip fills the
 * list or empties it on failure, and InsertTreeClip then hands its top-level branches to the
 * anchor's tree in one adoption. Writing goes straight from the tree's nodes to the device, record
 * by record.
 */
#include "document/TreeClip.h"

#include "document/CNote.h"
#include "document/SafeSave.h"
#include "document/StorageError.h"


#include <algorithm>
#include <exception>

TTreeClip::TTreeClip()
{
    // The list's nodes hold their notes as plain data, so the note is deleted here and the pointer
    // cleared.
    Nodes.OnDeletion = [](TTreeNode* node) {
        delete NoteOf(node);
        node->SetData(nullptr);
    };
}

bool ReadTreeClip(QIODevice& device, TTreeClip& clip, const TBranchContext& context, int targetLevel)
{
    clip.Nodes.Clear();
    // Reading raises LastNodeID in this copy, so a failed read costs the caller no IDs.
    TBranchContext ctx = context;
    ctx.Nodes = &clip.Nodes;
    // The clip's top notes sit at level 0 of the detached list; in the tree they go deeper.
    ctx.MaxDepth = context.MaxDepth - std::max(0, targetLevel);
    clip.LastNodeID = ctx.LastNodeID;
    try {
        // Thrown inside the try so that these refusals share the cleanup below.
        if (ctx.MaxDepth <= 0 || !device.isReadable())
            throw EStorageError();
        // Signed sizes make an empty device end the loop at once (0 < -1 is false): the result is
        // true with no branches.
        while (device.pos() < device.size() - 1) {
            ReadBranch(device, nullptr, bmAddChild, 2, ctx);
        }
    } catch (const std::exception&) {
        clip.Nodes.Clear();
        clip.LastNodeID = context.LastNodeID;
        return false;
    }
    clip.LastNodeID = ctx.LastNodeID;
    return true;
}

bool InsertTreeClip(TTreeClip& clip, TTreeNode* anchor, int mode)
{
    if (!anchor)
        return false;
    TTreeNodes* nodes = anchor->Owner();
    TTreeNode* parent = nullptr;
    int position = 0;
    switch (mode) {
    case bmAdd: {
        if (!anchor->Parent())
            return false;
        // Each record right after the unchanged anchor: the last one read ends first.
        std::vector<TTreeNode*> reversed;
        // Records A, B, C must end as anchor, C, B, A; reversing them first lets one block move do
        // it.
        for (int i = clip.Count() - 1; i >= 0; --i)
            reversed.push_back(clip.Nodes.TopItem(i));
        clip.Nodes.Reorder(nullptr, reversed);
        parent = anchor->Parent();
        position = anchor->Index() + 1;
        break;
    }
    case bmAddChild:
        parent = anchor;
        position = anchor->Count();
        break;
    case bmInsert:
        if (!anchor->Parent())
            return false;
        parent = anchor->Parent();
        position = anchor->Index();
        break;
    default:
        return false;
    }
    return nodes->AdoptTopLevel(clip.Nodes, parent, position);
}

bool WriteTreeClip(QIODevice& device, const std::vector<TTreeNode*>& branches, TBranchContext& context)
{
    try {
        // A failure part-way leaves the earlier records on the device; an empty list writes
        // nothing and succeeds.
        for (TTreeNode* node : branches)
            WriteBranch(device, node, context);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool WriteTreeClipFile(const QString& path, const std::vector<TTreeNode*>& branches, TBranchContext& context)
{
    return SafeSaveFile(path, [&](QIODevice& device) { return WriteTreeClip(device, branches, context); },
                        TBackup::None);
}
