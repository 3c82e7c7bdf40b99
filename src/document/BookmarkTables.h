#pragma once
// The bookmark groups of a document: up to 256 named groups of up to 256 notes each. A note's
// CNote::Marked is set exactly while at least one slot of any group holds it.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class TTreeNode;

constexpr int MaxBookmarkGroups = 256;
constexpr int MaxBookmarksPerGroup = 256;

struct TBookmarkTables {
    QStringList Groups;  // the group names, in group order (MarkGroup's items)
    int Current = -1;    // the current group (MarkGroup's index); -1: none
    std::array<std::int32_t, MaxBookmarkGroups> MarkCount{};
    std::array<std::array<TTreeNode*, MaxBookmarksPerGroup>, MaxBookmarkGroups> Marks{};

    // Empties every group; Marked flags are left alone (the tree is emptied right after).
    void Reset();
    int GroupCount() const { return int(Groups.size()); }
    bool HasCurrent() const { return Current >= 0 && Current < GroupCount(); }
    // Whether any slot of any group holds the node.
    bool Holds(const TTreeNode* node) const;
    // The first slot of group g that holds the node, or -1.
    int SlotOf(int g, const TTreeNode* node) const;
    // Takes the node out of every slot that holds it (a group may hold it twice after loading)
    // and clears its Marked; for the deletion callback, before the node is freed.
    void RemoveNode(TTreeNode* node);

    enum class TToggle { NoGroup, Added, Removed, Full };
    // Mark: the node leaves the current group when it stands there (its first slot), else joins
    // it at the end. Slot is the tab added or removed.
    TToggle Toggle(TTreeNode* node, int* slot = nullptr);
    // Empties group g (no-op without such a group).
    void ClearGroup(int g);
    // Appends a group and makes it current; false when 256 exist already.
    bool AddGroup(const QString& name);
    // Deletes group g; the later groups move down one place. The group now at g becomes
    // current, or group 0 when g was the last one, or none.
    void DeleteGroup(int g);
    // Deletes every group; no group is current afterwards.
    void DeleteAll();

private:
    // Clears Marked of a note that no slot holds any more.
    void Released(TTreeNode* node) const;
};
