#include "document/AnsiText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {
constexpr char kSubstitute = '\x1a';  // what the converter puts for a character it cannot hold
}

QString AnsiToString(QByteArrayView bytes)
{
    // Titles and font names are mostly plain ASCII, where Windows-1252 and Latin-1 agree; that
    // spares setting up a converter for each of the thousands of strings in a document.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

QByteArray StringToAnsi(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    QByteArray out = encoder.encode(text);
    if (!out.contains(kSubstitute))
        return out;
    if (!text.contains(QChar(kSubstitute))) {
        out.replace(kSubstitute, '?');
        return out;
    }
    // A real U+001A in the text: convert one code point at a time to tell the two apart.
    out.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QString one = text.mid(i, n);
        if (one == QChar(kSubstitute)) {
            out.append(kSubstitute);
        } else {
            QStringEncoder single("windows-1252");
            const QByteArray b = single.encode(one);
            out.append(b.size() == 1 && b.at(0) != kSubstitute ? b : QByteArray("?"));
        }
        i += n;
    }
    return out;
}

QByteArray UpToNul(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}
