// Protected text: every change that touches a protected character asks OnProtectChange first.
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"

bool TRxRichEdit::RangeTouchesProtected(int start, int end) const
{
    return richedit::RangeTouchesProtected(document(), start, end);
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
