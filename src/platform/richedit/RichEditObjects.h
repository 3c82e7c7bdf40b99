#pragma once
// Embedded objects: one object character (rtf::ObjectTextFormat) backed by its RTF group. A picture
// that could be decoded is drawn; anything else is a framed box of its size with its class name.
// Objects are never opened or run.
#include <QImage>
#include <QObject>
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
