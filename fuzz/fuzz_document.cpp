// The document reader on any bytes after the first, whose lowest bit picks the version the
// file name would give. The password prompt is cancelled.
#include "document/CNote.h"
#include "document/DocumentFile.h"
#include "document/TDocument.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int live = CNote::LiveCount();
    {
        TDocument doc;
        TTreeNodes& nodes = doc.Nodes;
        TBookmarkTables* marks = &doc.Bookmarks;
        doc.MaxBodySize = 1 << 20;  // keeps each run small; the limit itself is what is tested
        int version = (data[0] & 1) ? 1 : 2;
        // No password hook: an empty answer never computes a hash, so the fuzzer stays fast.
        QBuffer buffer;
        buffer.setData(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
        buffer.open(QIODevice::ReadOnly);
        const TReadResult r = ReadDocument(buffer, doc, version, QString());
        for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext())
            if (NoteOf(n)->Marked != marks->Holds(n))
                __builtin_trap();
        if (r == TReadResult::Ok) {
            QByteArray out;
            QBuffer w(&out);
            w.open(QIODevice::WriteOnly);
            if (!WriteDocument(w, doc))
                __builtin_trap();
        }
        // Deleting a bookmarked note leaves no slot behind.
        if (TTreeNode* first = nodes.GetFirstNode()) {
            first->Delete();
            for (int g = 0; g < marks->GroupCount(); ++g)
                for (int i = 0; i < marks->MarkCount[g]; ++i)
                    if (marks->Marks[g][i] == first)
                        __builtin_trap();
        }
    }
    if (CNote::LiveCount() != live)
        __builtin_trap();
    return 0;
}
