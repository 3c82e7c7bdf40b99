// Links: the link attribute, and detected addresses drawn as an overlay (extra selections, which
// never enter the document, its undo history or its RTF). A click on either raises OnURLClick.
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/UrlDetect.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

void TRxRichEdit::SetAutoURLDetect(bool on)
{
    if (UrlDetect == on)
        return;
    UrlDetect = on;
    // The whole text is marked in both cases: switching on scans it all, switching off lets
    // RefreshUrlOverlay clear the overlay.
    ScheduleUrlOverlay(0, TextLength());
}

void TRxRichEdit::ScheduleUrlOverlay(int from, int to)
{
    // DirtyTo below DirtyFrom means nothing is waiting. Otherwise the ranges merge into one that
    // covers both: 10 to 20 and 50 to 60 become 10 to 60.
    if (DirtyTo < DirtyFrom) {
        DirtyFrom = from;
        DirtyTo = to;
    } else {
        DirtyFrom = qMin(DirtyFrom, from);
        DirtyTo = qMax(DirtyTo, to);
    }
    if (UrlOverlayPending)
        return;
    UrlOverlayPending = true;
    // The zero timer waits for the event loop, so a burst of edits costs one scan. Passing this as
    // context cancels the call if the editor is destroyed first.
    QTimer::singleShot(0, this, [this] { RefreshUrlOverlay(); });
}

void TRxRichEdit::RefreshUrlOverlay()
{
    UrlOverlayPending = false;
    // A direct call may have done the work already, in which case the timer finds an empty range.
    if (DirtyTo < DirtyFrom)
        return;
    // The range is copied and reset before the scan, so a change reported meanwhile starts a new
    // range.
    const int from = DirtyFrom, to = DirtyTo;
    DirtyFrom = 0;
    DirtyTo = -1;
    if (!UrlDetect) {
        if (!extraSelections().isEmpty())
            setExtraSelections({});
        return;
    }
    QTextDocument* doc = document();
    // The range grows to whole paragraphs, because an edit in the middle of an address can change
    // where it starts or ends.
    const QTextBlock first = doc->findBlock(qBound(0, from, TextLength()));
    QTextBlock last = doc->findBlock(qBound(0, to, TextLength()));
    if (!last.isValid())
        last = doc->lastBlock();
    const int scanStart = first.position();
    const int scanEnd = last.position() + last.length();

    // Keep the spans outside the scanned paragraphs (their cursors followed the edits).
    QList<ExtraSelection> spans;
    for (const ExtraSelection& s : extraSelections()) {
        // When an address is deleted, its cursor collapses, and the span is dropped here.
        if (!s.cursor.hasSelection())
            continue;
        // The scanned range is half open. For 10 to 30, spans 5 to 10 and 30 to 40 stay, while 12
        // to 20 is dropped and must be found again below.
        if (s.cursor.selectionEnd() <= scanStart || s.cursor.selectionStart() >= scanEnd)
            spans.append(s);
    }
    QTextCharFormat look;
    look.setForeground(palette().color(QPalette::Link));
    look.setFontUnderline(true);
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        for (const richedit::TUrlSpan& u : richedit::FindUrls(b.text())) {
            ExtraSelection s;
            s.cursor = QTextCursor(doc);
            s.cursor.setPosition(b.position() + u.Start);
            s.cursor.setPosition(b.position() + u.Start + u.Length, QTextCursor::KeepAnchor);
            s.format = look;
            spans.append(s);
        }
        // The test follows the scan so that the last paragraph is included.
        if (b == last)
            break;
    }
    setExtraSelections(spans);
}

