// The Windows-1252 strings of the files: plain ASCII and the bytes above it decode alike.
#include "document/AnsiText.h"

#include <QtTest>

class TestAnsiText : public QObject {
    Q_OBJECT
private slots:
    void Decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("ascii") << QByteArray("Note 1 {x}~") << QStringLiteral("Note 1 {x}~");
        // Control bytes keep their numbers, so 0x1A and 0x7F come back as U+001A and U+007F.
        QTest::newRow("controls") << QByteArray("a\tb\x1a\x7f") << QStringLiteral("a\tb\u001a\u007f");
        // Windows-1252 differs from Latin-1 between 0x80 and 0x9F, so 0x80 must become U+20AC and
        // not U+0080.
        QTest::newRow("euro and quotes") << QByteArray("\x80 \x93q\x94") << QStringLiteral("\u20AC \u201Cq\u201D");
        QTest::newRow("latin letters") << QByteArray("caf\xe9 \x8a\x9a") << QStringLiteral("caf\u00E9 \u0160\u0161");
        QTest::newRow("high byte last") << QByteArray("Arial\xff") << QStringLiteral("Arial\u00FF");
    }
    void Decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(AnsiToString(bytes), text);
        // Encoding is checked through decoding: the text must survive the trip, though the bytes
        // in between are not compared.
        QCOMPARE(AnsiToString(StringToAnsi(text)), text);
    }
};

QTEST_MAIN(TestAnsiText)
#include "test_ansitext.moc"
