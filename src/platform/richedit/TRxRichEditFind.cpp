// Find: a forward search inside a range; the selection is never moved.
#include "platform/richedit/RichEditFind.h"
#include "platform/richedit/TRxRichEdit.h"

int TRxRichEdit::FindText(const QString& text, int startPos, int endPos, bool matchCase, bool wholeWord) const
{
    return richedit::FindInDocument(document(), text, startPos, endPos, matchCase, wholeWord);
}
