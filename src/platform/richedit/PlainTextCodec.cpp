#include "platform/richedit/PlainTextCodec.h"

#include <QStringDecoder>

namespace richedit {

QString DecodePlainText(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    // UTF-16 with its byte-order mark, as Windows editors write "Unicode" text: read as
    // Windows-1252 it would be a NUL between every two letters and each line end doubled.
    const bool littleEndian = view.startsWith("\xFF\xFE"), bigEndian = view.startsWith("\xFE\xFF");
    if (littleEndian || bigEndian) {
        // The mark is dropped here; a second one is text, as in UTF-8 below.
        QStringDecoder utf16(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return PlainTextForDocument(utf16.decode(view.sliced(2)));
    }
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // The mark is dropped once, above; the decoder would drop a second one as well.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(view);
    if (utf8.hasError()) {
        QStringDecoder cp1252("windows-1252");
        text = cp1252.isValid() ? cp1252.decode(view) : QString::fromLatin1(view);
    }
    return PlainTextForDocument(std::move(text));
}

QString PlainTextForDocument(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0xFDD0), QChar(QChar::ReplacementCharacter));
    text.replace(QChar(0xFDD1), QChar(QChar::ReplacementCharacter));
    // A lone half of a surrogate pair (damaged UTF-16) would be saved as it is and come back as
    // U+FFFD, so it is one from the start, as damaged UTF-8 is.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

QByteArray EncodePlainText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return t.toUtf8();
}

} // namespace richedit
