#pragma once
// Walking and restyling runs of characters of a document range (widget-free helpers).
#include <QTextCharFormat>
#include <functional>

class QTextCursor;
class QTextDocument;

namespace richedit {

// Characters in the document, a paragraph break and an object counting one each (the final,
// implicit paragraph end excluded).
int TextLength(const QTextDocument* doc);

// Calls fn for every run of one format that overlaps [start, end), clipped to it; fn returns false
// to stop. Paragraph breaks are visited as characters of the run before them.
void ForEachRun(const QTextDocument* doc, int start, int end,
                const std::function<bool(int runStart, int runEnd, const QTextCharFormat&)>& fn);

// Rewrites the format of every character in [start, end) through edit, as one undo step. Unlike
// mergeCharFormat this can also remove properties.
void ApplyToRange(QTextDocument* doc, int start, int end,
                  const std::function<void(QTextCharFormat&)>& edit);

// The format of the character at pos (the one after the position).
QTextCharFormat FormatAt(const QTextDocument* doc, int pos);

// The character attributes of fmt for text: an object's format (the caret right after a picture)
// without what makes it an object, so inserted letters do not become pictures when saved.
QTextCharFormat TextFormatOf(QTextCharFormat fmt);

// Whether a change of [start, end) touches protected characters (an empty range: an insertion
// strictly inside a protected run).
bool RangeTouchesProtected(const QTextDocument* doc, int start, int end);

// Replaces the cursor's selection by text as one undo step; the text takes the insertion attributes
// (those of the first replaced character, or the ones the cursor holds) and its line ends become
// paragraph breaks. The cursor ends after the inserted text.
void ReplaceSelection(QTextCursor& cursor, const QString& text);

} // namespace richedit
