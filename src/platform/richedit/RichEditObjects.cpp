/*
 * Makes, measures and paints the object characters that stand for pictures and embedded files. An
 * object is one replacement character whose format carries its RTF group, class name, decoded
 * image and size in points; the layout finds the handler by the object type and asks it for size
 * and painting. InsertPictureObject puts such a character into a document directly, while
 * ObjectForFile returns just the RTF group: a picture when the bytes decode as one, an embedded
 * file otherwise. The handler has to be installed on a document's layout before objects can show
 * there.
 */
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
    // A layout without a paint device is measured at 96 dots per inch.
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
    // Points to device pixels: an image 96 pixels wide without a goal size gives 72 points, which
    // is 96 pixels at 96 dpi and 120 at 120 dpi.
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
        // Clipped, since a long class name in a small box would be painted over the neighbouring
        // text; restore() takes the clip and the pen back.
        painter->setClipRect(rect);
        painter->drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, name);
    }
    painter->restore();
}

void TRichEditObjectHandler::Install(QTextDocument* doc)
{
    // The layout does not own the handler, which has to outlive it; a document given another
    // layout needs a new call.
    doc->documentLayout()->registerHandler(rtf::ObjectTextFormat, this);
}

QByteArray PictureRtfGroup(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // 96 pixels and 1440 twips to the inch make 15 twips a pixel, so a width of 100 pixels gives a
    // goal of 1500.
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

void InsertPictureObject(QTextCursor& cursor, const QImage& pasted)
{
    // A picture the reader would refuse to decode on reopen is made smaller now.
    const QImage image = qint64(pasted.width()) * pasted.height() > 40'000'000
                             ? pasted.scaled(8000, 5000, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : pasted;
    // Starting from the cursor's format keeps its other attributes. The group and the image to
    // paint both come from the same, possibly reduced picture, so they agree: 10000 x 6000 pixels,
    // for example, have become 8000 x 4800 in both.
    QTextCharFormat f = cursor.charFormat();
    f.setObjectType(rtf::ObjectTextFormat);
    f.setProperty(rtf::PropObjectRtf, PictureRtfGroup(image));
    f.setProperty(rtf::PropObjectClass, QStringLiteral("Picture"));
    f.setProperty(rtf::PropObjectImage, image);
    f.setProperty(rtf::PropObjectWidth, image.width() * 72.0 / 96.0);
    f.setProperty(rtf::PropObjectHeight, image.height() * 72.0 / 96.0);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

// ---- Objects made from files ---------------------------------------------------------------

#include "platform/richedit/rtf/RtfObjects.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QLocale>
#include <QSvgRenderer>

namespace {
constexpr qint64 MaxPicturePixels = 40'000'000;   // what the reader still decodes
constexpr int MaxSvgSide = 2048;

// Decides by the name or by the first 1024 bytes. The name alone is enough, which also lets
// compressed .svgz data through, whose bytes show no tag.
bool LooksLikeSvg(const QString& fileName, const QByteArray& bytes)
{
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".svg")) || lower.endsWith(QLatin1String(".svgz")))
        return true;
    const QByteArray head = bytes.left(1024).trimmed();
    return head.startsWith("<svg") || (head.startsWith("<?xml") && head.contains("<svg"));
}

QImage RenderSvg(const QByteArray& bytes)
{
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid())
        return {};
    QSizeF size = renderer.defaultSize();
    // A drawing may state no size; then its view box serves, and failing that a square of 256.
    // Larger ones shrink in proportion: 4096 x 1024 becomes 2048 x 512.
    if (size.isEmpty())
        size = renderer.viewBoxF().size();
    if (size.isEmpty())
        size = QSizeF(256, 256);
    if (size.width() > MaxSvgSide || size.height() > MaxSvgSide)
        size.scale(MaxSvgSide, MaxSvgSide, Qt::KeepAspectRatio);
    QImage image(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QByteArray EncodePng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The percentage a picture is shown at: 800 pixels are 600 points, so a limit of 300 gives 50. The
// fraction is cut off rather than rounded up, which would pass the limit. A limit of 0 or less
// means none, and the result is at least 1.
int FitScale(int widthPixels, double maxWidthPoints)
{
    const double points = widthPixels * 0.75;
    if (maxWidthPoints <= 0 || points <= maxWidthPoints)
        return 100;
    return qMax(1, int(maxWidthPoints / points * 100));
}
} // namespace

QImage EmbeddedFileFace(const QString& name, qint64 size)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    const QString label = fm.elidedText(name, Qt::ElideMiddle, 320);
    const QString sizeText = QLocale().formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat);
    const int textWidth = qMax(fm.horizontalAdvance(label), fm.horizontalAdvance(sizeText));
    // From the left: margin 8, sheet 22, gap 8, then the text and 10 at the right. The text
    // therefore starts at x 38, the number used in the drawText calls below; change them together.
    const int w = 8 + 22 + 8 + textWidth + 10, h = 40;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 250));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    // A sheet with a folded corner.
    const QPolygonF sheet({QPointF(9.5, 5.5), QPointF(24.5, 5.5), QPointF(30.5, 11.5), QPointF(30.5, 34.5), QPointF(9.5, 34.5)});
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(90, 110, 140), 1));
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygonF({QPointF(24.5, 5.5), QPointF(24.5, 11.5), QPointF(30.5, 11.5)}));
    for (int y = 17; y <= 29; y += 4)
        p.drawLine(QPointF(13.5, y + 0.5), QPointF(26.5, y + 0.5));
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(38, 4, textWidth + 4, 16), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(38, 20, textWidth + 4, 16), Qt::AlignLeft | Qt::AlignVCenter, sizeText);
    return image;
}

