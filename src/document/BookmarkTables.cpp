/*
 * Keeps the bookmark groups as parallel rows: name g in Groups goes with MarkCount[g] and the
 * first MarkCount[g] slots of Marks[g]; what lies beyond is stale and ignored. Since a note can
 * stand in several groups, Released asks Holds whether another slot remains before it clears
 * Marked. Counts or the group list must shrink before that call, or the slot being dropped would
 * still be found.
 */
#include "document/BookmarkTables.h"

#include "document/CNote.h"

#include <vector>

void TBookmarkTables::Reset()
{
    MarkCount.fill(0);
    Groups.clear();
    Current = -1;
}

bool TBookmarkTables::Holds(const TTreeNode* node) const
{
    for (int g = 0; g < GroupCount() && g < MaxBookmarkGroups; ++g)
        if (SlotOf(g, node) >= 0)
            return true;
    return false;
}

int TBookmarkTables::SlotOf(int g, const TTreeNode* node) const
{
    if (g < 0 || g >= GroupCount() || g >= MaxBookmarkGroups)
        return -1;
    for (int i = 0; i < MarkCount[g]; ++i)
        if (Marks[g][i] == node)
            return i;
    return -1;
}

void TBookmarkTables::Released(TTreeNode* node) const
{
    if (CNote* note = NoteOf(node); note && !Holds(node))
        note->Marked = false;
}

void TBookmarkTables::RemoveNode(TTreeNode* node)
{
    // Compacts in place and keeps the order: removing A from A, B, A, C leaves B, C and a count of
    // 2.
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

TBookmarkTables::TToggle TBookmarkTables::Toggle(TTreeNode* node, int* slot)
{
    if (!HasCurrent() || !node)
        return TToggle::NoGroup;
    const int g = Current;
    auto& row = Marks[g];
    const int i = SlotOf(g, node);
    if (i >= 0) {
        for (int j = i; j + 1 < MarkCount[g]; ++j)
            row[j] = row[j + 1];
        --MarkCount[g];
        // A second slot with this node, here or in another group, keeps the note marked.
        Released(node);
        if (slot)
            *slot = i;
        return TToggle::Removed;
    }
    if (MarkCount[g] >= MaxBookmarksPerGroup)
        return TToggle::Full;
    if (CNote* note = NoteOf(node))
        note->Marked = true;
    if (slot)
        *slot = MarkCount[g];
    row[MarkCount[g]++] = node;
    return TToggle::Added;
}

void TBookmarkTables::ClearGroup(int g)
{
    if (g < 0 || g >= GroupCount())
        return;
    const int count = MarkCount[g];
    // Zeroed first so that Holds skips this group; the pointers stay in the row for the loop.
    MarkCount[g] = 0;
    for (int i = 0; i < count; ++i)
        Released(Marks[g][i]);
}

bool TBookmarkTables::AddGroup(const QString& name)
{
    if (GroupCount() >= MaxBookmarkGroups)
        return false;
    Groups.append(name);
    Current = GroupCount() - 1;
    MarkCount[Current] = 0;
    return true;
}

void TBookmarkTables::DeleteGroup(int g)
{
    if (g < 0 || g >= GroupCount())
        return;
    // Copied because the shift below overwrites row g.
    const std::vector<TTreeNode*> left(Marks[g].begin(), Marks[g].begin() + MarkCount[g]);
    for (int k = g + 1; k < GroupCount(); ++k) {
        Marks[k - 1] = Marks[k];
        MarkCount[k - 1] = MarkCount[k];
    }
    // Shortening the list hides the stale last row from Holds, so Released comes after it.
    Groups.removeAt(g);
    for (TTreeNode* node : left)
        Released(node);
    // Of three groups, deleting 1 leaves the former 2 current as 1; deleting 2 falls back to 0.
    Current = g < GroupCount() ? g : GroupCount() > 0 ? 0 : -1;
}

void TBookmarkTables::DeleteAll()
{
    std::vector<TTreeNode*> left;
    for (int g = 0; g < GroupCount(); ++g)
        left.insert(left.end(), Marks[g].begin(), Marks[g].begin() + MarkCount[g]);
    // With no group left no slot counts, so the flags are cleared without asking Holds.
    Groups.clear();
    Current = -1;
    for (TTreeNode* node : left)
        if (CNote* note = NoteOf(node))
            note->Marked = false;
}
