// Hostile RTF inserted into the editor at a selection, the way Paste From File, an ".rtf" template
// and a paste bring it in. The first three bytes choose the selection in a fixed note and the way in;
// the rest is the data. Nothing may crash, the note must write out as RTF that reads back the same,
// the text around the selection must keep its characters and their formats, and one undo must give
// back the note as it was, one redo the note with the insertion.
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QApplication>
#include <QBuffer>
#include <QMimeData>
#include <QTextDocument>
#include <cstdlib>
#include <vector>

namespace {
// A note with the things an insertion can land in or next to: character formats, a list, an
// alignment, a link, protected text and an empty paragraph.
const char BaseRtf[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset238 Times New Roman;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;}"
    "\\pard\\f0\\fs20 First \\b bold\\b0  line\\par"
    "\\pard{\\pntext\\f0 \\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'B7}}\\fi-200\\li200 bullet item\\par"
    "\\pard\\qc\\cf1\\f1 centred {\\field{\\*\\fldinst HYPERLINK \"http://example.com\"}{\\fldrslt link}} text\\cf0\\par"
    "\\pard\\f0\\par"
    "\\pard\\protect locked\\protect0  end\\par"
    "}";

class Editor : public TRxRichEdit {
public:
    using TRxRichEdit::insertFromMimeData;
};

// Our own output must read cleanly and write back the same bytes.
QByteArray StableRtf(const QTextDocument* doc)
{
    const QByteArray once = rtf::WriteRtf(doc);
    QTextDocument again;
    if (!rtf::ReadRtf(once, &again).Ok)
        std::abort();
    if (rtf::WriteRtf(&again) != once)
        std::abort();
    return once;
}

struct Char {
    QChar Ch;
    QTextCharFormat Format;
};

std::vector<Char> Chars(const QTextDocument* doc)
{
    std::vector<Char> out;
    const int n = doc->characterCount();
    for (int pos = 0; pos < n; ++pos)
        out.push_back({doc->characterAt(pos), richedit::FormatAt(doc, pos)});
    return out;
}

// The same character, and for all but paragraph breaks (the break's own format is the block's
// business), the same format.
bool Same(const Char& a, const Char& b)
{
    return a.Ch == b.Ch && (a.Ch == QChar::ParagraphSeparator || a.Format == b.Format);
}
} // namespace

// Fontconfig keeps the fallback fonts it finds for the layout for good.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char name[] = "fuzz_insertrtf";
    static char* qtArgv[] = {name, nullptr};
    static QApplication app(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int flags = data[2];
    QByteArray input(reinterpret_cast<const char*>(data) + 3, qsizetype(size - 3));

    Editor edit;
    {
        QByteArray base(BaseRtf);
        QBuffer in(&base);
        in.open(QIODevice::ReadOnly);
        if (!edit.LoadFromStream(in))
            std::abort();
    }
    const QByteArray before = StableRtf(edit.document());
    const int length = edit.TextLength();
    edit.SetSelStart(data[0] % (length + 1));
    edit.SetSelLength(data[1] % (length + 1));
    const int selStart = edit.SelStart(), selEnd = selStart + edit.SelLength();
    const std::vector<Char> beforeChars = Chars(edit.document());
    const bool allowProtected = flags & 1;
    edit.OnProtectChange = [allowProtected](int, int, bool& allow) { allow = allowProtected; };

    if (flags & 2) { // a paste, asked about protected text first as the paste command does
        if (edit.AllowChange(edit.SelStart(), edit.SelStart() + edit.SelLength())) {
            QMimeData mime;
            mime.setData(QStringLiteral("text/rtf"), input);
            edit.insertFromMimeData(&mime);
        }
    } else { // a file or a template: a selection-mode stream
        edit.StreamMode = smSelection;
        QBuffer in(&input);
        in.open(QIODevice::ReadOnly);
        (void)edit.LoadFromStream(in);
    }
    if (edit.SelStart() > edit.TextLength())
        std::abort();
    edit.RefreshUrlOverlay();

    // What lies outside the selection stays as it was.
    const std::vector<Char> afterChars = Chars(edit.document());
    const size_t tail = beforeChars.size() - size_t(selEnd);
    if (afterChars.size() < size_t(selStart) + tail)
        std::abort();
    for (int i = 0; i < selStart; ++i)
        if (!Same(beforeChars[size_t(i)], afterChars[size_t(i)]))
            std::abort();
    for (size_t k = 0; k < tail; ++k)
        if (!Same(beforeChars[size_t(selEnd) + k], afterChars[afterChars.size() - tail + k]))
            std::abort();

    const QByteArray after = StableRtf(edit.document());
    // What came in, written alone (Copy To File of it), is sound RTF too.
    QTextDocument range;
    if (!rtf::ReadRtf(rtf::WriteRtf(edit.document(), selStart, edit.SelStart()), &range).Ok)
        std::abort();

    if (edit.CanUndo()) {
        edit.Undo();
        if (edit.CanUndo()) // the insertion is one step
            std::abort();
        if (StableRtf(edit.document()) != before)
            std::abort();
        edit.Redo();
        if (StableRtf(edit.document()) != after)
            std::abort();
    } else if (after != before) {
        std::abort();
    }
    return 0;
}