TFileObject ObjectForFile(const QString& fileName, const QByteArray& bytes, double maxWidthPoints)
{
    TFileObject out;
    // A picture: SVG drawn into a bitmap, other formats by their content, not their name.
    QImage image;
    QByteArray keep;   // the file's own encoding, when it can go into the note as it is
    rtf::PictureKind kind = rtf::PictureKind::Png;
    if (LooksLikeSvg(fileName, bytes)) {
        image = RenderSvg(bytes);
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The orientation stored in the file is applied on reading, so the image and its size are
        // those of the upright picture.
        reader.setAutoTransform(true);
        const QByteArray format = reader.format().toLower();
        if (reader.canRead() && format != "svg" && format != "svgz") {
            const QSize size = reader.size();
            bool scaled = false;
            if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels) {
                reader.setScaledSize(size.scaled(8000, 5000, Qt::KeepAspectRatio));
                scaled = true;
            }
            image = reader.read();
            const bool asIs = !scaled && reader.transformation() == QImageIOHandler::TransformationNone;
            // PNG and JPEG bytes go in unchanged, which spares a JPEG the growth of a new encoding
            // as PNG. A scaled or turned image no longer matches its bytes, so keep stays empty
            // and the image is encoded below.
            if (!image.isNull() && asIs && (format == "png" || format == "jpeg" || format == "jpg")) {
                keep = bytes;
                kind = format == "png" ? rtf::PictureKind::Png : rtf::PictureKind::Jpeg;
            }
        }
    }
    // A null image means the bytes did not decode, even if the name promised a picture; the file
    // is then embedded instead.
    if (!image.isNull()) {
        if (keep.isEmpty()) {
            keep = EncodePng(image);
            kind = rtf::PictureKind::Png;
        }
        out.Group = rtf::PictureGroupForEncoded(kind, keep, image.size(), FitScale(image.width(), maxWidthPoints));
        out.IsPicture = true;
        return out;
    }
    // The limit holds for embedded files; a picture has returned above, whatever its size in
    // bytes.
    if (bytes.size() > MaxEmbeddedFileBytes) {
        out.Error = QStringLiteral("The file \"%1\" is too large to embed (more than %2 MB).")
                        .arg(fileName)
                        .arg(MaxEmbeddedFileBytes / (1024 * 1024));
        return out;
    }
    const QImage face = EmbeddedFileFace(fileName, bytes.size());
    out.Group = rtf::EmbeddedFileGroup(fileName, bytes, face, QSizeF(face.width() * 0.75, face.height() * 0.75));
    return out;
}
