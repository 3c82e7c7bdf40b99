#pragma once
// RTF groups for embedded objects made here: pictures kept in their own encoding, files embedded as
// packages (the layout the Windows packager writes, so other word processors show them too), and the
// scale words of an object's group. Reading an embedded file back never runs or opens it.
#include "platform/richedit/rtf/RtfPictures.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

namespace rtf {

// A {\pict ...} group holding PNG or JPEG bytes as they are, drawn at the picture's own size at
// 96 dpi, scaled by scalePercent.
QByteArray PictureGroupForEncoded(PictureKind kind, const QByteArray& data, QSize pixels, int scalePercent = 100);

// An {\object\objemb ...} group of class "Package" whose data is the file's bytes under its name;
// face is what it shows (its result picture), drawn at facePoints.
QByteArray EmbeddedFileGroup(const QString& fileName, const QByteArray& bytes, const QImage& face, QSizeF facePoints);

struct EmbeddedFile {
    QString Name;        // the package's label
    QByteArray Bytes;    // the file's contents
};
// The file a package object holds; nullopt when the group is not a package or its data is damaged.
std::optional<EmbeddedFile> ReadEmbeddedFile(const QByteArray& group);

struct ObjectScale {
    int X = 100;
    int Y = 100;
};
// The scale the group's own words give (\picscalex/y for a picture, \objscalex/y for an object).
ObjectScale ReadObjectScale(const QByteArray& group);
// The group with its scale words set to x and y percent (every picture of it, and the object's).
QByteArray WithObjectScale(const QByteArray& group, int x, int y);

} // namespace rtf
