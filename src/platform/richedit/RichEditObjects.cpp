#include "platform/richedit/RichEditObjects.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPaintDevice>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

namespace {
constexpr double DefaultObjectPoints = 24.0;

double Dpi(QTextDocument* doc, bool x)
{
    const QPaintDevice* dev = doc && doc->documentLayout() ? doc->documentLayout()->paintDevice() : nullptr;
    if (dev)
        return x ? dev->logicalDpiX() : dev->logicalDpiY();
    return 96.0;
}
} // namespace

QSizeF TRichEditObjectHandler::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format)
{
    double w = format.doubleProperty(rtf::PropObjectWidth);
    double h = format.doubleProperty(rtf::PropObjectHeight);
    const QImage image = format.property(rtf::PropObjectImage).value<QImage>();
    if ((w <= 0 || h <= 0) && !image.isNull()) {
        // No goal size: the picture's own size at its resolution.
        w = image.width() * 72.0 / 96.0;
        h = image.height() * 72.0 / 96.0;
    }
    if (w <= 0) w = DefaultObjectPoints;
    if (h <= 0) h = DefaultObjectPoints;
    // Bounded, so a hostile size cannot make the layout allocate without end.
    w = qBound(1.0, w, 4000.0);
    h = qBound(1.0, h, 4000.0);
    return {w * Dpi(doc, true) / 72.0, h * Dpi(doc, false) / 72.0};
}

void TRichEditObjectHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                        const QTextFormat& format)
{
    const QImage image = format.property(rtf::PropObjectImage).value<QImage>();
    painter->save();
    if (!image.isNull()) {
        painter->drawImage(rect, image);
    } else {
        painter->setPen(QPen(Qt::darkGray, 0));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        QString name = format.stringProperty(rtf::PropObjectClass);
        if (name.isEmpty())
            name = QStringLiteral("Object");
        painter->setClipRect(rect);
        painter->drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, name);
    }
    painter->restore();
}

void TRichEditObjectHandler::Install(QTextDocument* doc)
{
    doc->documentLayout()->registerHandler(rtf::ObjectTextFormat, this);
}

QByteArray PictureRtfGroup(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const int twipsW = qRound(image.width() * 1440.0 / 96.0);
    const int twipsH = qRound(image.height() * 1440.0 / 96.0);
    QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                     QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(twipsW) +
                     "\\pichgoal" + QByteArray::number(twipsH) + "\n";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + '\n';
    out += '}';
    return out;
}

void InsertPictureObject(QTextCursor& cursor, const QImage& image)
{
    QTextCharFormat f = cursor.charFormat();
    f.setObjectType(rtf::ObjectTextFormat);
    f.setProperty(rtf::PropObjectRtf, PictureRtfGroup(image));
    f.setProperty(rtf::PropObjectClass, QStringLiteral("Picture"));
    f.setProperty(rtf::PropObjectImage, image);
    f.setProperty(rtf::PropObjectWidth, image.width() * 72.0 / 96.0);
    f.setProperty(rtf::PropObjectHeight, image.height() * 72.0 / 96.0);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}
