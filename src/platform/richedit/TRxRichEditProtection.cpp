// Protected text: every change that touches a protected character asks OnProtectChange first.
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"

bool TRxRichEdit::RangeTouchesProtected(int start, int end) const
{
    const QTextDocument* doc = document();
    const int len = richedit::TextLength(doc);
    start = qBound(0, start, len);
    end = qBound(0, end, len);
    if (start > end)
        std::swap(start, end);
    if (start == end) {
        // An insertion touches protected text only inside a protected run, not at its edges.
        if (start == 0 || start == len)
            return false;
        return richedit::FormatAt(doc, start - 1).boolProperty(rtf::PropProtected) &&
               richedit::FormatAt(doc, start).boolProperty(rtf::PropProtected);
    }
    bool found = false;
    richedit::ForEachRun(doc, start, end, [&](int, int, const QTextCharFormat& f) {
        found = f.boolProperty(rtf::PropProtected);
        return !found;
    });
    return found;
}

bool TRxRichEdit::AllowChange(int start, int end)
{
    if (!RangeTouchesProtected(start, end))
        return true;
    bool allow = false;
    if (OnProtectChange)
        OnProtectChange(qMin(start, end), qMax(start, end), allow);
    return allow;
}
