/*
 * Both functions follow the matching rules of Qt's document find: one runs it and checks the range
 * end itself, the other compares a whole string by the same rules without a document.
 */
#include "platform/richedit/RichEditFind.h"
#include "platform/richedit/RichEditRanges.h"

#include <QTextCursor>
#include <QTextDocument>

namespace richedit {

int FindInDocument(const QTextDocument* doc, const QString& text, int startPos, int endPos, bool matchCase,
                   bool wholeWord)
{
    if (text.isEmpty())
        return -1;
    const int len = TextLength(doc);
    const int start = qBound(0, startPos, len);
    const int end = endPos < 0 ? len : qBound(0, endPos, len);
    if (end - start < text.size())
        return -1;
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    QTextCursor from(const_cast<QTextDocument*>(doc));
    from.setPosition(start);
    // Qt searches on to the end of the document, so the end of the range is checked on the hit; a
    // later match would end further on, so the first decides.
    const QTextCursor hit = doc->find(text, from, flags);
    if (hit.isNull() || hit.selectionEnd() > end)
        return -1;
    return hit.selectionStart();
}

bool MatchesFindText(QString text, const QString& findText, bool matchCase)
{
    // The document's find reads a block's no-break spaces as spaces, the find text as it is.
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text.compare(findText, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

} // namespace richedit
