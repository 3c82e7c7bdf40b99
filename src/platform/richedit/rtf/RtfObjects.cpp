/*
 * Builds RTF groups for pictures and embedded files, takes such a file out of its group again, and
 * reads or replaces scale words in an existing group. An embedded file is wrapped twice: its
 * native data sits inside an OLE 1 stream, which is written as hex into \objdata beside a PNG
 * result picture. Reading undoes these layers in the same order with a bounds-checked cursor, so
 * the writing and reading sides must agree field by field. The scale functions work on the group's
 * text through one shared word walker.
 */
#include "platform/richedit/rtf/RtfObjects.h"

#include "platform/richedit/rtf/RtfCodePages.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>

namespace rtf {

namespace {

constexpr quint32 Ole1Version = 0x00000501;
constexpr quint32 Ole1Embedded = 2;

void AppendU32(QByteArray& out, quint32 v)
{
    char le[4];
    qToLittleEndian<quint32>(v, le);
    out.append(le, 4);
}

void AppendU16(QByteArray& out, quint16 v)
{
    char le[2];
    qToLittleEndian<quint16>(v, le);
    out.append(le, 2);
}

// One byte comes out for each UTF-16 unit. A NUL is replaced by '?' like an unmappable character,
// because it would end the label early for a reader of NUL-terminated strings.
QByteArray Ansi(const QString& s)
{
    QByteArray out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const int b = UnicodeToCp1252(c.unicode());
        out.append(b < 0 || b == 0 ? '?' : char(b));
    }
    return out;
}

QString FromAnsi(const QByteArray& b)
{
    QString out;
    out.reserve(b.size());
    for (const char c : b)
        out.append(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

// Breaks the line after every 64 bytes, which is 128 digits, but not after the last byte. The
// reserve counts two digits a byte plus two line-end characters per 64 bytes, hence size / 32.
void AppendHex(QByteArray& out, const QByteArray& data)
{
    static const char digits[] = "0123456789abcdef";
    out.reserve(out.size() + data.size() * 2 + data.size() / 32 + 4);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        out.append(digits[b >> 4]);
        out.append(digits[b & 15]);
        if (i % 64 == 63 && i + 1 < data.size())
            out.append("\r\n");
    }
}

// The packager's native data: label, original path, then the file itself.
QByteArray PackageNativeData(const QString& fileName, const QByteArray& bytes)
{
    // Ansi leaves no NUL inside the label, so the one appended after it is the first that CString
    // meets when ReadEmbeddedFile takes this layout apart.
    const QByteArray label = Ansi(fileName);
    QByteArray out;
    AppendU16(out, 2);
    out.append(label).append('\0');
    out.append(label).append('\0');   // the original path: only the name is kept, never a folder
    AppendU16(out, 0);
    AppendU16(out, 3);                // an embedded file
    // The length counts the terminator: "a.txt" is stored as 6.
    AppendU32(out, quint32(label.size() + 1));
    out.append(label).append('\0');
    AppendU32(out, quint32(bytes.size()));
    out.append(bytes);
    return out;
}

// A reader over little-endian data that fails instead of reading past the end.
struct Cursor {
    // A reference, not a copy: the array must outlive the cursor, so callers keep it in a named
    // local.
    const QByteArray& Data;
    qsizetype Pos = 0;
    // Once false it stays false and later reads return 0 or empty, so a caller can read a row of
    // fields and check once at the end.
    bool Ok = true;

    quint32 U32()
    {
        if (!Ok || Pos + 4 > Data.size()) { Ok = false; return 0; }
        const quint32 v = qFromLittleEndian<quint32>(Data.constData() + Pos);
        Pos += 4;
        return v;
    }
    quint16 U16()
    {
        if (!Ok || Pos + 2 > Data.size()) { Ok = false; return 0; }
        const quint16 v = qFromLittleEndian<quint16>(Data.constData() + Pos);
        Pos += 2;
        return v;
    }
    QByteArray Bytes(qint64 n)
    {
        // Compares with what is left instead of adding n to Pos, and refuses a length that claims
        // more than the data holds before anything is copied.
        if (!Ok || n < 0 || n > Data.size() - Pos) { Ok = false; return {}; }
        const QByteArray v = Data.mid(Pos, qsizetype(n));
        Pos += qsizetype(n);
        return v;
    }
    QByteArray CString()
    {
        const qsizetype end = Ok ? Data.indexOf('\0', Pos) : -1;
        if (end < 0) { Ok = false; return {}; }
        const QByteArray v = Data.mid(Pos, end - Pos);
        Pos = end + 1;
        return v;
    }
    QByteArray LengthPrefixed()
    {
        // The stored length includes a closing NUL when there is one; it is dropped so the result
        // compares equal to plain text such as "Package".
        const quint32 n = U32();
        QByteArray v = Bytes(n);
        if (v.endsWith('\0'))
            v.chop(1);
        return v;
    }
};

// The hex digits of the group's {\*\objdata ...} as bytes.
QByteArray ObjectData(const QByteArray& group)
{
    const qsizetype word = group.indexOf("\\objdata");
    if (word < 0)
        return {};
    qsizetype i = word + 8;
    QByteArray out;
    // The high half of a byte waiting for its low half, -1 when none is. Line ends between digits
    // are passed over, and an odd digit at the end is dropped.
    int nibble = -1;
    for (; i < group.size(); ++i) {
        const char c = group[i];
        if (c == '}' || c == '{' || c == '\\')
            break;
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0)
            continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            out.append(char(nibble * 16 + v));
            nibble = -1;
        }
    }
    return out;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Walks the control words of a group: fn(wordStart, wordEnd incl. its parameter and delimiter,
// word, parameter, hasParameter). Skips \bin data.
template <typename Fn>
void ForEachWord(const QByteArray& g, Fn fn)
{
    qsizetype i = 0;
    while (i < g.size()) {
        if (g[i] != '\\') { ++i; continue; }
        const qsizetype start = i++;
        if (i >= g.size()) break;
        if (!IsLetter(g[i])) { ++i; continue; }   // a control symbol
        const qsizetype wordStart = i;
        while (i < g.size() && IsLetter(g[i])) ++i;
        const QByteArray word = g.mid(wordStart, i - wordStart);
        bool hasParam = false;
        qint64 param = 0;
        bool negative = false;
        if (i < g.size() && g[i] == '-') { negative = true; ++i; }
        // The limit is tested before a digit is added, so the number stays below ten thousand
        // million and cannot overflow 64 bits.
        while (i < g.size() && g[i] >= '0' && g[i] <= '9' && param < 1'000'000'000) {
            param = param * 10 + (g[i] - '0');
            hasParam = true;
            ++i;
        }
        if (negative) param = -param;
        if (i < g.size() && g[i] == ' ') ++i;
        fn(start, i, word, param, hasParam);
        // Binary data may contain backslashes and braces that are not RTF, so the walk jumps over
        // it, at most to the end of the group.
        if (word == "bin" && hasParam && param > 0)
            i = std::min<qsizetype>(g.size(), i + qsizetype(param));
    }
}

} // namespace

QByteArray PictureGroupForEncoded(PictureKind kind, const QByteArray& data, QSize pixels, int scalePercent)
{
    const char* blip = kind == PictureKind::Jpeg ? "\\jpegblip" : "\\pngblip";
    // The goal size is in twips: at 96 dpi a pixel is 1440 / 96 = 15 twips, so 100 pixels give
    // 1500.
    QByteArray out = QByteArray("{\\pict") + blip + "\\picw" + QByteArray::number(pixels.width()) + "\\pich" +
                     QByteArray::number(pixels.height()) + "\\picwgoal" + QByteArray::number(pixels.width() * 15) +
                     "\\pichgoal" + QByteArray::number(pixels.height() * 15);
    if (scalePercent != 100)
        out += "\\picscalex" + QByteArray::number(scalePercent) + "\\picscaley" + QByteArray::number(scalePercent);
    out += "\r\n";
    AppendHex(out, data);
    out += '}';
    return out;
}

QByteArray EmbeddedFileGroup(const QString& fileName, const QByteArray& bytes, const QImage& face, QSizeF facePoints)
{
    QByteArray ole;
    AppendU32(ole, Ole1Version);
    AppendU32(ole, Ole1Embedded);
    AppendU32(ole, 8);
    // The eighth byte is the literal's own NUL, which the length written before it counts.
    ole.append("Package", 8);
    AppendU32(ole, 0);   // topic
    AppendU32(ole, 0);   // item
    const QByteArray native = PackageNativeData(fileName, bytes);
    AppendU32(ole, quint32(native.size()));
    ole.append(native);
    AppendU32(ole, Ole1Version);   // no presentation of its own: the result picture shows it
    AppendU32(ole, 0);

    // Points to twips, 20 to the point; the object and its result picture get the same size.
    const int w = qRound(facePoints.width() * 20), h = qRound(facePoints.height() * 20);
    QByteArray out = "{\\object\\objemb{\\*\\objclass Package}\\objw" + QByteArray::number(w) + "\\objh" +
                     QByteArray::number(h) + "{\\*\\objdata\r\n";
    AppendHex(out, ole);
    out += "}{\\result{\\pict\\pngblip\\picw" + QByteArray::number(face.width()) + "\\pich" +
           QByteArray::number(face.height()) + "\\picwgoal" + QByteArray::number(w) + "\\pichgoal" +
           QByteArray::number(h) + "\r\n";
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        face.save(&buffer, "PNG");
    }
    AppendHex(out, png);
    // Closes the picture, the result and the object, in that order.
    out += "}}}";
    return out;
}

