#include "platform/richedit/rtf/RtfCodePages.h"

#include <QHash>
#include <QStringDecoder>
#include <memory>
#include <unordered_map>

namespace rtf {

namespace {
// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1 control of the same value, as
// Windows does.
constexpr char16_t High1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QByteArray CodecName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 866: return "IBM866";
    case 932: return "windows-932";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return "windows-" + QByteArray::number(codePage);
    }
}

bool IsSupportedCodePage(int codePage)
{
    static thread_local QHash<int, bool> known;
    auto it = known.constFind(codePage);
    if (it != known.constEnd()) return *it;
    bool ok = codePage > 0 && codePage < 100000;
    if (ok) {
        QStringDecoder d(CodecName(codePage).constData());
        ok = d.isValid();
    }
    known.insert(codePage, ok);
    return ok;
}
}

QChar Cp1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) return QChar(High1252[byte - 0x80]);
    return QChar(char16_t(byte));
}

int UnicodeToCp1252(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
    if (ch > 0x2122 || (ch > 0x9F && ch < 0x152)) return -1;
    for (int i = 0; i < 32; ++i)
        if (High1252[i] == ch) return 0x80 + i;
    return -1;
}

int CodePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;     // ANSI
    case 77: return 10000;   // Mac Roman
    case 128: return 932;    // Shift JIS
    case 129: return 949;    // Hangul
    case 130: return 1361;   // Johab
    case 134: return 936;    // GB2312
    case 136: return 950;    // Big5
    case 161: return 1253;   // Greek
    case 162: return 1254;   // Turkish
    case 163: return 1258;   // Vietnamese
    case 177: return 1255;   // Hebrew
    case 178: return 1256;   // Arabic
    case 186: return 1257;   // Baltic
    case 204: return 1251;   // Cyrillic
    case 222: return 874;    // Thai
    case 238: return 1250;   // Eastern European
    case 254: return 437;    // PC 437
    case 255: return 850;    // OEM
    default: return 0;       // 1 default, 2 symbol and the rest: the document's code page
    }
}

void AppendDecoded(QString& out, const QByteArray& bytes, int codePage)
{
    if (codePage == 1252 || !IsSupportedCodePage(codePage)) {
        const qsizetype start = out.size();
        out.resize(start + bytes.size());
        QChar* dst = out.data() + start;
        for (qsizetype i = 0; i < bytes.size(); ++i) dst[i] = Cp1252ToUnicode(static_cast<unsigned char>(bytes[i]));
        return;
    }
    // Opening a converter costs far more than a short run of text, so each code page keeps one.
    static thread_local std::unordered_map<int, std::unique_ptr<QStringDecoder>> decoders;
    auto& d = decoders[codePage];
    if (!d) d = std::make_unique<QStringDecoder>(CodecName(codePage).constData());
    d->resetState();
    out += d->decode(bytes);
}

} // namespace rtf
