// Embedded objects in the note: inserted from their RTF group, found at the selection, rescaled.
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRichEditDocument.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QMouseEvent>
#include <QTextCursor>

namespace {
QByteArray AsDocument(const QByteArray& group) { return "{\\rtf1\\ansi " + group + "}"; }

// The format of the first object of a group as the reader makes it; invalid when there is none.
QTextCharFormat ReadObjectFormat(const QByteArray& group)
{
    TRichEditDocument scratch;
    rtf::ReadRtf(AsDocument(group), &scratch);
    const int length = richedit::TextLength(&scratch);
    for (int pos = 0; pos < length; ++pos) {
        const QTextCharFormat f = richedit::FormatAt(&scratch, pos);
        if (scratch.characterAt(pos) == QChar::ObjectReplacementCharacter && f.objectType() == rtf::ObjectTextFormat)
            return f;
    }
    return {};
}
} // namespace

bool TRxRichEdit::InsertObjectGroup(const QByteArray& group)
{
    QTextCursor c = textCursor();
    if (isReadOnly() || !ReadObjectFormat(group).isValid())
        return false;
    if (!AllowChange(c.selectionStart(), c.selectionEnd()))
        return false;
    QTextCharFormat typing = c.charFormat();
    typing.clearProperty(QTextFormat::ObjectType);
    c.beginEditBlock();
    rtf::InsertRtf(AsDocument(group), c);
    c.endEditBlock();
    // What is typed next looks like the text around the object, not like the reader's defaults.
    c.setCharFormat(typing);
    setTextCursor(c);
    return true;
}

int TRxRichEdit::SelectedObject() const
{
    const QTextCursor c = textCursor();
    const int length = TextLength();
    auto isObject = [&](int pos) {
        return pos >= 0 && pos < length && Doc->characterAt(pos) == QChar::ObjectReplacementCharacter &&
               richedit::FormatAt(Doc, pos).objectType() == rtf::ObjectTextFormat;
    };
    if (c.hasSelection())
        return c.selectionEnd() - c.selectionStart() == 1 && isObject(c.selectionStart()) ? c.selectionStart() : -1;
    if (isObject(c.position()))
        return c.position();
    if (isObject(c.position() - 1))
        return c.position() - 1;
    return -1;
}

QTextCharFormat TRxRichEdit::ObjectFormat(int pos) const
{
    return richedit::FormatAt(Doc, pos);
}

bool TRxRichEdit::ReplaceObjectGroup(int pos, const QByteArray& group)
{
    const QTextCharFormat read = ReadObjectFormat(group);
    if (isReadOnly() || !read.isValid() || pos < 0 || pos >= TextLength())
        return false;
    if (!AllowChange(pos, pos + 1))
        return false;
    richedit::ApplyToRange(Doc, pos, pos + 1, [&](QTextCharFormat& f) {
        for (const int p : {int(rtf::PropObjectRtf), int(rtf::PropObjectClass), int(rtf::PropObjectWidth),
                            int(rtf::PropObjectHeight), int(rtf::PropObjectImage)}) {
            if (read.hasProperty(p))
                f.setProperty(p, read.property(p));
            else
                f.clearProperty(p);
        }
    });
    return true;
}

void TRxRichEdit::SelectObjectAt(QMouseEvent* e)
{
    // Like a word processor: a click on an object selects it, so its commands find it; a click with
    // Shift still extends the selection.
    if ((e->button() != Qt::LeftButton && e->button() != Qt::RightButton) || (e->modifiers() & Qt::ShiftModifier))
        return;
    const int pos = DocPosAt(e->position().toPoint(), true);
    if (pos < 0 || pos >= TextLength() || Doc->characterAt(pos) != QChar::ObjectReplacementCharacter ||
        richedit::FormatAt(Doc, pos).objectType() != rtf::ObjectTextFormat)
        return;
    QTextCursor c = textCursor();
    if (c.selectionStart() == pos && c.selectionEnd() == pos + 1)
        return;
    c.setPosition(pos);
    c.setPosition(pos + 1, QTextCursor::KeepAnchor);
    setTextCursor(c);
}
