#pragma once
// The tree clip: version-2 branch records one after another, with nothing before, between or
// after them. Exported branches, ".mc2" templates, dropped ".mc2" files and the notes clipboard
// file all have this layout.
//
// A clip is read whole into a detached list of branches before any of it enters the tree, so a
// damaged or truncated clip leaves the tree exactly as it was.
#include "document/BranchRecord.h"

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <vector>

// Branches read from a clip and not yet in a tree. Each record is one top-level branch, in file
// order; its records are freed with it unless InsertTreeClip moved them into a tree.
class TTreeClip {
public:
    TTreeClip();
    TTreeClip(const TTreeClip&) = delete;
    TTreeClip& operator=(const TTreeClip&) = delete;

    TTreeNodes Nodes;
    int Count() const { return Nodes.TopCount(); }
    // The highest ID read (the context's LastNodeID when the clip holds none).
    std::int32_t LastNodeID = 0;
};

// Reads every record of a clip: while more than one byte remains, one version-2 record. The
// records' top notes will stand at targetLevel of the tree they go into, so the depth limit
// counts from there. context gives the compressor, the tree font and the limits; its Nodes and
// LastNodeID are left alone. False on any failure (bad or short record, failed decompression,
// too deep, a body over the limit); clip is then empty.
bool ReadTreeClip(QIODevice& device, TTreeClip& clip, const TBranchContext& context, int targetLevel);

// Moves the clip's branches into anchor's tree as ReadBranch would place them one after another
// with the same anchor and mode: bmAdd puts each right after anchor (so they end in reverse file
// order), bmAddChild appends each as anchor's last child, bmInsert puts each right before anchor.
// The tree's selection stays. False (nothing moved) when the anchor does not allow the mode.
bool InsertTreeClip(TTreeClip& clip, TTreeNode* anchor, int mode);

// Writes each branch in turn as one version-2 record; false on any failure.
bool WriteTreeClip(QIODevice& device, const std::vector<TTreeNode*>& branches, TBranchContext& context);

// A tree clip file the user keeps: written to a temporary file beside it, then renamed into
// place (an existing file keeps its permissions; on failure it stays as it was).
bool WriteTreeClipFile(const QString& path, const std::vector<TTreeNode*>& branches, TBranchContext& context);
