/*
 * Decodes the bytes of RTF pictures into images, works out their drawn size in points and writes
 * new images as PNG groups. Hex text is first gathered into a PictureInfo, across several calls if
 * need be, and DecodePicture then picks a decoder by its kind. PNG and JPEG go straight to Qt, a
 * bare bitmap gets a BMP file header first, and a Windows metafile is searched for a bitmap record
 * to decode the same way. Failure gives a null image, and the size can still come from the
 * picture's words.
 */
#include "platform/richedit/rtf/RtfPictures.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace rtf {

namespace {
int HexNibble(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr qint64 MaxPixels = 40'000'000; // decoding more than this is not worth the memory

quint32 U32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 U16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// A packed DIB (header, colour table, bits) turned into a BMP file Qt can read.
QImage DecodeDib(const QByteArray& dib)
{
    if (dib.size() < 12) return {};
    const quint32 headerSize = U32(dib, 0);
    if (headerSize < 12 || headerSize > quint32(dib.size())) return {};
    qint64 width = 0, height = 0;
    int bitCount = 0;
    quint32 compression = 0, colorsUsed = 0;
    if (headerSize == 12) {
        width = U16(dib, 4);
        height = U16(dib, 6);
        bitCount = U16(dib, 10);
    } else {
        if (headerSize < 40) return {};
        width = qint32(U32(dib, 4));
        height = qint32(U32(dib, 8));
        bitCount = U16(dib, 14);
        compression = U32(dib, 16);
        colorsUsed = U32(dib, 32);
    }
    // A negative height is let through, since it marks a bitmap stored top row first; the pixel
    // count therefore uses the absolute value.
    if (width <= 0 || height == 0 || std::abs(width * height) > MaxPixels) return {};
    qint64 paletteEntries = 0;
    if (bitCount <= 8) paletteEntries = colorsUsed ? colorsUsed : (qint64(1) << bitCount);
    if (paletteEntries > 256) return {};
    // The colour table lies between header and pixels, so its length is needed for the file
    // offset. An 8-bit bitmap with a 40-byte header and no colour count has 256 entries of 4
    // bytes: 14 + 40 + 1024 = 1078.
    qint64 extra = paletteEntries * (headerSize == 12 ? 3 : 4);
    if (headerSize == 40 && (compression == 3 || compression == 6)) extra += compression == 3 ? 12 : 16;
    const qint64 offset = 14 + headerSize + extra;
    if (offset > 14 + dib.size()) return {};
    QByteArray file;
    file.reserve(14 + dib.size());
    file.append("BM", 2);
    char le[4];
    qToLittleEndian<quint32>(quint32(14 + dib.size()), le);
    file.append(le, 4);
    file.append(4, '\0');
    qToLittleEndian<quint32>(quint32(offset), le);
    file.append(le, 4);
    file.append(dib);
    return QImage::fromData(file, "BMP");
}

// The first bitmap a Windows metafile draws, when it draws one.
QImage DecodeWmf(const QByteArray& wmf)
{
    qsizetype pos = 0;
    if (wmf.size() >= 22 && U32(wmf, 0) == 0x9AC6CDD7u) pos = 22; // placeable header
    if (wmf.size() < pos + 18) return {};
    const quint16 headerWords = U16(wmf, pos + 2);
    if (headerWords < 9) return {};
    pos += qsizetype(headerWords) * 2;
    while (pos + 6 <= wmf.size()) {
        const qint64 words = U32(wmf, pos);
        const quint16 function = U16(wmf, pos + 4);
        // Record sizes are in 16-bit words and include the six bytes of size and function, so
        // fewer than 3 is malformed. Refusing it also keeps pos moving forward.
        if (words < 3 || pos + words * 2 > wmf.size()) return {};
        const qsizetype params = pos + 6;
        const qsizetype end = pos + qsizetype(words) * 2;
        qsizetype dib = -1;
        if (function == 0x0F43) dib = params + 22;      // StretchDIBits
        else if (function == 0x0B41) dib = params + 20; // DIBStretchBlt
        else if (function == 0x0940) dib = params + 16; // DIBBitBlt
        if (dib >= 0 && dib + 40 <= end) {
            QImage image = DecodeDib(wmf.mid(dib, end - dib));
            // A bitmap that does not decode is not the end: the search goes on with the next
            // record.
            if (!image.isNull()) return image;
        }
        if (function == 0) break; // end of file record
        pos = end;
    }
    return {};
}
}

// A byte's two digits may arrive in different calls, so the first waits in PendingNibble: "4" and
// then "1" append the byte 0x41.
void AppendHexDigits(PictureInfo& pict, std::string_view text)
{
    for (char c : text) {
        const int v = HexNibble(c);
        if (v < 0) continue;
        if (pict.PendingNibble < 0) {
            pict.PendingNibble = v;
        } else {
            pict.Data.append(char(pict.PendingNibble * 16 + v));
            pict.PendingNibble = -1;
        }
    }
}

QImage DecodePicture(const PictureInfo& pict)
{
    // Rejects by the declared size before any decoding. Metafiles are left out because their size
    // is in hundredths of a millimetre, not pixels.
    if (qint64(pict.PicW) * qint64(pict.PicH) > MaxPixels && pict.Kind != PictureKind::Wmf && pict.Kind != PictureKind::Emf)
        return {};
    switch (pict.Kind) {
    case PictureKind::Png: return QImage::fromData(pict.Data, "PNG");
    case PictureKind::Jpeg: return QImage::fromData(pict.Data, "JPEG");
    case PictureKind::Dib: return DecodeDib(pict.Data);
    case PictureKind::Wmf: return DecodeWmf(pict.Data);
    default: return {};
    }
}

QSizeF PictureSizePoints(const PictureInfo& pict, const QImage& image)
{
    const double sx = (pict.ScaleX > 0 ? pict.ScaleX : 100) / 100.0;
    const double sy = (pict.ScaleY > 0 ? pict.ScaleY : 100) / 100.0;
    double w = 0, h = 0;
    if (pict.GoalW > 0 && pict.GoalH > 0) {
        w = pict.GoalW / 20.0;
        h = pict.GoalH / 20.0;
    } else if (pict.PicW > 0 && pict.PicH > 0) {
        // Hundredths of a millimetre to points: 2540 is 25.4 mm, one inch, 72 points. Other kinds
        // count pixels at 96 dpi, so 96 pixels are also 72 points.
        if (pict.Kind == PictureKind::Wmf || pict.Kind == PictureKind::Emf) {
            w = pict.PicW / 100.0 / 25.4 * 72.0;
            h = pict.PicH / 100.0 / 25.4 * 72.0;
        } else {
            w = pict.PicW * 0.75;
            h = pict.PicH * 0.75;
        }
    } else if (!image.isNull()) {
        w = image.width() * 0.75;
        h = image.height() * 0.75;
    }
    w *= sx;
    h *= sy;
    // Hostile numbers must not make a page-sized placeholder the layout chokes on.
    constexpr double maxPoints = 20000;
    return QSizeF(std::clamp(w, 0.0, maxPoints), std::clamp(h, 0.0, maxPoints));
}

QByteArray PictureGroupForImage(const QImage& image, QSizeF sizePoints)
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // Must come before the group is put together, as the goal words are made from this size in
    // twips, 20 to the point.
    if (sizePoints.isEmpty()) sizePoints = QSizeF(image.width() * 0.75, image.height() * 0.75);
    QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
        + QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(qRound(sizePoints.width() * 20))
        + "\\pichgoal" + QByteArray::number(qRound(sizePoints.height() * 20)) + "\r\n";
    static const char digits[] = "0123456789abcdef";
    out.reserve(out.size() + png.size() * 2 + png.size() / 32 + 4);
    for (qsizetype i = 0; i < png.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(png[i]);
        out.append(digits[b >> 4]);
        out.append(digits[b & 15]);
        if (i % 64 == 63 && i + 1 < png.size()) out.append("\r\n");
    }
    out.append('}');
    return out;
}

} // namespace rtf
