#include "document/BookmarkTables.h"

#include "document/CNote.h"

void TBookmarkTables::Reset()
{
    MarkCount.fill(0);
    Groups.clear();
}

bool TBookmarkTables::Holds(const TTreeNode* node) const
{
    for (int g = 0; g < GroupCount() && g < MaxBookmarkGroups; ++g)
        for (int i = 0; i < MarkCount[g]; ++i)
            if (Marks[g][i] == node)
                return true;
    return false;
}

void TBookmarkTables::RemoveNode(TTreeNode* node)
{
    for (int g = 0; g < GroupCount() && g < MaxBookmarkGroups; ++g) {
        auto& row = Marks[g];
        int kept = 0;
        for (int i = 0; i < MarkCount[g]; ++i)
            if (row[i] != node)
                row[kept++] = row[i];
        MarkCount[g] = kept;
    }
    if (CNote* note = NoteOf(node))
        note->Marked = false;
}
