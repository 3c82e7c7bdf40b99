#pragma once
// The branch record: one note with its whole subtree, the building block of every file that
// holds notes (documents, tree clip files, the notes clipboard, templates).
//
// Version 2 (the only one written): ID, title, title font and colours, expanded flag,
// selection, a zlib-compressed RTF body, child count, children. Version 1 (read only): title,
// expanded flag, selection, the raw RTF body, child count, children.
//
// Both raise EStorageError (empty message) on any failure; the calling command words it.
// A failed read keeps every node inserted so far; the note being read is discarded.
#include "platform/tree/TTreeNode.h"
#include "platform/values/TFontValue.h"

#include <QIODevice>
#include <cstdint>
#include <functional>

class TZlib;
class CNote;

// Inflated body bytes one read may hold in all (a document, a tree clip, a template): enough
// for any real document, and still room on a desktop.
constexpr qint64 MaxDocumentBodyBytes = qint64(1) << 30;

// The largest packed body a body of at most maxBody inflated bytes needs: stored blocks, or the
// worst any encoder does with fixed codes (9 bits a byte), plus the stream's own bytes.
constexpr qint64 MaxPackedBodySize(qint64 maxBody) { return maxBody + maxBody / 8 + 4096; }

struct TBranchContext {
    TTreeNodes* Nodes = nullptr;     // the tree ReadBranch inserts into
    TZlib* Compressor = nullptr;     // packs and unpacks version-2 bodies
    bool CompressionEnabled = true;  // bodies written at level 9, else 0 (stored blocks)
    // In and out: ReadBranch raises it to the highest ID read (also when it fails part-way)
    // and numbers version-1 notes from it.
    std::int32_t LastNodeID = 0;
    // Every title font read takes this size; version-1 titles take the whole font, its colour
    // as their text colour and TreeColor as their background.
    TFontValue TreeFont;
    TColor TreeColor = clWindow;
    // Packed bodies kept from this generation are written as they are (CNote::Kept); bodies
    // read or packed get it.
    std::uint32_t StorageGeneration = 0;
    // Called on the calling thread while bodies are packed or unpacked on other threads.
    std::function<void()> OnPump;
    // Limits for untrusted input.
    int MaxDepth = 4096;                              // tree levels: a node may sit at level MaxDepth - 1 at most
    qint64 MaxBodySize = qint64(256) * 1024 * 1024;   // inflated (or version-1) body bytes
    qint64 MaxTotalBodySize = MaxDocumentBodyBytes;   // all bodies read with this context
    // In and out: body bytes read so far with this context, counted against MaxTotalBodySize.
    qint64 TotalBodySize = 0;
};

// How ReadBranch places the record's note relative to the anchor.
enum TBranchMode : int {
    bmAdd = 0,       // immediately after anchor, among its siblings
    bmAddChild = 2,  // last child of anchor; last top-level node when anchor is nullptr
    bmInsert = 4,    // immediately before anchor
};

// Writes node and its subtree as one version-2 record at the device's position.
void WriteBranch(QIODevice& device, TTreeNode* node, TBranchContext& context);
// Reads one record (version 1 or 2) and inserts its notes; the device is left just behind it.
// Returns the record's top node.
TTreeNode* ReadBranch(QIODevice& device, TTreeNode* anchor, int mode, int version, TBranchContext& context);
