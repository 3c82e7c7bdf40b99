// Find: a forward search inside a range; the selection is never moved.
#include "platform/richedit/TRxRichEdit.h"

#include <QTextCursor>
#include <QTextDocument>

int TRxRichEdit::FindText(const QString& text, int startPos, int endPos, bool matchCase, bool wholeWord) const
{
    if (text.isEmpty())
        return -1;
    const int len = TextLength();
    const int start = qBound(0, startPos, len);
    const int end = endPos < 0 ? len : qBound(0, endPos, len);
    if (end - start < text.size())
        return -1;
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    QTextCursor from(const_cast<QTextDocument*>(document()));
    from.setPosition(start);
    const QTextCursor hit = document()->find(text, from, flags);
    if (hit.isNull() || hit.selectionEnd() > end)
        return -1;
    return hit.selectionStart();
}
