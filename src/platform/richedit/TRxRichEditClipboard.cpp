// Clipboard and drag and drop: RTF, HTML (no external resource is ever loaded), plain text and
// images, offered and accepted. Cut, paste and drops ask about protected text and name their undo
// steps.
#include "platform/richedit/PlainTextCodec.h"
#include "platform/richedit/RichEditObjects.h"
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRichEditDocument.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <vector>

namespace {
const QString RtfMime = QStringLiteral("text/rtf");
const QString RtfMimeAlt = QStringLiteral("application/rtf");

// text/rtf wins when both names are offered; the result is empty when neither is.
QByteArray RtfOf(const QMimeData* m)
{
    if (m->hasFormat(RtfMime))
        return m->data(RtfMime);
    if (m->hasFormat(RtfMimeAlt))
        return m->data(RtfMimeAlt);
    return {};
}

// The HTML as a fragment with every picture dropped: pictures in HTML are references to files or
// web addresses, which are never fetched.
QTextDocumentFragment FragmentFromHtml(const QString& html)
{
    TRichEditDocument provider; // answers no resource request
    TRichEditDocument scratch;
    QTextCursor c(&scratch);
    c.insertFragment(QTextDocumentFragment::fromHtml(html, &provider));
    std::vector<std::pair<int, int>> images;
    for (QTextBlock b = scratch.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.emplace_back(it.fragment().position(), it.fragment().length());
    // Removed from the last to the first, so the positions still to come stay right: with pictures
    // at 3 and 8, removing the one at 3 first would move the other to 7.
    for (auto r = images.rbegin(); r != images.rend(); ++r) {
        QTextCursor d(&scratch);
        d.setPosition(r->first);
        d.setPosition(r->first + r->second, QTextCursor::KeepAnchor);
        d.removeSelectedText();
    }
    return QTextDocumentFragment(&scratch);
}
} // namespace

QMimeData* TRxRichEdit::createMimeDataFromSelection() const
{
    const QTextCursor c = textCursor();
    auto* m = new QMimeData;
    if (!c.hasSelection())
        return m;
    const int start = c.selectionStart(), end = c.selectionEnd();
    const QByteArray rtfBytes = rtf::WriteRtf(document(), start, end);
    m->setData(RtfMime, rtfBytes);
    m->setData(RtfMimeAlt, rtfBytes);
    m->setHtml(c.selection().toHtml());
    QString text = PlainTextOf(start, end);
    // An object is one placeholder character in the text, which means nothing to a plain-text
    // receiver.
    text.remove(QChar::ObjectReplacementCharacter);
    m->setText(text);
    // A single selected character may be an object; its picture then goes along as an image. For
    // ordinary characters the property gives a null image and nothing is added.
    if (end - start == 1) {
        const QImage image = richedit::FormatAt(document(), start).property(rtf::PropObjectImage).value<QImage>();
        if (!image.isNull())
            m->setImageData(image);
    }
    return m;
}

bool TRxRichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    if (!source)
        return false;
    // Only the offered formats are looked at, not their content, so true doesn't promise that the
    // data can be read.
    return source->hasFormat(RtfMime) || source->hasFormat(RtfMimeAlt) || source->hasHtml() ||
           source->hasText() || source->hasImage();
}

// Qt calls this for paste and drop alike; PasteFromClipboard and dropEvent have asked AllowChange
// by then, so it isn't asked again here. RTF is tried first and plain text last, and data labelled
// RTF that doesn't look like it falls through to the other formats.
void TRxRichEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || isReadOnly())
        return;
    QTextCursor c = textCursor();
    // One edit block, so replacing the selection and inserting the new content are undone
    // together.
    c.beginEditBlock();
    const QByteArray rtfBytes = RtfOf(source);
    if (!rtfBytes.isEmpty() && rtf::LooksLikeRtf(rtfBytes)) {
        rtf::InsertRtf(rtfBytes, c);
    } else if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull())
            InsertPictureObject(c, image);
    } else if (source->hasHtml()) {
        c.insertFragment(FragmentFromHtml(source->html()));
    } else if (source->hasText()) {
        c.insertText(richedit::PlainTextForDocument(source->text()));
    }
    c.endEditBlock();
    setTextCursor(c);
}

bool TRxRichEdit::CutToClipboard()
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection() || isReadOnly())
        return false;
    if (!AllowChange(c.selectionStart(), c.selectionEnd()))
        return false;
    TUndoKindScope scope(this, ukCut);
    cut();
    return true;
}

void TRxRichEdit::CopyToClipboard()
{
    if (textCursor().hasSelection())
        copy();
}