QString TRxRichEdit::LinkAt(int pos) const
{
    const QTextDocument* doc = document();
    // This also turns away the -1 from DocPosAt and the end of the text, where no character
    // follows.
    if (pos < 0 || pos >= TextLength())
        return {};
    const QTextBlock block = doc->findBlock(pos);
    // The link attribute: the run of linked fragments around pos.
    const QTextCharFormat f = richedit::FormatAt(doc, pos);
    // A link attribute wins over detection. Its href comes first, then the stored target, then the
    // visible text of the link.
    if (f.isAnchor()) {
        QString href = f.anchorHref();
        if (href.isEmpty())
            href = f.stringProperty(rtf::PropLinkTarget);
        if (!href.isEmpty())
            return href;
        QString text;
        bool inRun = false;
        // A link with mixed formatting consists of several fragments, so neighbouring ones are
        // joined. Plain text ends the run if pos was in it and otherwise discards what was
        // gathered: with pos in "cd" of linked "ab" and "cd", the result is "abcd".
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const bool contains = pos >= fr.position() && pos < fr.position() + fr.length();
            if (fr.charFormat().isAnchor()) {
                text += fr.text();
                inRun = inRun || contains;
            } else {
                if (inRun)
                    break;
                text.clear();
            }
        }
        return text;
    }
    // The paragraph is searched afresh instead of reading the overlay, so the answer is right even
    // while a refresh is pending.
    if (UrlDetect) {
        const int col = pos - block.position();
        const QString text = block.text();
        for (const richedit::TUrlSpan& u : richedit::FindUrls(text))
            if (col >= u.Start && col < u.Start + u.Length)
                return text.mid(u.Start, u.Length);
    }
    return {};
}

// The position of the character under a viewport point, or -1 when the point is on no text.
int TRxRichEdit::DocPosAt(const QPoint& viewportPos, bool) const
{
    const QPointF docPos = viewportPos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (hit < 0)
        return -1;
    QTextCursor c(const_cast<QTextDocument*>(document()));
    c.setPosition(hit);
    const QRect r = cursorRect(c);
    // The hit is a caret position between characters, so the right half of character 4 gives 5. If
    // the caret there lies right of the point, the character is the one before.
    return viewportPos.x() < r.x() ? hit - 1 : hit;
}

void TRxRichEdit::mousePressEvent(QMouseEvent* e)
{
    PressPos = e->position().toPoint();
    PressLink.clear();
    DragChecked = false;
    DragCopyOnly = false;
    // The link is noted before the base class handles the press, for mouseReleaseEvent to compare
    // with.
    if (e->button() == Qt::LeftButton)
        PressLink = LinkAt(DocPosAt(PressPos, true));
    QTextEdit::mousePressEvent(e);
    // This runs after the base class, whose caret placement would otherwise undo the object
    // selection.
    SelectObjectAt(e);
}

void TRxRichEdit::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const bool overLink = !LinkAt(DocPosAt(p, true)).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);

    if ((e->buttons() & Qt::LeftButton) && !DragChecked) {
        // A drag out of the selection moves text away: asked once, when it may start.
        const QTextCursor c = textCursor();
        const int at = cursorForPosition(PressPos).position();
        if (c.hasSelection() && at >= c.selectionStart() && at < c.selectionEnd() &&
            (p - PressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // The flag is set before asking, so further moves during the same press do not ask
            // again.
            DragChecked = true;
            DragCopyOnly = !AllowChange(c.selectionStart(), c.selectionEnd());
        }
    }
    if (DragCopyOnly && (e->buttons() & Qt::LeftButton)) {
        // Without editing rights the drag offers a copy only, so no text leaves.
        const Qt::TextInteractionFlags flags = textInteractionFlags();
        // QTextEdit offers a move only while the text is editable. The drag runs inside the base
        // call, so the flags are restored as soon as it is over.
        setTextInteractionFlags(flags & ~Qt::TextEditable);
        QTextEdit::mouseMoveEvent(e);
        setTextInteractionFlags(flags);
        return;
    }
    QTextEdit::mouseMoveEvent(e);
}

void TRxRichEdit::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const QString pressed = PressLink;
    PressLink.clear();
    if (e->button() == Qt::MiddleButton && !isReadOnly()) {
        // A middle click pastes the X11 selection at the point: a paste like any other.
        const int at = cursorForPosition(p).position();
        // The base class would paste on this release, so a refusal accepts the event and returns
        // without calling it.
        if (!AllowChange(at, at)) {
            e->accept();
            return;
        }
        TUndoKindScope scope(this, ukPaste);
        QTextEdit::mouseReleaseEvent(e);
        return;
    }
    QTextEdit::mouseReleaseEvent(e);
    DragChecked = false;
    DragCopyOnly = false;
    if (e->button() != Qt::LeftButton || pressed.isEmpty())
        return;
    // A pointer that travelled the drag distance was dragging or selecting, so no link is opened.
    if ((p - PressPos).manhattanLength() >= QApplication::startDragDistance())
        return;
    // Press and release must be on the same link text. The handler runs last, so no member is used
    // after it returns.
    if (LinkAt(DocPosAt(p, true)) == pressed && OnURLClick)
        OnURLClick(pressed);
}
