#pragma once
// The bookmark groups of a document: up to 256 named groups of up to 256 notes each. A note's
// CNote::Marked is set exactly while at least one slot of any group holds it.
#include <QStringList>
#include <array>
#include <cstdint>

class TTreeNode;

constexpr int MaxBookmarkGroups = 256;
constexpr int MaxBookmarksPerGroup = 256;

struct TBookmarkTables {
    QStringList Groups;  // the group names, in group order (MarkGroup's items)
    std::array<std::int32_t, MaxBookmarkGroups> MarkCount{};
    std::array<std::array<TTreeNode*, MaxBookmarksPerGroup>, MaxBookmarkGroups> Marks{};

    // Empties every group; Marked flags are left alone (the tree is emptied right after).
    void Reset();
    int GroupCount() const { return int(Groups.size()); }
    // Whether any slot of any group holds the node.
    bool Holds(const TTreeNode* node) const;
    // Takes the node out of every slot that holds it (a group may hold it twice after loading)
    // and clears its Marked; for the deletion callback, before the node is freed.
    void RemoveNode(TTreeNode* node);
};