bool TRxRichEdit::CanPaste() const
{
    // Tested outside the cache, because read-only can change while the clipboard doesn't.
    if (isReadOnly())
        return false;
    // The clipboard's changed signal, connected in the constructor, sets the cache back to -1, so
    // the formats are asked for once per clipboard content.
    if (PasteableCache < 0)
        PasteableCache = canInsertFromMimeData(QGuiApplication::clipboard()->mimeData()) ? 1 : 0;
    return PasteableCache == 1;
}

bool TRxRichEdit::PasteFromClipboard()
{
    if (!CanPaste())
        return false;
    const QTextCursor c = textCursor();
    // With no selection both ends are equal, which asks about an insertion at the caret.
    if (!AllowChange(c.selectionStart(), c.selectionEnd()))
        return false;
    TUndoKindScope scope(this, ukPaste);
    paste();
    return true;
}

void TRxRichEdit::dropEvent(QDropEvent* e)
{
    const int at = cursorForPosition(e->position().toPoint()).position();
    const QTextCursor c = textCursor();
    // A move inside the editor also removes the selection, so that range is asked about as well:
    // dragging 5 to 9 to position 20 asks for 5 to 9 and then for 20 to 20. A copy, or a drag from
    // elsewhere, asks about the drop point only.
    const bool moveHere = e->source() == this && e->dropAction() == Qt::MoveAction;
    if ((moveHere && !AllowChange(c.selectionStart(), c.selectionEnd())) || !AllowChange(at, at)) {
        e->ignore();
        return;
    }
    TUndoKindScope scope(this, ukDragDrop);
    QTextEdit::dropEvent(e);
}

// ---- Paste Special -------------------------------------------------------------------------

const QString TRxRichEdit::PasteRichText = QStringLiteral("Rich Text Format");
const QString TRxRichEdit::PasteHtml = QStringLiteral("HTML Format");
const QString TRxRichEdit::PastePlainText = QStringLiteral("Unformatted Text");
const QString TRxRichEdit::PastePicture = QStringLiteral("Picture");

// The names returned here are the keys PasteAs takes. The list is empty when the editor is
// read-only or the clipboard gives no data.
QStringList TRxRichEdit::PasteFormats() const
{
    QStringList formats;
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    if (!m || isReadOnly())
        return formats;
    if (m->hasFormat(RtfMime) || m->hasFormat(RtfMimeAlt))
        formats << PasteRichText;
    if (m->hasHtml())
        formats << PasteHtml;
    if (m->hasText())
        formats << PastePlainText;
    if (m->hasImage())
        formats << PastePicture;
    return formats;
}

TRxRichEdit::TPasteResult TRxRichEdit::PasteAs(const QString& format)
{
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    // The formats are listed anew, as the clipboard may have changed since the caller asked for
    // them. An unknown name fails here too, which leaves only the picture for the last branch
    // below.
    if (!m || isReadOnly() || !PasteFormats().contains(format))
        return prFailed;
    // Everything is read and checked first, so a failure leaves the note as it was.
    QByteArray rtfBytes;
    QTextDocumentFragment html;
    QString text;
    QImage image;
    if (format == PasteRichText) {
        rtfBytes = RtfOf(m);
        // A trial read, thrown away afterwards: a read that fails midway would otherwise leave
        // part of the text in the note.
        TRichEditDocument scratch;
        if (!rtf::LooksLikeRtf(rtfBytes) || !rtf::ReadRtf(rtfBytes, &scratch).Ok)
            return prFailed;
    } else if (format == PasteHtml) {
        if (m->html().isEmpty())
            return prFailed;
        html = FragmentFromHtml(m->html());
    } else if (format == PastePlainText) {
        text = richedit::PlainTextForDocument(m->text());
    } else {
        image = qvariant_cast<QImage>(m->imageData());
        if (image.isNull())
            return prFailed;
    }
    QTextCursor c = textCursor();
    // Asked after the content checks, so no question is raised for a paste that fails anyway;
    // prRefused tells a refusal from unusable data.
    if (!AllowChange(c.selectionStart(), c.selectionEnd()))
        return prRefused;
    TUndoKindScope scope(this, ukPaste);
    c.beginEditBlock();
    if (format == PasteRichText)
        rtf::InsertRtf(rtfBytes, c);
    else if (format == PasteHtml)
        c.insertFragment(html);
    else if (format == PastePlainText)
        c.insertText(text);
    else
        InsertPictureObject(c, image);
    c.endEditBlock();
    setTextCursor(c);
    return prDone;
}
