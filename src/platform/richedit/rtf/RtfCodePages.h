#pragma once
// Windows code pages for RTF text: \ansicpgN, \fcharsetN and \cpgN, decoded through Qt's converters.
#include <QByteArray>
#include <QString>

namespace rtf {

constexpr int DefaultCodePage = 1252;

// The code page a font's \fcharsetN stands for; 0 when the charset names none (use the document's).
int CodePageForCharset(int charset);

// Decodes bytes in a Windows code page, falling back to Windows-1252 when the code page is unknown.
// Bytes that cannot be decoded become U+FFFD. Callers hand over whole runs, so double-byte characters
// split across \'hh escapes and plain bytes decode together.
void AppendDecoded(QString& out, const QByteArray& bytes, int codePage);

// Windows-1252 both ways, fast: the byte for a character, or -1 when 1252 cannot hold it.
QChar Cp1252ToUnicode(unsigned char byte);
int UnicodeToCp1252(char16_t ch);

} // namespace rtf
