// Streaming the note in and out: RTF or plain text, the whole note or (smSelection) only the
// selection. A whole-note load is no edit: no Changed, no undo step, the document unmodified.
#include "platform/files/UserFile.h"
#include "platform/richedit/PlainTextCodec.h"
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRichEditDocument.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QFile>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <memory>

namespace {
// Bodies are bounded like every other input: a larger stream is refused, not half read.
constexpr qint64 MaxStreamBytes = qint64(256) << 20;

// Opens the device only if the caller has not, and leaves it open on return. After a failed or
// refused read, out may still hold part of the data, so callers must go by the result.
bool ReadAllBounded(QIODevice& device, QByteArray& out, QString& error)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        error = device.errorString();
        return false;
    }
    out.clear();
    char buffer[65536];
    for (;;) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n < 0) {
            error = device.errorString();
            return false;
        }
        if (n == 0 && (device.atEnd() || !device.waitForReadyRead(0)))
            break;
        // Checked before appending, so out never outgrows the limit: exactly 268435456 bytes pass,
        // one more is refused.
        if (out.size() + n > MaxStreamBytes) {
            error = QStringLiteral("The text is larger than 256 MiB.");
            return false;
        }
        out.append(buffer, n);
    }
    return true;
}
} // namespace

// LoadWhole clears this flag but SaveToStream does not, so a saved note still counts as changed
// until something else resets it.
bool TRxRichEdit::ChangedSinceLoad() const { return document()->isModified(); }

bool TRxRichEdit::LoadFromStream(QIODevice& device)
{
    LastErrorText.clear();
    QByteArray data;
    // The stream is read to its end before the note is touched, so a failed or oversized read
    // leaves the old text in place.
    if (!ReadAllBounded(device, data, LastErrorText))
        return false;
    return (StreamMode & smSelection) ? LoadSelection(data) : LoadWhole(data);
}

// False has two meanings here: refused for protected text, with the old note kept, or unsound RTF,
// with the note already replaced by what could be read. LastErrorText tells them apart.
bool TRxRichEdit::LoadWhole(const QByteArray& data)
{
    if (!AllowChange(0, TextLength())) {
        LastErrorText = QStringLiteral("The note holds protected text.");
        return false;
    }
    bool ok = true;
    {
        TSilentScope silent(this);
        // No caret while the text arrives: one carried along to the end of the new text would
        // have its old place repainted, and so the whole body laid out, when it moves.
        setTextCursor(QTextCursor());
        // Switching undo off also empties Qt's undo stack. The kinds kept beside it must go too: a
        // stale entry with End 1 would be the first RedoKind finds once the first new step is
        // undone.
        Doc->setUndoRedoEnabled(false);
        if (StreamFormat == sfRichText && rtf::LooksLikeRtf(data)) {
            const rtf::ReadResult r = rtf::ReadRtf(data, Doc);
            ok = r.Ok;
            LastErrorText = r.Error;
        } else {
            Doc->clear();
            QTextCursor c(Doc);
            c.insertText(richedit::DecodePlainText(data));
        }
        Doc->setUndoRedoEnabled(true);
        UndoKinds.clear();
        UndoPosition = 0;
        Doc->setModified(false);
        QTextCursor c(Doc);
        setTextCursor(c);
    }
    ScheduleUrlOverlay(0, TextLength());
    return ok;
}

bool TRxRichEdit::LoadSelection(const QByteArray& data)
{
    QTextCursor c = textCursor();
    if (!AllowChange(c.selectionStart(), c.selectionEnd())) {
        LastErrorText = QStringLiteral("The selection holds protected text.");
        return false;
    }
    bool ok = true;
    // Taken before the edit, since the replaced text is what supplies the format: the first
    // selected character's, or the insertion format without a selection.
    const QTextCharFormat fmt = richedit::TextFormatOf(CharAttributes.Format());
    // One undo step for removal and insertion; a failed InsertRtf must still reach endEditBlock,
    // so there is no early return.
    c.beginEditBlock();
    if (StreamFormat == sfRichText && rtf::LooksLikeRtf(data)) {
        const rtf::ReadResult r = rtf::InsertRtf(data, c);
        ok = r.Ok;
        LastErrorText = r.Error;
    } else {
        c.removeSelectedText();
        c.insertText(richedit::DecodePlainText(data), fmt);
    }
    c.endEditBlock();
    c.clearSelection();
    setTextCursor(c);
    return ok;
}

QByteArray TRxRichEdit::SaveBytes() const
{
    const QTextCursor sel = textCursor();
    const bool selection = StreamMode & smSelection;
    const int start = selection ? sel.selectionStart() : 0;
    const int end = selection ? sel.selectionEnd() : TextLength();
    if (StreamFormat == sfPlainText) {
        QString text = PlainTextOf(start, end);
        text.remove(QChar::ObjectReplacementCharacter);
        return richedit::EncodePlainText(text);
    }
    if (StreamMode & smNoObjects) {
        // Objects left out: written from a copy where each is a blank.
        std::unique_ptr<QTextDocument> copy(document()->clone());
        // Each object becomes exactly one blank, so positions do not shift and start and end,
        // taken from the original, still fit the copy.
        for (int pos = richedit::TextLength(copy.get()) - 1; pos >= 0; --pos) {
            QTextCursor c(copy.get());
            c.setPosition(pos);
            c.setPosition(pos + 1, QTextCursor::KeepAnchor);
            // charFormat describes the character before the cursor position, which is why the
            // position sits at pos + 1 and the anchor at pos.
            if (c.selectedText() == QString(QChar::ObjectReplacementCharacter) &&
                c.charFormat().objectType() == rtf::ObjectTextFormat) {
                c.insertText(QStringLiteral(" "), QTextCharFormat());
            }
        }
        return selection ? rtf::WriteRtf(copy.get(), start, end) : rtf::WriteRtf(copy.get());
    }
    return selection ? rtf::WriteRtf(document(), start, end) : rtf::WriteRtf(document());
}

bool TRxRichEdit::SaveToStream(QIODevice& device)
{
    LastErrorText.clear();
    if (!device.isOpen() && !device.open(QIODevice::WriteOnly)) {
        LastErrorText = device.errorString();
        return false;
    }
    const QByteArray bytes = SaveBytes();
    if (device.write(bytes) != bytes.size()) {
        LastErrorText = device.errorString();
        return false;
    }
    return true;
}

bool TRxRichEdit::LoadFromFile(const QString& path)
{
    QFile file;
    if (!OpenUserFile(file, path)) {
        LastErrorText = QStringLiteral("The file cannot be read.");
        return false;
    }
    return LoadFromStream(file);
}

bool TRxRichEdit::SaveToFile(const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves the earlier file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        LastErrorText = file.errorString();
        return false;
    }
    if (!SaveToStream(file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        LastErrorText = file.errorString();
        return false;
    }
    return true;
}
