#pragma once
// The bookmark block of a document: the group count, then per group a 64-byte name field,
// the bookmark count and the IDs of its notes. Raise EStorageError on any failure.
#include "document/BookmarkTables.h"

#include <QIODevice>

class TTreeNodes;

constexpr int BookmarkNameSize = 64;

// Appends the groups read to tables (Reset first); each slot holds the first note in pre-order
// with the stored ID, or the first top-level note when none has it. A failure inside a group
// leaves the group holding exactly the slots read so far.
void ReadBookmarks(QIODevice& device, TBookmarkTables& tables, TTreeNodes& nodes);
void WriteBookmarks(QIODevice& device, const TBookmarkTables& tables);