std::optional<EmbeddedFile> ReadEmbeddedFile(const QByteArray& group)
{
    const QByteArray data = ObjectData(group);
    Cursor c{data};
    // The two reads run left to right, version then kind. Data that is too short reads as 0, which
    // matches neither, so it ends here as well.
    if (c.U32() != Ole1Version || c.U32() != Ole1Embedded)
        return std::nullopt;
    if (c.LengthPrefixed() != "Package")
        return std::nullopt;
    c.LengthPrefixed();
    c.LengthPrefixed();
    const quint32 nativeSize = c.U32();
    const QByteArray native = c.Bytes(nativeSize);
    if (!c.Ok)
        return std::nullopt;
    Cursor n{native};
    n.U16();
    const QByteArray label = n.CString();
    n.CString();          // original path
    n.U16();
    // This number is what PackageNativeData writes after the two names and a zero.
    if (n.U16() != 3)     // only embedded files, never links or commands
        return std::nullopt;
    n.Bytes(n.U32());     // temporary path
    const QByteArray bytes = n.Bytes(n.U32());
    if (!n.Ok)
        return std::nullopt;
    return EmbeddedFile{FromAnsi(label), bytes};
}

ObjectScale ReadObjectScale(const QByteArray& group)
{
    ObjectScale s;
    const bool object = group.startsWith("{\\object");
    bool haveX = false, haveY = false;
    // The first usable value of each direction wins, so later pictures in the same group do not
    // change the result. Missing, zero or negative values leave 100, and large ones are cut to
    // 10000.
    ForEachWord(group, [&](qsizetype, qsizetype, const QByteArray& word, qint64 param, bool hasParam) {
        if (!hasParam || param <= 0)
            return;
        const int v = int(std::min<qint64>(param, 10000));
        if (!haveX && word == (object ? "objscalex" : "picscalex")) { s.X = v; haveX = true; }
        if (!haveY && word == (object ? "objscaley" : "picscaley")) { s.Y = v; haveY = true; }
    });
    return s;
}

