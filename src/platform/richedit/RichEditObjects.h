#pragma once
// Embedded objects: one object character (rtf::ObjectTextFormat) backed by its RTF group. A picture
// that could be decoded is drawn; anything else is a framed box of its size with its class name.
// Objects are never opened or run.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTextObjectInterface>

class QTextDocument;
class QTextCursor;

class TRichEditObjectHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

    // Registers the handler with the document's current layout.
    void Install(QTextDocument* doc);
};

// The RTF group of a picture as the old control wrote it (PNG blip), for pasted or dropped images.
QByteArray PictureRtfGroup(const QImage& image);
// Inserts an image as a picture object at the cursor, replacing its selection.
void InsertPictureObject(QTextCursor& cursor, const QImage& image);

// What Insert Object makes of a file: a picture when its bytes decode as one (PNG, JPEG, BMP, GIF
// and the other formats Qt reads; SVG drawn into a bitmap), else the file embedded under its name.
struct TFileObject {
    QByteArray Group;      // the object's RTF group; empty when the file cannot be taken
    bool IsPicture = false;
    QString Error;         // why not, when Group is empty
};
// A picture wider than maxWidthPoints (when above 0) is scaled to fit; its pixels are all kept.
TFileObject ObjectForFile(const QString& fileName, const QByteArray& bytes, double maxWidthPoints = 0);
// The largest file Insert Object embeds.
constexpr qint64 MaxEmbeddedFileBytes = 32 * 1024 * 1024;

// What an embedded file shows: a document glyph with its name and size.
QImage EmbeddedFileFace(const QString& name, qint64 size);
