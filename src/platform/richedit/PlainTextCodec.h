#pragma once
// Plain-text files: read as UTF-8 when the bytes are valid UTF-8, else as Windows-1252; CR, LF and
// CR LF all end a line. Written as UTF-8 with LF.
#include <QByteArray>
#include <QString>

namespace richedit {

// The text with every line end as "\n" (a UTF-8 byte-order mark is dropped).
QString DecodePlainText(const QByteArray& bytes);
// UTF-8, every line end as LF.
QByteArray EncodePlainText(const QString& text);

} // namespace richedit
