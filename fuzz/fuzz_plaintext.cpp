// Plain-text files as the program reads them: the decoder on any bytes, checked against a decoding
// done here from first principles (UTF-8 when valid, else Windows-1252; CR, LF and CR LF end a line),
// then the text through the editor (where U+FDD0 and U+FDD1, its frame marks, become U+FFFD), loaded as a whole note and at a selection, and saved again.
#include "platform/richedit/PlainTextCodec.h"
#include "platform/richedit/TRxRichEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QStringDecoder>
#include <cstdlib>

namespace {
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(const unsigned char* p, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const unsigned c = p[i];
        size_t len;
        unsigned cp, min;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
        else return false;
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// Windows-1252 as Windows itself decodes it: the five unassigned bytes become the C1 controls.
QString Decode1252(const unsigned char* p, size_t n)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString s;
    s.reserve(qsizetype(n));
    for (size_t i = 0; i < n; ++i)
        s += QChar(p[i] >= 0x80 && p[i] < 0xA0 ? high[p[i] - 0x80] : char16_t(p[i]));
    return s;
}

// UTF-16 after its byte-order mark, when every unit is a character of its own (no surrogates, no odd
// byte); false for the rest, whose repair is the decoder's.
bool DecodeSimpleUtf16(const unsigned char* p, size_t n, bool little, QString& out)
{
    if (n % 2)
        return false;
    for (size_t i = 0; i < n; i += 2) {
        const char16_t unit = little ? char16_t(p[i] | p[i + 1] << 8) : char16_t(p[i] << 8 | p[i + 1]);
        if (QChar::isSurrogate(unit))
            return false;
        out += QChar(unit);
    }
    return true;
}

// Whether the decoded text is as the program keeps it: no CR, no frame marks, no lone half of a
// surrogate pair.
bool LooksDecoded(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return false;
    }
    return !s.contains(u'\r') && !s.contains(QChar(0xFDD0)) && !s.contains(QChar(0xFDD1));
}

QString Expected(const unsigned char* p, size_t n, bool* exact)
{
    *exact = true;
    QString s;
    if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
        // Windows "Unicode" text: UTF-16 with its byte-order mark, which is dropped.
        *exact = DecodeSimpleUtf16(p + 2, n - 2, p[0] == 0xFF, s);
    } else {
        if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) { p += 3; n -= 3; }
        // Only the first byte-order mark is one; a second is a character of the text.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        s = ValidUtf8(p, n) ? QString(utf8.decode(QByteArrayView(p, qsizetype(n)))) : Decode1252(p, n);
    }
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r') {
            out += u'\n';
            if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        } else if (s[i] == QChar(0xFDD0) || s[i] == QChar(0xFDD1)) { // the document's frame marks
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += s[i];
        }
    }
    return out;
}

// What the editor holds of a text: its line ends (any of the Unicode ones) as "\n".
QString AsLines(QString s)
{
    s.replace(QChar::ParagraphSeparator, u'\n');
    s.replace(QChar::LineSeparator, u'\n');
    return s;
}

QByteArray Saved(TRxRichEdit& edit)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    edit.StreamFormat = sfPlainText;
    edit.StreamMode = 0;
    if (!edit.SaveToStream(out))
        std::abort();
    return bytes;
}

void Load(TRxRichEdit& edit, QByteArray bytes, int mode)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    edit.StreamFormat = sfPlainText;
    edit.StreamMode = mode;
    if (!edit.LoadFromStream(in))
        std::abort();
}
} // namespace

// Fontconfig keeps the fallback fonts it finds for the layout for good.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char name[] = "fuzz_plaintext";
    static char* qtArgv[] = {name, nullptr};
    static QApplication app(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = richedit::DecodePlainText(input);
    bool exact = false;
    const QString expected = Expected(data, size, &exact);
    if (exact ? text != expected : !LooksDecoded(text))
        std::abort();

    // Written out and read again, the text comes back (a leading U+FEFF reads as a byte-order mark).
    const QString lines = AsLines(text);
    if (!text.startsWith(QChar(0xFEFF)) &&
        richedit::DecodePlainText(richedit::EncodePlainText(text)) != lines)
        std::abort();

    // The whole note.
    TRxRichEdit edit;
    Load(edit, input, 0);
    QString held = lines;
    held.remove(QChar::ObjectReplacementCharacter);
    if (Saved(edit) != richedit::EncodePlainText(held))
        std::abort();

    // At a selection of a small note, as one undo step.
    static const QByteArray base("one\ntwo\n\nthree");
    const QString baseText = QString::fromLatin1(base);
    Load(edit, base, 0);
    if (Saved(edit) != base)
        std::abort();
    const int start = size ? data[0] % (baseText.size() + 1) : 0;
    const int length = int(size % 5);
    edit.SetSelStart(start);
    edit.SetSelLength(length);
    const int end = qMin<int>(start + length, baseText.size());
    Load(edit, input, smSelection);
    QString want = baseText.left(start) + lines + baseText.mid(end);
    want.remove(QChar::ObjectReplacementCharacter);
    if (Saved(edit) != richedit::EncodePlainText(want))
        std::abort();
    if (edit.SelStart() != start + lines.size() || edit.SelLength() != 0)
        std::abort();
    edit.Undo();
    if (Saved(edit) != base)
        std::abort();
    return 0;
}