// Old scale words are cut out and new ones placed right after each \pict and \object. With x and y
// at 200, "{\pict\picscalex50\pngblip" becomes "{\pict\picscalex200\picscaley200\pngblip".
QByteArray WithObjectScale(const QByteArray& group, int x, int y)
{
    x = std::clamp(x, 1, 10000);
    y = std::clamp(y, 1, 10000);
    QByteArray out;
    out.reserve(group.size() + 64);
    qsizetype copied = 0;
    ForEachWord(group, [&](qsizetype start, qsizetype end, const QByteArray& word, qint64, bool) {
        const bool scale = word == "picscalex" || word == "picscaley" || word == "objscalex" || word == "objscaley";
        const bool owner = word == "pict" || word == "object";
        if (!scale && !owner)
            return;
        // Copies everything since the last replaced word unchanged; copied then moves past this
        // word, so the text in between is written exactly once.
        out.append(group.constData() + copied, start - copied);
        if (owner) {
            const QByteArray prefix = word == "pict" ? "\\pic" : "\\obj";
            out += '\\' + word + prefix + "scalex" + QByteArray::number(x) + prefix + "scaley" + QByteArray::number(y);
        }
        // The delimiter blank, if any, stays, so what follows reads as before.
        if (group[end - 1] == ' ')
            out += ' ';
        copied = end;
    });
    out.append(group.constData() + copied, group.size() - copied);
    return out;
}

} // namespace rtf
