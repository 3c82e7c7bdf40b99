#pragma once
// Plain-text files: read as UTF-16 after its byte-order mark, as UTF-8 when the bytes are valid
// UTF-8, else as Windows-1252; CR, LF and CR LF all end a line. Written as UTF-8 with LF.
#include <QByteArray>
#include <QString>

namespace richedit {

// The text with every line end as "\n" (a UTF-8 byte-order mark is dropped), ready for the editor
// as PlainTextForDocument makes it.
QString DecodePlainText(const QByteArray& bytes);
// Text from outside as a text document can hold it: every line end as "\n", and U+FDD0 and U+FDD1,
// which the document keeps for its own frame marks (it would make each a paragraph break), and a
// lone half of a surrogate pair as U+FFFD.
QString PlainTextForDocument(QString text);
// UTF-8, every line end as LF.
QByteArray EncodePlainText(const QString& text);

} // namespace richedit
