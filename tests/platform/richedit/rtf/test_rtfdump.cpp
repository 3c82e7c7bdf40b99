// The reader builds exactly the documents it built before it was tuned for speed: every block's and
// fragment's formats, list membership and objects are dumped and compared with dumps kept beside the
// fixtures. Set MT_WRITE_RTF_DUMPS=1 to write the dumps afresh (only when a change is meant).
#include "platform/richedit/rtf/Rtf.h"

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>
#include <map>

namespace {

// Turns one property value into single-line text. Types with their own id go through the switch
// first, tabs and lengths are then recognised by conversion, and the rest fall through to the last
// line. An image is reduced to its size and a byte array to length plus MD5, so the dumps stay
// short; a change of pixels alone does not show.
QString Value(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QBrush: {
        const QBrush b = v.value<QBrush>();
        // Colour with alpha, then the style number: a solid opaque red brush gives
        // brush(#ffff0000,1).
        return QStringLiteral("brush(%1,%2)").arg(b.color().name(QColor::HexArgb)).arg(int(b.style()));
    }
    case QMetaType::QColor: return v.value<QColor>().name(QColor::HexArgb);
    case QMetaType::QImage: {
        const QImage i = v.value<QImage>();
        return QStringLiteral("image(%1x%2)").arg(i.width()).arg(i.height());
    }
    case QMetaType::QByteArray:
        return QStringLiteral("bytes(%1,%2)")
            .arg(v.toByteArray().size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Md5).toHex()));
    case QMetaType::QStringList: return QStringLiteral("[") + v.toStringList().join(u'|') + u']';
    case QMetaType::QVariantList: {
        QStringList parts;
        // Recurses, because Qt keeps tab positions as a list of variants, and each element needs
        // the conversions below.
        for (const QVariant& e : v.toList()) parts << Value(e);
        return QStringLiteral("(") + parts.join(u',') + u')';
    }
    default: break;
    }
    if (v.canConvert<QTextOption::Tab>()) {
        const QTextOption::Tab t = v.value<QTextOption::Tab>();
        // The delimiter is written as its code, so an unset one reads 0 instead of putting a null
        // character in the dump.
        return QStringLiteral("tab(%1,%2,%3)").arg(t.position).arg(int(t.type)).arg(int(t.delimiter.unicode()));
    }
    if (v.canConvert<QTextLength>()) {
        const QTextLength l = v.value<QTextLength>();
        return QStringLiteral("len(%1,%2)").arg(int(l.type())).arg(l.rawValue());
    }
    // Type name and text, such as int:5 or bool:true. A type without a text form would leave its
    // name only.
    return QString::fromLatin1(v.typeName()) + u':' + v.toString();
}

// Lists a format's properties as hexkey=value. QMap iterates in key order, so equal formats give
// equal text whatever order the properties were set in. A format with none ends in {}.
QString Props(const QTextFormat& f)
{
    QStringList out;
    const QMap<int, QVariant> props = f.properties();
    for (auto it = props.begin(); it != props.end(); ++it) {
        if (it.key() == QTextFormat::ObjectIndex) continue; // numbered by the document; lists are dumped apart
        out << QString::number(it.key(), 16) + u'=' + Value(it.value());
    }
    return QStringLiteral("type %1 {").arg(f.type()) + out.join(u' ') + u'}';
}

// Keeps printable ASCII except the backslash and writes every other UTF-16 unit as \x and four hex
// digits: é becomes \x00e9, and a character outside the BMP becomes two escapes. No line separator
// in a run can therefore split a dump line, which the comparison line by line relies on.
QString Escaped(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\') out += c;
        else out += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QByteArray Dump(const QTextDocument& doc)
{
    QStringList out;
    // Lists are numbered in the order their first item is met, since pointers differ from run to
    // run. The map only serves for lookup; its own order never reaches the output.
    std::map<const QTextList*, int> lists;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out << QStringLiteral("block %1 %2").arg(b.blockNumber()).arg(Props(b.blockFormat()));
        out << QStringLiteral("  chars %1").arg(Props(b.charFormat()));
        if (const QTextList* list = b.textList()) {
            auto it = lists.find(list);
            // The size is taken before the insertion, so the first list is 0, the next 1.
            if (it == lists.end()) it = lists.emplace(list, int(lists.size())).first;
            out << QStringLiteral("  list %1 item %2 %3").arg(it->second).arg(list->itemNumber(b)).arg(Props(list->format()));
        }
        // Both values go into one arg() call on purpose: Escaped leaves % alone, and with chained
        // calls a text such as "%2" would be replaced by the format.
        for (auto f = b.begin(); !f.atEnd(); ++f)
            out << QStringLiteral("  run \"%1\" %2").arg(Escaped(f.fragment().text()), Props(f.fragment().charFormat()));
    }
    return out.join(u'\n').toUtf8() + '\n';
}

} // namespace

