#pragma once
// One open document: its tree of notes, bookmark groups, compressor, name, password verifier,
// compression setting, tree and note fonts and colours. The main window owns one over its
// tree's items; tools, fuzzers and tests make one with a tree of its own.
#include "document/BookmarkTables.h"
#include "document/BranchRecord.h"
#include "document/TZlib.h"
#include "platform/values/TFontValue.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>

class TDocument {
public:
    // A document with a tree of its own, whose deletion callback releases each note.
    TDocument();
    // A document over a tree someone else holds; its holder calls ReleaseNote from the tree's
    // deletion callback and empties the tree before the document goes.
    explicit TDocument(TTreeNodes& nodes);
    ~TDocument();
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

private:
    // Before the references below, which are bound to them.
    std::unique_ptr<TTreeNodes> FOwnNodes;
    std::unique_ptr<TBookmarkTables> FBookmarks;

public:
    TTreeNodes& Nodes;
    TBookmarkTables& Bookmarks;
    TZlib Compressor;              // packs and unpacks note bodies
    QString DocumentName;
    bool Modified = false;
    std::int32_t LastNodeID = 0;   // the highest note ID given or read
    QByteArray PasswordVerifier;   // empty: no password; the password itself is never kept
    bool CompressionEnabled = true;
    TFontValue TreeFont;           // the tree's font and background, kept in the file's header
    TColor TreeColor = clWindow;
    TFontValue NoteFont;           // the editor's default font and background, likewise
    TColor NoteColor = clWindow;
    // Bodies keep the packed bytes they were read or written with (CNote::Kept) for this
    // generation; changing how bodies are stored (compression on or off, the password) starts
    // a new one, so the next save packs every body again.
    std::uint32_t StorageGeneration = 1;
    void InvalidateKeptBodies() { ++StorageGeneration; }
    // Compression on or off changes how every body is stored.
    void SetCompressionEnabled(bool on)
    {
        if (on != CompressionEnabled) {
            CompressionEnabled = on;
            InvalidateKeptBodies();
        }
    }
    // Limits for reading untrusted files.
    int MaxDepth = TBranchContext{}.MaxDepth;
    qint64 MaxBodySize = TBranchContext{}.MaxBodySize;

    // What reading and writing branch records of this document need. Reading raises the
    // context's LastNodeID; Adopt takes it back.
    TBranchContext BranchContext();
    void AdoptLastNodeID(std::int32_t id) { LastNodeID = std::max(LastNodeID, id); }

    // Takes the node's note out of the bookmark groups and frees it, for the tree's deletion
    // callback (the node is freed right after).
    void ReleaseNote(TTreeNode* node);
    // Empties the bookmark groups and the tree.
    void Clear();
};
