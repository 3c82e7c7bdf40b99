// Selection and the line model: a line is a paragraph; positions count a paragraph break and an
// object as one character each; every position given is clamped.
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRxRichEdit.h"

#include <QScrollBar>
#include <QTextBlock>

int TRxRichEdit::TextLength() const { return richedit::TextLength(document()); }

int TRxRichEdit::SelStart() const { return textCursor().selectionStart(); }

int TRxRichEdit::SelLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TRxRichEdit::SetSelStart(int pos)
{
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, pos, TextLength()));
    setTextCursor(c);
}

// The selection is rebuilt from its start, so the caret ends at its far end even if it was made
// backwards.
void TRxRichEdit::SetSelLength(int len)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // A negative length counts as 0. With 10 characters, start 7 and length 5, the end is cut from
    // 12 to 10.
    c.setPosition(qBound(start, start + qMax(0, len), TextLength()), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString TRxRichEdit::SelText() const
{
    const QTextCursor c = textCursor();
    return PlainTextOf(c.selectionStart(), c.selectionEnd());
}

bool TRxRichEdit::SetSelText(const QString& text)
{
    QTextCursor c = textCursor();
    // Without a selection this asks about an insertion at the caret. A refusal leaves text and
    // selection unchanged.
    if (!AllowChange(c.selectionStart(), c.selectionEnd()))
        return false;
    richedit::ReplaceSelection(c, text);
    setTextCursor(c);
    return true;
}

void TRxRichEdit::SelectAll()
{
    QTextCursor c = textCursor();
    c.setPosition(0);
    c.setPosition(TextLength(), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

// Both values count from 0. If the selection ends at 12 and the second paragraph starts at 10, the
// result is x 2, y 1.
QPoint TRxRichEdit::CaretPos() const
{
    const int end = textCursor().selectionEnd();
    const QTextBlock b = document()->findBlock(end);
    return {end - b.position(), b.blockNumber()};
}

int TRxRichEdit::LineCount() const
{
    const QTextDocument* d = document();
    int n = d->blockCount();
    // A block's length includes its closing separator, so an empty block has length 1. "a\n" has
    // two blocks but counts as one line.
    if (d->lastBlock().length() <= 1)
        --n; // a last empty line is not counted; an empty note has none
    return qMax(0, n);
}

QString TRxRichEdit::LineText(int line) const
{
    const QTextBlock b = document()->findBlockByNumber(line);
    if (!b.isValid())
        return {};
    QString t = b.text();
    // A line break inside a paragraph becomes "\v", not the "\n" PlainTextOf gives, so it cannot
    // be mistaken for a paragraph end.
    t.replace(QChar::LineSeparator, QLatin1Char('\v'));
    return t;
}

int TRxRichEdit::LineIndex(int line) const
{
    // This follows the moving end of the selection, which may be its start, whereas CaretPos uses
    // the later end.
    if (line < 0)
        line = document()->findBlock(textCursor().position()).blockNumber();
    const QTextBlock b = document()->findBlockByNumber(line);
    return b.isValid() ? b.position() : -1;
}

int TRxRichEdit::LineFromChar(int pos) const
{
    return document()->findBlock(qBound(0, pos, TextLength())).blockNumber();
}

void TRxRichEdit::ScrollLines(int lines)
{
    QScrollBar* bar = verticalScrollBar();
    const auto action = lines < 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    // Stepping through the scroll bar stops at its limits by itself; 0 does nothing.
    for (int i = 0; i < qAbs(lines); ++i)
        bar->triggerAction(action);
}

void TRxRichEdit::ScrollCaret() { ensureCursorVisible(); }

QString TRxRichEdit::PlainTextOf(int start, int end) const
{
    // A cursor needs a non-const document, but this one only reads.
    QTextCursor c(const_cast<QTextDocument*>(document()));
    c.setPosition(qBound(0, start, TextLength()));
    c.setPosition(qBound(0, end, TextLength()), QTextCursor::KeepAnchor);
    QString t = c.selectedText();
    // Each separator is swapped for a single character, so offsets in the result still match
    // document positions counted from start.
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return t;
}
