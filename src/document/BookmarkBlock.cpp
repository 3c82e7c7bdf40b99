/*
 * Converts between the bookmark block of a document and TBookmarkTables. Notes are stored by ID,
 * so reading needs the tree already filled: an ID is looked up in a pre-order index, and the note
 * found goes into a slot and is flagged as Marked. Writing puts out the same fields in the same
 * order from the tables.
 */
#include "document/BookmarkBlock.h"

#include "document/AnsiText.h"
#include "document/CNote.h"
#include "document/RecordIO.h"

#include <QHash>

namespace {

// First node in pre-order for each ID, built once for the whole block.
QHash<std::int32_t, TTreeNode*> IndexByID(TTreeNodes& nodes)
{
    // With two notes of ID 7 the one met first stays; the later one does not replace it.
    QHash<std::int32_t, TTreeNode*> index;
    for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext())
        if (const CNote* note = NoteOf(n))
            if (!index.contains(note->ID))
                index.insert(note->ID, n);
    return index;
}

} // namespace

void ReadBookmarks(QIODevice& device, TBookmarkTables& tables, TTreeNodes& nodes)
{
    TRecordReader r(device);
    const std::int32_t groups = r.ReadInt32();
    if (groups < 0 || groups > MaxBookmarkGroups || tables.GroupCount() + groups > MaxBookmarkGroups)
        throw EStorageError();
    QHash<std::int32_t, TTreeNode*> index;
    bool indexed = false;
    TTreeNode* first = nodes.GetFirstNode();
    for (int g = 0; g < groups; ++g) {
        const QString name = AnsiToString(UpToNul(r.ReadBytes(BookmarkNameSize)));
        const int row = tables.GroupCount();
        tables.Groups.append(name);
        // The row may still hold the count of a deleted group, so it is zeroed before the next
        // read can throw.
        tables.MarkCount[row] = 0;
        const std::int32_t count = r.ReadInt32();
        if (count < 0 || count > MaxBookmarksPerGroup)
            throw EStorageError();
        if (count > 0 && !first)
            throw EStorageError();
        // The tree is walked at the first group that has marks, and not at all when every group is
        // empty.
        if (count > 0 && !indexed) {
            index = IndexByID(nodes);
            indexed = true;
        }
        for (int i = 0; i < count; ++i) {
            TTreeNode* node = index.value(r.ReadInt32(), first);
            tables.Marks[row][i] = node;
            tables.MarkCount[row] = i + 1;
            if (CNote* note = NoteOf(node))
                note->Marked = true;
        }
    }
}

void WriteBookmarks(QIODevice& device, const TBookmarkTables& tables)
{
    const int groups = tables.GroupCount();
    if (groups > MaxBookmarkGroups)
        throw EStorageError();
    TRecordWriter w(device);
    w.WriteInt32(groups);
    for (int g = 0; g < groups; ++g) {
        // Cut and padding count bytes after conversion: a 5-byte name gets 59 NULs, a 64-byte one
        // gets none, which UpToNul accepts on reading.
        QByteArray name = StringToAnsi(tables.Groups.at(g)).left(BookmarkNameSize);
        name.append(QByteArray(BookmarkNameSize - name.size(), '\0'));
        w.WriteBytes(name);
        const std::int32_t count = tables.MarkCount[g];
        if (count < 0 || count > MaxBookmarksPerGroup)
            throw EStorageError();
        w.WriteInt32(count);
        for (int i = 0; i < count; ++i) {
            const CNote* note = NoteOf(tables.Marks[g][i]);
            if (!note)
                throw EStorageError();
            w.WriteInt32(note->ID);
        }
    }
}
