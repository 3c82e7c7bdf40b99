/*
 * Hands out note IDs by counting up, and searches the tree for a gap once counting is impossible.
 */
#include "document/NoteIDs.h"

#include "document/CNote.h"
#include "platform/tree/TTreeNode.h"

#include <algorithm>
#include <limits>
#include <vector>

std::int32_t NewNoteID(std::int32_t& lastNodeID, const TTreeNodes& nodes)
{
    // A negative counter also falls through to the search, which leaves lastNodeID unchanged.
    if (lastNodeID >= 0 && lastNodeID < std::numeric_limits<std::int32_t>::max())
        return ++lastNodeID;
    std::vector<std::int32_t> held;
    held.reserve(std::size_t(nodes.Count()));
    for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext())
        if (const CNote* note = NoteOf(n); note && note->ID > 0)
            held.push_back(note->ID);
    std::sort(held.begin(), held.end());
    std::int32_t candidate = 1;
    // Sorted IDs 1, 2, 2, 5 give 3: duplicates are skipped and 5 ends the search.
    for (std::int32_t id : held) {
        if (id > candidate)
            break;
        if (id == candidate) {
            if (candidate == std::numeric_limits<std::int32_t>::max())
                return 0;
            ++candidate;
        }
    }
    return candidate;
}
