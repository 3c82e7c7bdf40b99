#pragma once
// The editor's find over any document: the note editor uses it on its own text, and the search
// across notes on bodies it reads without showing them, so both give the same hits.
#include <QString>

class QTextDocument;

namespace richedit {

// The first match of text in [startPos, endPos) (endPos < 0: the end of the text), as a position,
// or -1. Matches never span a paragraph break; whole words are bounded by characters that are no
// letter or digit. An empty text finds nothing.
int FindInDocument(const QTextDocument* doc, const QString& text, int startPos, int endPos, bool matchCase,
                   bool wholeWord);

// Whether text, all of it, is what FindInDocument matches for findText: a no-break space counts
// as a space and, without matchCase, letters compare case-folded. Whole words play no part.
bool MatchesFindText(QString text, const QString& findText, bool matchCase);

} // namespace richedit
