#pragma once
// Pictures in RTF: \pict data decoded to images where we can, and \pict groups for new images.
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <string_view>

namespace rtf {

enum class PictureKind { Unknown, Png, Jpeg, Dib, Ddb, Wmf, Emf };

struct PictureInfo {
    PictureKind Kind = PictureKind::Unknown;
    int PicW = 0, PicH = 0;         // \picw \pich: pixels, or 0.01 mm for metafiles
    int GoalW = 0, GoalH = 0;       // \picwgoal \pichgoal: twips
    int ScaleX = 100, ScaleY = 100; // \picscalex \picscaley: percent
    QByteArray Data;                // the picture's bytes, from hex or \bin
    int PendingNibble = -1;         // half a hex byte carried between text runs
};

// Hex digits of a \pict body into bytes; other characters (spaces, line ends) are passed over.
void AppendHexDigits(PictureInfo& pict, std::string_view text);

// The picture as an image: PNG, JPEG, device-independent bitmaps and metafiles that wrap one.
// A null image when it cannot be decoded (or is implausibly large).
QImage DecodePicture(const PictureInfo& pict);

// The drawn size in points: goal size and scale when given, else the picture's own size.
QSizeF PictureSizePoints(const PictureInfo& pict, const QImage& image);

// A complete {\pict ...} group holding the image as PNG, drawn at the given size in points
// (the image's own size at 96 dpi when the size is empty).
QByteArray PictureGroupForImage(const QImage& image, QSizeF sizePoints);

} // namespace rtf
