/*
 * Wires the tree, tables and compressor into one context, so deleting a node frees its note.
 */
#include "document/DocumentHolder.h"

#include "document/CNote.h"

TDocumentHolder::TDocumentHolder() : Marks(std::make_unique<TBookmarkTables>())
{
    Nodes.OnDeletion = [this](TTreeNode* node) {
        CNote* note = NoteOf(node);
        // The mark is removed while the note still exists.
        if (note && note->Marked)
            Marks->RemoveNode(node);
        delete note;
    };
    Context.Branch.Nodes = &Nodes;
    Context.Branch.Compressor = &Zlib;
    Context.Bookmarks = Marks.get();
}
