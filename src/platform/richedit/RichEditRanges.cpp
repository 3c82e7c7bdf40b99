/*
 * Positions here are character offsets in the document, and ranges are half-open. ForEachRun is
 * the shared walk: ApplyToRange uses it to collect changes before writing them, and
 * RangeTouchesProtected to look for a protected run. FormatAt answers for a single position and
 * also supplies the format ReplaceSelection gives to new text, once TextFormatOf has stripped any
 * object properties from it.
 */
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace richedit {

int TextLength(const QTextDocument* doc) { return qMax(0, doc->characterCount() - 1); }

void ForEachRun(const QTextDocument* doc, int start, int end,
                const std::function<bool(int, int, const QTextCharFormat&)>& fn)
{
    if (start >= end)
        return;
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Clipping: for the range [5, 20), a fragment covering [3, 9) is reported as [5, 9).
            const int s = qMax(start, f.position());
            const int e = qMin(end, f.position() + f.length());
            if (s < e && !fn(s, e, f.charFormat()))
                return;
        }
        // The paragraph break after the block's text has its own char format, which Qt hands out
        // as the next block's char format (no cursor: a load checks every break of the note).
        const int brk = b.position() + b.length() - 1;
        const QTextBlock next = b.next();
        // The last block has no next one, so the document's implicit end is never reported.
        if (brk >= start && brk < end && next.isValid() && !fn(brk, brk + 1, next.charFormat()))
            return;
    }
}

void ApplyToRange(QTextDocument* doc, int start, int end, const std::function<void(QTextCharFormat&)>& edit)
{
    struct Run { int Start, End; QTextCharFormat Format; };
    // Changes are gathered first because setting a format can split or merge the fragments being
    // walked; the positions stay valid, since no character moves.
    std::vector<Run> runs;
    ForEachRun(doc, start, end, [&](int s, int e, const QTextCharFormat& f) {
        QTextCharFormat nf = f;
        edit(nf);
        if (nf != f)
            runs.push_back({s, e, nf});
        return true;
    });
    // Without a real change no edit block is opened.
    if (runs.empty())
        return;
    QTextCursor c(doc);
    c.beginEditBlock();
    for (const Run& r : runs) {
        c.setPosition(r.Start);
        c.setPosition(r.End, QTextCursor::KeepAnchor);
        // Replaces the whole format instead of merging, so properties that edit cleared really go.
        c.setCharFormat(r.Format);
    }
    c.endEditBlock();
}

QTextCharFormat FormatAt(const QTextDocument* doc, int pos)
{
    QTextCursor c(const_cast<QTextDocument*>(doc));
    // Inside a paragraph a cursor reports the character before it, so the one at 4 is read from
    // position 5.
    c.setPosition(qBound(0, pos + 1, TextLength(doc)));
    if (pos + 1 > TextLength(doc)) {
        // At the very end: the format the last character has, or the block's.
        c.setPosition(TextLength(doc));
    }
    return c.charFormat();
}

bool RangeTouchesProtected(const QTextDocument* doc, int start, int end)
{
    const int len = richedit::TextLength(doc);
    start = qBound(0, start, len);
    end = qBound(0, end, len);
    if (start > end)
        std::swap(start, end);
    if (start == end) {
        // An insertion touches protected text only inside a protected run, not at its edges.
        if (start == 0 || start == len)
            return false;
        // With [5, 8) protected, an insertion at 6 sees 5 and 6 protected and counts; at 5 it sees
        // the unprotected 4 and does not.
        return richedit::FormatAt(doc, start - 1).boolProperty(rtf::PropProtected) &&
               richedit::FormatAt(doc, start).boolProperty(rtf::PropProtected);
    }
    // Most notes hold no protected text at all: then no run needs a look.
    const QList<QTextFormat> formats = doc->allFormats();
    if (std::none_of(formats.begin(), formats.end(),
                     [](const QTextFormat& f) { return f.boolProperty(rtf::PropProtected); }))
        return false;
    bool found = false;
    richedit::ForEachRun(doc, start, end, [&](int, int, const QTextCharFormat& f) {
        found = f.boolProperty(rtf::PropProtected);
        return !found;
    });
    return found;
}

QTextCharFormat TextFormatOf(QTextCharFormat fmt)
{
    if (fmt.objectType() == QTextFormat::NoObject)
        return fmt;
    for (int p : {int(QTextFormat::ObjectType), int(QTextFormat::ImageName), int(QTextFormat::ImageTitle),
                  int(QTextFormat::ImageAltText), int(QTextFormat::ImageWidth), int(QTextFormat::ImageHeight),
                  int(QTextFormat::ImageQuality), int(rtf::PropObjectRtf),
                  int(rtf::PropObjectClass), int(rtf::PropObjectWidth), int(rtf::PropObjectHeight),
                  int(rtf::PropObjectImage)})
        fmt.clearProperty(p);
    return fmt;
}

void ReplaceSelection(QTextCursor& c, const QString& text)
{
    // Read before the removal below, which takes the first selected character and its format away.
    const QTextCharFormat fmt =
        TextFormatOf(c.hasSelection() ? FormatAt(c.document(), c.selectionStart()) : c.charFormat());
    QString t = text;
    // CR LF goes first; otherwise the next replacement would turn each pair into two paragraph
    // breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    c.beginEditBlock();
    c.removeSelectedText();
    c.insertText(t, fmt);
    c.endEditBlock();
}

} // namespace richedit
