// Object groups made here: embedded files read back byte for byte, pictures kept in their own
// encoding, scale words rewritten without touching anything else.
#include "platform/richedit/rtf/Rtf.h"
#include "platform/richedit/rtf/RtfObjects.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {
QByteArray Png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return out;
}

// The object formats of a document read from the group.
QList<QTextCharFormat> ObjectsOf(const QByteArray& group)
{
    QTextDocument doc;
    rtf::ReadRtf("{\\rtf1\\ansi " + group + "}", &doc);
    QList<QTextCharFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().objectType() == rtf::ObjectTextFormat)
                out << it.fragment().charFormat();
    return out;
}
}

class TestRtfObjects : public QObject {
    Q_OBJECT
private slots:
    void EmbeddedFileComesBackByteForByte()
    {
        QByteArray bytes;
        for (int i = 0; i < 3000; ++i)
            bytes.append(char(i * 7 % 256));
        bytes += "{\\}\0\r\n";
        QImage face(40, 20, QImage::Format_RGB32);
        face.fill(Qt::white);
        const QByteArray group = rtf::EmbeddedFileGroup(QStringLiteral("Relevé.pdf"), bytes, face, QSizeF(30, 15));
        const auto file = rtf::ReadEmbeddedFile(group);
        QVERIFY(file);
        QCOMPARE(file->Name, QStringLiteral("Relevé.pdf"));
        QCOMPARE(file->Bytes, bytes);

        // The reader keeps the group whole and shows its face at the size given.
        const auto objects = ObjectsOf(group);
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects[0].property(rtf::PropObjectRtf).toByteArray(), group);
        QCOMPARE(objects[0].stringProperty(rtf::PropObjectClass), QStringLiteral("Package"));
        QCOMPARE(objects[0].doubleProperty(rtf::PropObjectWidth), 30.0);
        QVERIFY(!qvariant_cast<QImage>(objects[0].property(rtf::PropObjectImage)).isNull());
    }

    void OnlySoundPackagesAreRead()
    {
        QImage face(4, 4, QImage::Format_RGB32);
        face.fill(Qt::white);
        const QByteArray group = rtf::EmbeddedFileGroup(QStringLiteral("a.bin"), QByteArray(100, 'x'), face, QSizeF(3, 3));
        // Cut short inside the file's bytes.
        const qsizetype data = group.indexOf("\\objdata");
        QByteArray cut = group.left(data + 200) + "}}";
        QVERIFY(!rtf::ReadEmbeddedFile(cut));
        // Another class, and a picture, hold no file.
        QByteArray other = group;
        other.replace("5061636b61676500", "5061636b61676601");
        QVERIFY(!rtf::ReadEmbeddedFile(other));
        QVERIFY(!rtf::ReadEmbeddedFile(rtf::PictureGroupForEncoded(rtf::PictureKind::Png, Png(2, 2), QSize(2, 2))));
    }

    void PictureKeepsItsEncodingAndSize()
    {
        const QByteArray png = Png(64, 32);
        const QByteArray group = rtf::PictureGroupForEncoded(rtf::PictureKind::Png, png, QSize(64, 32), 50);
        QVERIFY(group.contains(png.toHex().left(64)));
        const auto objects = ObjectsOf(group);
        QCOMPARE(objects.size(), 1);
        QCOMPARE(qvariant_cast<QImage>(objects[0].property(rtf::PropObjectImage)).size(), QSize(64, 32));
        QCOMPARE(objects[0].doubleProperty(rtf::PropObjectWidth), 64 * 0.75 * 0.5);
        const rtf::ObjectScale s = rtf::ReadObjectScale(group);
        QCOMPARE(s.X, 50);
        QCOMPARE(s.Y, 50);
    }

    void ScaleWordsAreRewritten_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<double>("width");   // points at the new scale, 200 % × 50 %
        QTest::addColumn<double>("height");
        const QByteArray hex = Png(8, 4).toHex();
        QTest::newRow("picture without scale") << QByteArray("{\\pict\\pngblip\\picw8\\pich4\\picwgoal120\\pichgoal60\r\n" + hex + "}") << 12.0 << 1.5;
        // An old scale right before the data, delimited by a blank: the data must stay apart.
        QTest::newRow("picture with scale") << QByteArray("{\\pict\\pngblip\\picw8\\pich4\\picwgoal120\\pichgoal60\\picscalex30\\picscaley40 " + hex + "}") << 12.0 << 1.5;
        QTest::newRow("object") << QByteArray("{\\object\\objemb\\objscalex75{\\*\\objclass Foo}\\objw200\\objh100{\\*\\objdata 0102}{\\result{\\pict\\pngblip\\picwgoal120\\pichgoal60 " + hex + "}}}") << 20.0 << 2.5;
    }
    void ScaleWordsAreRewritten()
    {
        QFETCH(QByteArray, group);
        QFETCH(double, width);
        QFETCH(double, height);
        const QByteArray scaled = rtf::WithObjectScale(group, 200, 50);
        const rtf::ObjectScale s = rtf::ReadObjectScale(scaled);
        QCOMPARE(s.X, 200);
        QCOMPARE(s.Y, 50);
        const auto objects = ObjectsOf(scaled);
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects[0].doubleProperty(rtf::PropObjectWidth), width);
        QCOMPARE(objects[0].doubleProperty(rtf::PropObjectHeight), height);
        // The picture still decodes: its data was not touched.
        QVERIFY(!qvariant_cast<QImage>(objects[0].property(rtf::PropObjectImage)).isNull());
        // Back to 100 %: the size the group gives without any scale.
        const auto again = ObjectsOf(rtf::WithObjectScale(scaled, 100, 100));
        QCOMPARE(again[0].doubleProperty(rtf::PropObjectWidth), width / 2);
        QCOMPARE(again[0].doubleProperty(rtf::PropObjectHeight), height * 2);
    }
};

QTEST_MAIN(TestRtfObjects)
#include "test_rtfobjects.moc"