// Two data-driven checks of the reader: its documents against stored dumps, and its text-only
// reading against its own full reading.
class TestRtfDump : public QObject {
    Q_OBJECT
private slots:
    void SameDocumentAsBefore_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("insert");
        // Two rows per fixture, read into an empty document and inserted into a host, so each
        // fixture needs two dump files.
        for (const char* name : {"oldcontrol", "wordprocessor", "mixed"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << false;
            QTest::newRow(QByteArray(name).append(" inserted").constData()) << QString::fromLatin1(name) << true;
        }
    }
    void SameDocumentAsBefore()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, insert);
        const QByteArray data = testsupport::ReadData(QStringLiteral("platform/richedit/rtf/data/%1.rtf").arg(fixture));
        // Comes before anything is written, so an empty fixture cannot replace a good dump when
        // dumps are written afresh.
        QVERIFY(!data.isEmpty());
        QTextDocument doc;
        if (insert) {
            // Into the middle of a list item of a host, with undo on, as paste does.
            QTextCursor c(&doc);
            QTextBlockFormat centred;
            centred.setAlignment(Qt::AlignHCenter);
            c.insertText(QStringLiteral("before"));
            c.insertBlock(centred);
            c.insertText(QStringLiteral("host item"));
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDecimal);
            c.createList(lf);
            // The plain text is "before\nhost item", so this is position 12: after "host " and
            // before "item". The block break counts as one character in both the text and the
            // document, so the index serves as a cursor position.
            c.setPosition(doc.toPlainText().indexOf(QStringLiteral("item")));
            QVERIFY(rtf::InsertRtf(data, c).Ok);
        } else {
            QVERIFY(rtf::ReadRtf(data, &doc).Ok);
        }
        const QByteArray dump = Dump(doc);
        const QString path = testsupport::DataPath(
            QStringLiteral("platform/richedit/rtf/data/%1%2.dump").arg(fixture, insert ? QStringLiteral("-inserted") : QString()));
        // In this mode the row ends without comparing anything, so a pass says only that the file
        // could be opened for writing.
        if (qEnvironmentVariableIsSet("MT_WRITE_RTF_DUMPS")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(dump);
            return;
        }
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        const QList<QByteArray> want = f.readAll().split('\n');
        const QList<QByteArray> got = dump.split('\n');
        // Compares up to the shorter length first, so a failure shows the first differing line;
        // lines missing or left over at the end are caught by the size check after the loop.
        for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
            QCOMPARE(QString::fromUtf8(got[i]), QString::fromUtf8(want[i]));
        QCOMPARE(got.size(), want.size());
    }

    // The text-only reading gives exactly the characters of the document the full reading
    // builds (a search that trusts it must never miss what the document holds).
    void TextOnlyReadingMatchesTheDocument_data()
    {
        QTest::addColumn<QByteArray>("data");
        for (const char* name : {"oldcontrol", "wordprocessor", "mixed"})
            QTest::newRow(name) << testsupport::ReadData(QStringLiteral("platform/richedit/rtf/data/%1.rtf").arg(name));
        const struct { const char* Name; const char* Rtf; } cases[] = {
            {"trailing par", "{\\rtf1\\ansi one\\par two\\par}"},
            {"empty paragraphs", "{\\rtf1\\ansi \\par\\par x\\par\\par}"},
            {"line break, tab, no-break space", "{\\rtf1\\ansi a\\line b\\tab c\\~d}"},
            {"unicode and code pages", "{\\rtf1\\ansi\\uc1 \\u233?t\\'e9 \\u-3913?\\u-8448?}"},
            {"hidden text", "{\\rtf1\\ansi shown {\\v hidden} shown}"},
            {"link", "{\\rtf1\\ansi {\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt the link}} after}"},
            {"object and picture",
             "{\\rtf1\\ansi a{\\object\\objemb{\\*\\objclass Paint}\\objw20\\objh20{\\*\\objdata 0102}}"
             "b{\\pict\\pngblip\\picw1\\pich1 00}c\\par}"},
            {"list", "{\\rtf1\\ansi {\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}\\fi-200\\li200 item\\par}"},
            {"line ends and controls in text", "{\\rtf1\\ansi a\\u13?b\\u8233?c\\u-1072?d}"},
            {"truncated", "{\\rtf1\\ansi cut \\b off"},
        };
        for (const auto& c : cases)
            QTest::newRow(c.Name) << QByteArray(c.Rtf);
    }
    void TextOnlyReadingMatchesTheDocument()
    {
        QFETCH(QByteArray, data);
        QTextDocument doc;
        // The result is not checked: the truncated row asks only that both readings agree, not
        // that the input is accepted.
        rtf::ReadRtf(data, &doc);
        QStringList blocks;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            blocks << b.text();
        const QString text = rtf::ReadRtfText(data);
        QCOMPARE(text, blocks.join(QChar(QChar::ParagraphSeparator)));
        // characterCount() also counts the end of the last block, hence the -1: blocks "ab" and
        // "c" count 5, and their joined text has 4.
        QCOMPARE(int(text.size()), doc.characterCount() - 1);
    }
};

QTEST_MAIN(TestRtfDump)
#include "test_rtfdump.moc"
