#pragma once
// Everything one document needs outside a window: the tree (whose deletion frees each note and
// takes it out of the bookmark groups), the tables, a compressor and a context wired to them.
// For tools, fuzzers and tests; the main window wires its own members the same way.
#include "document/BookmarkTables.h"
#include "document/DocumentFile.h"
#include "document/TZlib.h"

#include <memory>

class TDocumentHolder {
public:
    TDocumentHolder();
    TDocumentHolder(const TDocumentHolder&) = delete;
    TDocumentHolder& operator=(const TDocumentHolder&) = delete;

    // Declared in this order so the tables outlive the tree, whose destructor still uses them.
    std::unique_ptr<TBookmarkTables> Marks;
    TTreeNodes Nodes;
    TZlib Zlib;
    TDocumentContext Context;
};
