/*
 * Ties the life of notes to their tree nodes: deleting a node of an owned tree runs ReleaseNote,
 * which needs the bookmark tables still alive.
 */
#include "document/TDocument.h"

#include "document/CNote.h"

TDocument::TDocument()
    : FOwnNodes(std::make_unique<TTreeNodes>()),
      FBookmarks(std::make_unique<TBookmarkTables>()),
      Nodes(*FOwnNodes),
      Bookmarks(*FBookmarks)
{
    Nodes.OnDeletion = [this](TTreeNode* node) { ReleaseNote(node); };
}

// FOwnNodes stays null here, so the destructor leaves the holder's tree alone and no deletion
// callback is set.
TDocument::TDocument(TTreeNodes& nodes) : FBookmarks(std::make_unique<TBookmarkTables>()), Nodes(nodes), Bookmarks(*FBookmarks) {}

TDocument::~TDocument()
{
    // The deletion callback still needs the bookmark tables.
    if (FOwnNodes)
        FOwnNodes->Clear();
}

TBranchContext TDocument::BranchContext()
{
    TBranchContext ctx;
    ctx.Nodes = &Nodes;
    ctx.Compressor = &Compressor;
    ctx.CompressionEnabled = CompressionEnabled;
    // Copied by value: IDs given out through the context reach the document only through
    // AdoptLastNodeID.
    ctx.LastNodeID = LastNodeID;
    ctx.TreeFont = TreeFont;
    ctx.TreeColor = TreeColor;
    ctx.StorageGeneration = StorageGeneration;
    ctx.OnPump = Compressor.OnPump;
    ctx.MaxDepth = MaxDepth;
    ctx.MaxBodySize = MaxBodySize;
    return ctx;
}

void TDocument::ReleaseNote(TTreeNode* node)
{
    CNote* note = NoteOf(node);
    if (!note)
        return;
    if (note->Marked)
        Bookmarks.RemoveNode(node);
    // Detached before the delete, so the node never points at a freed note.
    node->SetData(nullptr);
    delete note;
}

void TDocument::Clear()
{
    Bookmarks.Reset();
    Nodes.Clear();
}
