/*
 * Checks the RTF reader and writer against each other and against fixed texts, with a
 * QTextDocument as the form in between. Tests read a fixture or a short body wrapped by Rtf, or
 * build a document with a cursor, then look at paragraphs, character formats and the custom
 * properties that carry what Qt's own formats have no place for. Many end in CheckStable, which
 * writes the document, reads it back and writes it again, expecting identical bytes. The last
 * tests feed damaged and cut input, where a refused read must still leave a document that can be
 * written.
 */
#include "platform/richedit/rtf/Rtf.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>
#include <functional>

namespace {

// Gives one entry per paragraph, so an empty document yields one empty string and a trailing empty
// paragraph shows as a final "".
QStringList Lines(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) out << b.text();
    return out;
}

// The character format at a position (of the character after it).
QTextCharFormat CharAt(QTextDocument& doc, int pos)
{
    QTextCursor c(&doc);
    // A cursor reports the format of the character before it, hence the step of one: position 0 is
    // read with the cursor at 1. The position must belong to an existing character; the fixture
    // tests compare Lines first, so that Find has something to find.
    c.setPosition(pos + 1);
    return c.charFormat();
}

// The text as stored: no-break spaces and line separators kept.
QString RawText(const QTextDocument& doc) { return Lines(doc).join(QLatin1Char('\n')); }

// toPlainText swaps special characters one for one, so the index is also a document position. The
// first match counts, which is why callers pass enough context to tell equal characters apart.
int Find(const QTextDocument& doc, const QString& text) { return doc.toPlainText().indexOf(text); }

// Font 0 has charset 0, so bytes in a body decode as code page 1252 unless the body says
// otherwise. A body may close the document itself; the brace added here then trails after the end
// and is ignored.
QByteArray Rtf(const QByteArray& body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}" + body + "}";
}

// Width and height differ on purpose, so a reader that swaps the two is noticed.
QByteArray PngBytes()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// write(read(write(D))) == write(D), and the second read gives the same text.
void CheckStable(const QTextDocument& doc)
{
    // The comparison starts from the writer's own output, not from the RTF a test has read,
    // because foreign RTF may say the same thing in other words. A failing check returns from this
    // function alone, so the tests call it as their last step.
    const QByteArray once = rtf::WriteRtf(&doc);
    QTextDocument again;
    const rtf::ReadResult r = rtf::ReadRtf(once, &again);
    QVERIFY2(r.Ok, qPrintable(r.Error));
    QCOMPARE(again.toPlainText(), doc.toPlainText());
    QCOMPARE(again.blockCount(), doc.blockCount());
    // The bytes carry the formatting too, so an attribute lost on reading shows here even when the
    // texts agree.
    QCOMPARE(rtf::WriteRtf(&again), once);
}

using Apply = std::function<void(QTextCharFormat&)>;
using Check = std::function<bool(const QTextCharFormat&)>;

} // namespace

// The test table stores its values through Qt's meta-type system, which has to know both function
// types. The macro specialises a Qt template and so must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Apply)
Q_DECLARE_METATYPE(Check)

class TestRtf : public QObject {
    Q_OBJECT
private slots:
    void OldControlFixture()
    {
        QTextDocument doc;
        const rtf::ReadResult r = rtf::ReadRtf(testsupport::ReadData("platform/richedit/rtf/data/oldcontrol.rtf"), &doc);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        QCOMPARE(Lines(doc), (QStringList{"Plain bold italic under gone x2 H2O", QString::fromUtf8("red protected café € euro marked"),
                                          "centred big", "first bullet", "second bullet", ""}));
        QVERIFY(CharAt(doc, Find(doc, "bold")).fontWeight() == QFont::Bold);
        QVERIFY(!(CharAt(doc, Find(doc, "Plain")).fontWeight() == QFont::Bold));
        QVERIFY(CharAt(doc, Find(doc, "italic")).fontItalic());
        QVERIFY(CharAt(doc, Find(doc, "under")).fontUnderline());
        QVERIFY(CharAt(doc, Find(doc, "gone")).fontStrikeOut());
        // The text holds two raised or lowered digits, "x2 H2O": "2 H" finds the first and "2O"
        // the second.
        QCOMPARE(CharAt(doc, Find(doc, "2 H")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(CharAt(doc, Find(doc, "2O")).verticalAlignment(), QTextCharFormat::AlignSubScript);
        const QTextCharFormat red = CharAt(doc, Find(doc, "red"));
        QCOMPARE(red.foreground().color(), QColor(255, 0, 0));
        QVERIFY(red.boolProperty(rtf::PropProtected));
        // Text after the red run must have no foreground at all; an explicit black would be a
        // different document and fail here.
        QVERIFY(!CharAt(doc, Find(doc, "caf")).hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(CharAt(doc, Find(doc, "marked")).background().color(), QColor(0, 0, 255));
        QCOMPARE(CharAt(doc, Find(doc, "Plain")).fontPointSize(), 8.0);
        QCOMPARE(CharAt(doc, Find(doc, "centred")).fontPointSize(), 14.0);
        QCOMPARE(CharAt(doc, Find(doc, "centred")).fontFamilies().toStringList(), QStringList{"Arial"});
        QCOMPARE(doc.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const QTextBlock bullet = doc.findBlockByNumber(3);
        QVERIFY(bullet.textList());
        QCOMPARE(bullet.textList()->format().style(), QTextListFormat::ListDisc);
        // Comparing the pointers proves that both items belong to one list object, not to two
        // lists that look alike.
        QCOMPARE(bullet.textList(), bullet.next().textList());
        // Margins are kept in pixels, so the value is turned back into twips to compare it with
        // the unit RTF uses.
        QCOMPARE(bullet.blockFormat().leftMargin() * rtf::TwipsPerPixel, 720.0);
        // The empty paragraph after the second bullet must have left the list.
        QVERIFY(!bullet.next().next().textList());
        CheckStable(doc);
    }

    void WordProcessorFixture()
    {
        QTextDocument doc;
        const rtf::ReadResult r = rtf::ReadRtf(testsupport::ReadData("platform/richedit/rtf/data/wordprocessor.rtf"), &doc);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        // Header, footnote, style sheet, info and list texts leave nothing behind.
        QCOMPARE(Lines(doc), (QStringList{"Heading Title", "See the site now.", "apple", "banana", "one", "two", "Page 7 end"}));
        const QTextCharFormat link = CharAt(doc, Find(doc, "the site"));
        QVERIFY(link.isAnchor());
        QCOMPARE(link.anchorHref(), QStringLiteral("http://example.com/a?b=1"));
        QCOMPARE(link.stringProperty(rtf::PropLinkTarget), QStringLiteral("http://example.com/a?b=1"));
        // The leading space makes this the character directly after the link, so a link that runs
        // one character too far is caught.
        QVERIFY(!CharAt(doc, Find(doc, " now")).isAnchor());
        QVERIFY(!CharAt(doc, Find(doc, "7")).isAnchor());
        QCOMPARE(CharAt(doc, Find(doc, "Heading")).fontFamilies().toStringList(), QStringList{"Times New Roman"});
        QCOMPARE(CharAt(doc, Find(doc, "See")).fontFamilies().toStringList(), QStringList{"Arial"});
        const QTextBlock apple = doc.findBlockByNumber(2), one = doc.findBlockByNumber(4);
        QVERIFY(apple.textList() && one.textList());
        QCOMPARE(apple.textList()->format().style(), QTextListFormat::ListDisc);
        QCOMPARE(apple.next().textList(), apple.textList());
        QCOMPARE(one.textList()->format().style(), QTextListFormat::ListDecimal);
        // The two lists follow each other with no paragraph between them, and still must not be
        // merged.
        QVERIFY(one.textList() != apple.textList());
        CheckStable(doc);
    }

    void EmptyDocumentWritesFixedBytes()
    {
        QTextDocument a, b;
        // A document that once held text must write the same bytes as an untouched one, so nothing
        // of the old content or its formats may linger after clear().
        b.setPlainText("something");
        b.clear();
        const QByteArray first = rtf::WriteRtf(&a);
        // A second write of the same document shows that writing neither changes it nor depends on
        // an earlier call.
        QCOMPARE(rtf::WriteRtf(&a), first);
        QCOMPARE(rtf::WriteRtf(&b), first);
        QVERIFY(first.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "));
        QVERIFY(first.contains("\\viewkind4\\uc1\\pard\\f0\\fs"));
        // Even an empty document has one paragraph, which is written with its \par. The reader
        // must take that as the end of the paragraph and not as the start of a second one, as the
        // block count below checks.
        QVERIFY(first.endsWith("\\par\r\n}"));
        QTextDocument c;
        QVERIFY(rtf::ReadRtf(first, &c).Ok);
        QCOMPARE(c.blockCount(), 1);
        QVERIFY(c.isEmpty());
        QCOMPARE(rtf::WriteRtf(&c), first);
    }

    // A text with n breaks has n + 1 paragraphs, so "\n\n" stands for three empty ones. The risk
    // is at the end, where the writer's closing \par must neither add a paragraph nor swallow an
    // empty one.
    void ParagraphCountSurvives_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << "a";
        QTest::newRow("trailing empty") << "a\n";
        QTest::newRow("two trailing empty") << "a\n\n";
        QTest::newRow("leading empty") << "\na";
        QTest::newRow("only breaks") << "\n\n";
        QTest::newRow("empty") << "";
    }
    void ParagraphCountSurvives()
    {
        QFETCH(QString, text);
        QTextDocument doc;
        doc.setPlainText(text);
        QTextDocument back;
        QVERIFY(rtf::ReadRtf(rtf::WriteRtf(&doc), &back).Ok);
        QCOMPARE(back.toPlainText(), doc.toPlainText());
        CheckStable(doc);
    }

    // The last \par closes a paragraph without opening another: "a\par" is one paragraph, while
    // "a\par\par" is "a" and an empty one. Text after the last \par still gets a paragraph of its
    // own.
    void TrailingParEndsTheLastParagraph_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("par before end") << QByteArray("\\pard a\\par }") << QStringList{"a"};
        QTest::newRow("no final par") << QByteArray("\\pard a\\par b") << QStringList{"a", "b"};
        QTest::newRow("two pars") << QByteArray("\\pard a\\par\\par }") << QStringList{"a", ""};
        QTest::newRow("nothing") << QByteArray("") << QStringList{""};
        // \page splits the paragraph and \cell becomes a tab; \row ends the paragraph and, being
        // last, opens no new one, just like a final \par.
        QTest::newRow("page and row break") << QByteArray("a\\page b\\cell c\\row ") << QStringList{"a", "b\tc"};
    }
    void TrailingParEndsTheLastParagraph()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, lines);
        QTextDocument doc;
        QVERIFY(rtf::ReadRtf(Rtf(body), &doc).Ok);
        QCOMPARE(Lines(doc), lines);
    }

    // A check runs on the marked text and on its plain neighbours, where it must fail. A new row
    // therefore needs a value that default text does not have.
    void AttributeRoundTrip_data()
    {
        QTest::addColumn<Apply>("apply");
        QTest::addColumn<Check>("check");
        QTest::newRow("bold") << Apply([](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); })
                              << Check([](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; });
        QTest::newRow("italic") << Apply([](QTextCharFormat& f) { f.setFontItalic(true); })
                                << Check([](const QTextCharFormat& f) { return f.fontItalic(); });
        QTest::newRow("underline") << Apply([](QTextCharFormat& f) { f.setFontUnderline(true); })
                                   << Check([](const QTextCharFormat& f) { return f.fontUnderline(); });
        QTest::newRow("strikeout") << Apply([](QTextCharFormat& f) { f.setFontStrikeOut(true); })
                                   << Check([](const QTextCharFormat& f) { return f.fontStrikeOut(); });
        QTest::newRow("font name") << Apply([](QTextCharFormat& f) { f.setFontFamilies({"Courier New"}); })
                                   << Check([](const QTextCharFormat& f) { return f.fontFamilies().toStringList() == QStringList{"Courier New"}; });
        // The charset is kept in a property of its own beside the family, since a Qt character
        // format has no field for it.
        QTest::newRow("font charset") << Apply([](QTextCharFormat& f) { f.setFontFamilies({"Tahoma"}); f.setProperty(rtf::PropFontCharset, 204); })
                                      << Check([](const QTextCharFormat& f) { return f.intProperty(rtf::PropFontCharset) == 204; });
        // RTF counts font sizes in half points, so 15.5 is written as 31 and comes back exactly; a
        // quarter point could not.
        QTest::newRow("size") << Apply([](QTextCharFormat& f) { f.setFontPointSize(15.5); })
                              << Check([](const QTextCharFormat& f) { return f.fontPointSize() == 15.5; });
        QTest::newRow("colour") << Apply([](QTextCharFormat& f) { f.setForeground(QColor(1, 2, 3)); })
                                << Check([](const QTextCharFormat& f) { return f.foreground().color() == QColor(1, 2, 3); });
        QTest::newRow("background") << Apply([](QTextCharFormat& f) { f.setBackground(QColor(250, 240, 10)); })
                                    << Check([](const QTextCharFormat& f) { return f.background().color() == QColor(250, 240, 10); });
        QTest::newRow("superscript") << Apply([](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); })
                                     << Check([](const QTextCharFormat& f) { return f.verticalAlignment() == QTextCharFormat::AlignSuperScript; });
        QTest::newRow("subscript") << Apply([](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); })
                                   << Check([](const QTextCharFormat& f) { return f.verticalAlignment() == QTextCharFormat::AlignSubScript; });
        QTest::newRow("protected") << Apply([](QTextCharFormat& f) { f.setProperty(rtf::PropProtected, true); })
                                   << Check([](const QTextCharFormat& f) { return f.boolProperty(rtf::PropProtected); });
        QTest::newRow("hidden") << Apply([](QTextCharFormat& f) { f.setProperty(rtf::PropHidden, true); })
                                << Check([](const QTextCharFormat& f) { return f.boolProperty(rtf::PropHidden); });
        // The braces in the target would open and close groups if they were written unescaped. The
        // row sets just the href, yet expects the reader to fill the target property.
        QTest::newRow("link with target") << Apply([](QTextCharFormat& f) { f.setAnchor(true); f.setAnchorHref("https://x.org/?a={b}"); })
                                          << Check([](const QTextCharFormat& f) { return f.isAnchor() && f.stringProperty(rtf::PropLinkTarget) == "https://x.org/?a={b}"; });
        // An anchor without a target points to its own text, so reading it back gives the href
        // "MID".
        QTest::newRow("link of its text") << Apply([](QTextCharFormat& f) { f.setAnchor(true); })
                                          << Check([](const QTextCharFormat& f) { return f.isAnchor() && f.anchorHref() == "MID"; });
    }
    void AttributeRoundTrip()
    {
        QFETCH(Apply, apply);
        QFETCH(Check, check);
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("left ");
        QTextCharFormat f;
        apply(f);
        c.insertText("MID", f);
        // The explicit empty format is needed because the cursor would otherwise go on with the
        // format of "MID".
        c.insertText(" right", QTextCharFormat());
        QTextDocument back;
        QVERIFY(rtf::ReadRtf(rtf::WriteRtf(&doc), &back).Ok);
        QCOMPARE(back.toPlainText(), doc.toPlainText());
        // "left " takes positions 0 to 4, so 5 and 7 are the first and last letters of "MID".
        // Positions 1 and 10 lie in the plain text on either side.
        QVERIFY(check(CharAt(back, 5)));
        QVERIFY(check(CharAt(back, 7)));
        QVERIFY(!check(CharAt(back, 1)));
        QVERIFY(!check(CharAt(back, 10)));
        CheckStable(doc);
    }

    void ParagraphRoundTrip_data()
    {
        QTest::addColumn<int>("what");
        // The numbers select a case in the switch below, so a case added there runs only when this
        // bound grows with it.
        for (int i = 0; i < 12; ++i) QTest::addRow("case %d", i) << i;
    }
    void ParagraphRoundTrip()
    {
        QFETCH(int, what);
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("before");
        c.insertBlock();
        QTextBlockFormat bf;
        QTextListFormat lf;
        switch (what) {
        case 0: bf.setAlignment(Qt::AlignRight); break;
        case 1: bf.setAlignment(Qt::AlignHCenter); break;
        case 2: bf.setAlignment(Qt::AlignJustify); break;
        // A hanging indent: the first line starts 24 pixels left of the margin at 48, the
        // following lines at 48.
        case 3: bf.setLeftMargin(48); bf.setRightMargin(24); bf.setTextIndent(-24); break;
        case 4: bf.setTopMargin(10); bf.setBottomMargin(20); break;
        // The same number means percent here and pixels in the next case, which is why the type is
        // compared along with the height.
        case 5: bf.setLineHeight(150, QTextBlockFormat::ProportionalHeight); break;
        case 6: bf.setLineHeight(30, QTextBlockFormat::FixedHeight); break;
        case 7: bf.setTabPositions({QTextOption::Tab(96, QTextOption::LeftTab), QTextOption::Tab(200, QTextOption::RightTab)}); break;
        case 8: lf.setStyle(QTextListFormat::ListDisc); break;
        case 9: lf.setStyle(QTextListFormat::ListDecimal); lf.setProperty(rtf::PropListStart, 4); break;
        case 10: lf.setStyle(QTextListFormat::ListUpperRoman); break;
        case 11: lf.setStyle(QTextListFormat::ListLowerAlpha); lf.setIndent(2); break;
        }
        // The block format comes before the list, because bf belongs to no list and setting it
        // afterwards would take the paragraph out again.
        c.setBlockFormat(bf);
        // lf keeps its undefined style in cases 0 to 7, so a list is made in cases 8 to 11 alone.
        if (lf.style() != QTextListFormat::ListStyleUndefined) c.createList(lf);
        c.insertText("item one");
        // A block inserted without a format takes over the current one, so the second item has the
        // same attributes and joins the same list.
        c.insertBlock();
        c.insertText("item two");
        // The empty format ends both the attributes and the list. With "before" and "after" plain,
        // the comparison also catches settings that leak into neighbouring paragraphs.
        c.insertBlock(QTextBlockFormat());
        c.insertText("after");

        QTextDocument back;
        QVERIFY(rtf::ReadRtf(rtf::WriteRtf(&doc), &back).Ok);
        QCOMPARE(Lines(back), Lines(doc));
        for (int n = 0; n < doc.blockCount(); ++n) {
            const QTextBlock a = doc.findBlockByNumber(n), b = back.findBlockByNumber(n);
            const QTextBlockFormat fa = a.blockFormat(), fb = b.blockFormat();
            QCOMPARE(int(fb.alignment() & Qt::AlignHorizontal_Mask), int(fa.alignment() & Qt::AlignHorizontal_Mask));
            QCOMPARE(fb.leftMargin(), fa.leftMargin());
            QCOMPARE(fb.rightMargin(), fa.rightMargin());
            QCOMPARE(fb.textIndent(), fa.textIndent());
            QCOMPARE(fb.topMargin(), fa.topMargin());
            QCOMPARE(fb.bottomMargin(), fa.bottomMargin());
            QCOMPARE(fb.lineHeightType(), fa.lineHeightType());
            QCOMPARE(fb.lineHeight(), fa.lineHeight());
            QCOMPARE(fb.tabPositions().size(), fa.tabPositions().size());
            QCOMPARE(bool(b.textList()), bool(a.textList()));
            if (a.textList()) {
                QCOMPARE(b.textList()->format().style(), a.textList()->format().style());
                QCOMPARE(b.textList()->format().indent(), a.textList()->format().indent());
                QCOMPARE(b.textList()->format().intProperty(rtf::PropListStart), a.textList()->format().intProperty(rtf::PropListStart));
            }
        }
        // The two items are one list, not two.
        if (doc.findBlockByNumber(1).textList()) QCOMPARE(back.findBlockByNumber(1).textList(), back.findBlockByNumber(2).textList());
        CheckStable(doc);
    }

    // A body that starts with "{\rtf" is read as a whole document, so that a row can choose its
    // own code page and fonts; other bodies are wrapped by Rtf.
    void Characters_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("escapes") << QByteArray("a\\\\b\\{c\\}d") << "a\\b{c}d";
        QTest::newRow("symbols") << QByteArray("x\\~y\\-z\\_w") << QString::fromUtf8("x\u00A0y\u00ADz\u2011w");
        QTest::newRow("words") << QByteArray("\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\tab")
                               << QString::fromUtf8("\u2014\u2013\u2022\u2018\u2019\u201C\u201D\t");
        QTest::newRow("line") << QByteArray("a\\line b") << QString("a") + QChar(QChar::LineSeparator) + "b";
        // The bytes 80 and 9f are control characters in Latin-1 and turn into a euro sign and a Y
        // with diaeresis in 1252 alone of the two, so this row tells them apart.
        QTest::newRow("default 1252") << QByteArray("\\'80\\'e9\\'9f") << QString::fromUtf8("€éŸ");
        QTest::newRow("ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}") << QString::fromUtf8("Аб");
        // A font entry without \fcharset must follow the document's code page and not fall back to
        // 1252.
        QTest::newRow("ansicpg1251, a font without charset") << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\'c0\\'e1}")
                                                            << QString::fromUtf8("Аб");
        // The same byte c0 is read twice, as a Latin letter in font 0 and as a Cyrillic one in
        // font 1, so the font in force at each byte decides.
        QTest::newRow("fcharset204") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 A;}{\\f1\\fnil\\fcharset204 B;}}\\'c0\\f1\\'c0}")
                                     << QString::fromUtf8("ÀА");
        // Lead and trail byte may arrive in different forms: the second character is the escape 83
        // followed by a plain "A", which is byte 41. The reader has to hold the lead byte until
        // its partner comes.
        QTest::newRow("shift-jis split") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}\\f0\\'82\\'a0\\'83A}")
                                         << QString::fromUtf8("あア");
        QTest::newRow("unknown code page") << QByteArray("{\\rtf1\\ansi\\ansicpg99999 \\'e9}") << QString::fromUtf8("é");
        QTest::newRow("unicode skip one") << QByteArray("\\u8364?x") << QString::fromUtf8("€x");
        QTest::newRow("uc2 skips two units") << QByteArray("\\uc2\\u8364\\'80\\'80x") << QString::fromUtf8("€x");
        QTest::newRow("uc scoped to group") << QByteArray("{\\uc2\\u8364??}\\u8364?y") << QString::fromUtf8("€€y");
        QTest::newRow("uc0") << QByteArray("\\uc0\\u8364 x") << QString::fromUtf8("€x");
        // RTF writes code units as signed 16-bit numbers: 65536 - 4064 = 61472, which is F020.
        QTest::newRow("negative") << QByteArray("\\u-4064?") << QString(QChar(0xF020));
        // The two numbers are D83D and DE00 after adding 65536, and must be joined into one
        // character although each has its own fallback.
        QTest::newRow("surrogates") << QByteArray("\\u-10179?\\u-8704?") << QString::fromUtf8("😀");
        // These are FDD0 and FDD1, which QTextDocument uses inside its text to mark where frames
        // begin and end. Taken as text they would upset its structure, so replacement characters
        // are expected.
        QTest::newRow("frame marks") << QByteArray("a\\u-560?b\\u-559?c")
                                     << QString::fromUtf8("a\uFFFDb\uFFFDc");
        QTest::newRow("lone surrogate") << QByteArray("\\u-10179?x") << QString(QChar(QChar::ReplacementCharacter)) + "x";
        // A brace stops the skipping even when units are still owed, so the "x" inside the group
        // stays.
        QTest::newRow("skip ends at group") << QByteArray("\\uc3\\u8364{x}") << QString::fromUtf8("€x");
        // \* marks a group that may be dropped whole when its word is unknown, nested groups
        // included. Without it, as in the next row, just the word goes and the text stays.
        QTest::newRow("unknown star destination") << QByteArray("a{\\*\\unknownthing b{c}}d") << "ad";
        QTest::newRow("unknown plain word") << QByteArray("a\\foobar b") << "ab";
        QTest::newRow("pntext skipped") << QByteArray("{\\pntext 1.\\tab}a") << "a";
        // Each \cell and \nestcell gives a tab: "a" and one, "b" and one, then one for the outer
        // cell, and \row gives the break. The \nonesttables group repeats "b" for readers without
        // nested tables and must not show up twice.
        QTest::newRow("nonesttables skipped")
            << QByteArray("\\intbl a\\cell \\itap2 b\\nestcell{\\*\\nesttableprops\\nestrow}"
                          "{\\nonesttables b\\par}\\itap1\\cell\\row c") << "a\tb\t\t\nc";
        QTest::newRow("other field result") << QByteArray("{\\field{\\*\\fldinst DATE}{\\fldrslt today}}") << "today";
        QTest::newRow("text after end ignored") << QByteArray("{\\rtf1 a}trailing") << "a";
    }
    void Characters()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QTextDocument doc;
        const QByteArray data = body.startsWith("{\\rtf") ? body : Rtf(body);
        QVERIFY(rtf::ReadRtf(data, &doc).Ok);
        // RawText is needed because toPlainText would turn no-break spaces and line separators
        // into ordinary characters.
        QCOMPARE(RawText(doc), text);
        CheckStable(doc);
    }

    void WriterEscapesOutside1252()
    {
        QTextDocument doc;
        QTextCursor(&doc).insertText(QString::fromUtf8("é€Ж😀\\{}"));
        const QByteArray out = rtf::WriteRtf(&doc);
        QVERIFY(out.contains("\\'e9\\'80\\u1046?\\u-10179?\\u-8704?\\\\\\{\\}"));
    }

    void PicturesAndObjectsByteExact_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("decoded");
        const QByteArray hex = PngBytes().toHex();
        QTest::newRow("png") << "{\\pict\\pngblip\\picw3\\pich2\\picwgoal60\\pichgoal40 " + hex + "}" << "Picture" << true;
        // The modern picture and its fallback for old readers make one object together, and the
        // line break between them is part of the bytes to keep.
        QTest::newRow("shape with fallback") << "{\\*\\shppict{\\pict\\pngblip " + hex + "}}\r\n{\\nonshppict{\\pict\\wmetafile8 0100}}"
                                             << "Picture" << true;
        QTest::newRow("emf") << QByteArray("{\\pict\\emfblip\\picw100\\pich100 0102030405}") << "Picture" << false;
        QTest::newRow("object") << "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw300\\objh200{\\*\\objdata 01050000}{\\result{\\pict\\pngblip " + hex + "}}}"
                                << "Paint.Picture" << true;
        // The four bytes after \bin4 are two braces, a backslash and a brace. They must be taken
        // as raw data; read as RTF they would close groups too early. The brace after them is the
        // one that ends the data group.
        QTest::newRow("object bin") << QByteArray("{\\object\\objemb{\\*\\objclass Foo}{\\*\\objdata \\bin4 {}\\}}{\\result x}}")
                                    << "Foo" << false;
    }
    void PicturesAndObjectsByteExact()
    {
        QFETCH(QByteArray, group);
        QFETCH(QString, cls);
        QFETCH(bool, decoded);
        QTextDocument doc;
        QVERIFY(rtf::ReadRtf(Rtf("before " + group + " after\\par "), &doc).Ok);
        QCOMPARE(doc.toPlainText(), QString("before ") + QChar(QChar::ObjectReplacementCharacter) + " after");
        // "before " has seven characters, so the single placeholder for the whole group sits at
        // position 7.
        const QTextCharFormat f = CharAt(doc, 7);
        QCOMPARE(f.objectType(), rtf::ObjectTextFormat);
        // The group is stored as the bytes it was read from, which lets the writer return it
        // unchanged even when no image could be decoded from it.
        QCOMPARE(f.property(rtf::PropObjectRtf).toByteArray(), group);
        QCOMPARE(f.stringProperty(rtf::PropObjectClass), cls);
        QCOMPARE(!qvariant_cast<QImage>(f.property(rtf::PropObjectImage)).isNull(), decoded);
        QVERIFY(rtf::WriteRtf(&doc).contains(group));
        CheckStable(doc);
    }

    void PictureSizes()
    {
        QTextDocument doc;
        const QByteArray hex = PngBytes().toHex();
        // The size comes from the goal values, not from the pixels: 600 twips at 50 percent are
        // 300, which is 15 points at 20 twips each, and the unscaled height of 400 twips gives 20.
        // The decoded image keeps its 3 by 2 pixels.
        QVERIFY(rtf::ReadRtf(Rtf("{\\pict\\pngblip\\picw3\\pich2\\picwgoal600\\pichgoal400\\picscalex50 " + hex + "}"), &doc).Ok);
        const QTextCharFormat f = CharAt(doc, 0);
        QCOMPARE(f.doubleProperty(rtf::PropObjectWidth), 15.0);
        QCOMPARE(f.doubleProperty(rtf::PropObjectHeight), 20.0);
        QCOMPARE(qvariant_cast<QImage>(f.property(rtf::PropObjectImage)).size(), QSize(3, 2));
    }

    void DibAndWrappedBitmapDecode()
    {
        // A 2x1 24-bit DIB.
        QByteArray dib;
        // Both helpers write the low byte first, the order that bitmap and metafile headers use.
        auto u32 = [&dib](quint32 v) { for (int i = 0; i < 4; ++i) dib.append(char(v >> (8 * i))); };
        auto u16 = [&dib](quint16 v) { dib.append(char(v)); dib.append(char(v >> 8)); };
        u32(40); u32(2); u32(1); u16(1); u16(24); u32(0); u32(8); u32(0); u32(0); u32(0); u32(0);
        // One row of blue, green, red triples: a red and a green pixel make six bytes, and two
        // more pad the row to a multiple of four. The length is passed because the data contains
        // zero bytes.
        dib.append("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
        QTextDocument doc;
        QVERIFY(rtf::ReadRtf(Rtf("{\\pict\\dibitmap0\\picw2\\pich1 " + dib.toHex() + "}"), &doc).Ok);
        QImage image = qvariant_cast<QImage>(CharAt(doc, 0).property(rtf::PropObjectImage));
        QCOMPARE(image.size(), QSize(2, 1));
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(255, 0, 0));
        // The same bitmap drawn by a metafile's StretchDIBits record.
        QByteArray wmf;
        auto w16 = [&wmf](quint16 v) { wmf.append(char(v)); wmf.append(char(v >> 8)); };
        auto w32 = [&wmf](quint32 v) { for (int i = 0; i < 4; ++i) wmf.append(char(v >> (8 * i))); };
        // The metafile header is nine words long. Its file size, object count and largest record
        // are left at 0, so the reader must get by without them.
        w16(1); w16(9); w16(0x300); w32(0); w16(0); w32(0); w16(0);
        // Record sizes count 16-bit words: 3 for the size and function, 11 for the parameters, and
        // 24 for the 48 bytes of the bitmap, 38 in all.
        const quint32 words = 3 + 11 + quint32(dib.size() / 2);
        w32(words); w16(0x0F43); w32(0x00CC0020); w16(0);
        // The eight source and target coordinates are all 1, while the expected size is still the
        // 2 by 1 of the bitmap itself.
        for (int i = 0; i < 8; ++i) w16(1);
        wmf.append(dib);
        w32(3); w16(0);
        QTextDocument doc2;
        QVERIFY(rtf::ReadRtf(Rtf("{\\pict\\wmetafile8\\picw53\\pich26 " + wmf.toHex() + "}"), &doc2).Ok);
        QCOMPARE(qvariant_cast<QImage>(CharAt(doc2, 0).property(rtf::PropObjectImage)).size(), QSize(2, 1));
    }

    void NewImageWrittenAsPicture()
    {
        QTextDocument doc;
        QTextCharFormat f;
        f.setObjectType(rtf::ObjectTextFormat);
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // Just the image is set, with no stored RTF group, so the writer has to build a picture
        // group from the pixels.
        f.setProperty(rtf::PropObjectImage, image);
        QTextCursor(&doc).insertText(QString(QChar(QChar::ObjectReplacementCharacter)), f);
        const QByteArray out = rtf::WriteRtf(&doc);
        // The goal size follows from 15 twips a pixel: 4 pixels give 60.
        QVERIFY(out.contains("{\\pict\\pngblip\\picw4\\pich4\\picwgoal60\\pichgoal60"));
        QTextDocument back;
        QVERIFY(rtf::ReadRtf(out, &back).Ok);
        QCOMPARE(qvariant_cast<QImage>(CharAt(back, 0).property(rtf::PropObjectImage)).size(), QSize(4, 4));
        CheckStable(doc);
    }

    void InsertReplacesSelection_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result");
        // The final \par is dropped, so "ef" stays in the paragraph of the inserted text. With two
        // of them, as in the next row, one real break remains.
        QTest::newRow("one paragraph") << QByteArray("\\b new\\b0\\par ") << "abnewef";
        QTest::newRow("ends with a break") << QByteArray("new\\par\\par ") << "abnew\nef";
        QTest::newRow("two paragraphs") << QByteArray("n1\\par n2") << "abn1\nn2ef";
    }
    void InsertReplacesSelection()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, result);
        QTextDocument doc;
        doc.setPlainText("abcdef");
        QTextCursor c(&doc);
        c.setPosition(2);
        // This selects "cd", which the insertion has to replace.
        c.setPosition(4, QTextCursor::KeepAnchor);
        QVERIFY(rtf::InsertRtf(Rtf(body), c).Ok);
        QCOMPARE(doc.toPlainText(), result);
        // The caller's cursor must end up behind the inserted text, so that typing goes on there;
        // for "abnewef" that is position 5.
        QCOMPARE(c.position(), result.indexOf("ef"));
    }

    void RangeWritesOnlyTheRange()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("abc");
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText("DEF", bold);
        c.insertBlock();
        c.insertText("ghi");
        QTextDocument part;
        // The end is exclusive and the break counts as one position: "abcDEF" fills 0 to 5, the
        // break is 6 and "ghi" starts at 7, so 4 to 9 is "EF", the break and "gh".
        QVERIFY(rtf::ReadRtf(rtf::WriteRtf(&doc, 4, 9), &part).Ok);
        QCOMPARE(part.toPlainText(), QString("EF\ngh"));
        QVERIFY(CharAt(part, 0).fontWeight() == QFont::Bold);
        // A range ending just after a paragraph break carries the break.
        QVERIFY(rtf::ReadRtf(rtf::WriteRtf(&doc, 3, 7), &part).Ok);
        QCOMPARE(part.toPlainText(), QString("DEF\n"));
        // Out-of-range and reversed positions are clamped.
        QVERIFY(rtf::ReadRtf(rtf::WriteRtf(&doc, -5, 1000), &part).Ok);
        QCOMPARE(part.toPlainText(), doc.toPlainText());
        // A reversed range comes out empty; its ends are not swapped. As part is used again for
        // each read, this also shows that reading replaces the earlier content.
        QVERIFY(rtf::ReadRtf(rtf::WriteRtf(&doc, 5, 2), &part).Ok);
        QCOMPARE(part.toPlainText(), QString());
    }

    void NotRtfIsRejected()
    {
        QTextDocument doc;
        doc.setPlainText("old");
        // RTF further on in the text does not count; the data has to start with it.
        const rtf::ReadResult r = rtf::ReadRtf("just text {\\rtf1 }", &doc);
        QVERIFY(!r.Ok);
        QVERIFY(!r.Error.isEmpty());
        // The old text must be gone after a refusal too, so a caller cannot mistake it for the
        // file's content.
        QVERIFY(doc.isEmpty());
        QVERIFY(!rtf::LooksLikeRtf("{\\rt"));
        // Line breaks before the opening brace are accepted.
        QVERIFY(rtf::LooksLikeRtf("\r\n{\\rtf1}"));
    }

    void HostileInput_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("ok");
        // The reader must refuse such nesting with an error. The next row shows that groups inside
        // a skipped destination count towards the depth as well.
        QTest::newRow("deep nesting") << "{\\rtf1 a" + QByteArray(200000, '{') + "b" << false;
        QTest::newRow("deep in skipped group") << "{\\rtf1 a{\\*\\x" + QByteArray(200000, '{') << false;
        // The document group and 998 more make 999 levels, and the 999 closing braces balance
        // them, so this must still be read.
        QTest::newRow("999 deep is fine") << "{\\rtf1 a" + QByteArray(998, '{') + "b" + QByteArray(999, '}') << true;
        QTest::newRow("huge numbers") << QByteArray("{\\rtf1 \\fs99999999999999999999\\li-99999999999999\\cf123456789\\f77777777\\uc99999999\\u99999999 x\\ansicpg-5 y}") << true;
        // A count larger than the remaining data must end in an error and not in a read past the
        // end.
        QTest::newRow("bin beyond end") << QByteArray("{\\rtf1 {\\pict\\bin999999999 abc}") << false;
        QTest::newRow("negative bin") << QByteArray("{\\rtf1 {\\pict\\bin-5 ab}}") << true;
        QTest::newRow("broken hex") << QByteArray("{\\rtf1 a\\'zz\\'4") << false;
        QTest::newRow("lone backslash") << QByteArray("{\\rtf1 a\\") << false;
        // The header claims 2147483647 pixels each way, so a size computed from it would overflow.
        // A picture that cannot be decoded does not make the document fail.
        QTest::newRow("bad dib") << QByteArray("{\\rtf1 {\\pict\\dibitmap0 28000000ffffff7fffffff7f01002000}}") << true;
        QTest::newRow("bad png") << QByteArray("{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a0000}}") << true;
        QTest::newRow("many tabs") << "{\\rtf1 " + QByteArray("\\tx100").repeated(100000) + " x}" << true;
        // The table has the entries 0 and 1, so 9 lies beyond its end and -3 before its start.
        QTest::newRow("colour index out of range") << QByteArray("{\\rtf1 {\\colortbl;\\red1;}\\cf9\\highlight-3 x}") << true;
        // Found by fuzzing: each once crashed the reader or made write(read(write(D))) differ.
        QTest::newRow("destination in the document group") << QByteArray("{\\rtf1 a\\objclass A}{b}") << true;
        QTest::newRow("font table inside an object") << QByteArray("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\f1 x{\\object{\\fonttbl{\\f1 C;}}}\\f1 y}") << true;
        QTest::newRow("code page inside an object") << QByteArray("{\\rtf1 x{\\object\\ansicpg1251}\\'c0}") << true;
        QTest::newRow("text before the object word") << QByteArray("{\\rtf1 a{\x01\\object{\\*\\objclass A}}b}") << true;
        QTest::newRow("soft hyphen in a font name") << QByteArray("{\\rtf1{\\fonttbl{\\f0 A\\'ad\\-B\\tab;}}x}") << true;
        QTest::newRow("text in a double-byte font") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 J;}{\\f1\\fcharset254 D;}}\\f0\\'e0f\\'1a\\f1\\'1a\\'e9}") << true;
        // The \* comes after the group has already begun as an object, so the brace that ends the
        // skipping must finish the object as well.
        QTest::newRow("skipped group closes an object") << QByteArray("{\\rtf1 {\\object\\*\\fldinst x}y}") << true;
        QTest::newRow("links whose targets meet") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"\"}{\\fldrslt ab}}{\\field{\\*\\fldinst HYPERLINK \"ab \"}{\\fldrslt c}}}") << true;
        QTest::newRow("adjacent lists of one kind") << QByteArray("{\\rtf1 {\\*\\pn\\pnlvlbody\\pndec}a\\par\\pard\\ls1 b\\par\\pard{\\*\\pn\\pnlvlbody\\pndec}c\\par}") << true;
        QTest::newRow("space before the picture word") << QByteArray("{\\rtf1 a { \\pict\\pngblip 00}b}") << true;
        QTest::newRow("link before any font word in an OEM font") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset255 O;}}{\\field{\\*\\fldinst HYPERLINK \"\\'93\"}{\\fldrslt \\'93}}}") << true;
        QTest::newRow("nonshppict alone") << QByteArray("{\\rtf1 {\\nonshppict{\\pict\\pngblip 00}}}") << true;
    }
    void HostileInput()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, ok);
        QTextDocument doc;
        const rtf::ReadResult r = rtf::ReadRtf(data, &doc);
        QCOMPARE(r.Ok, ok);
        QVERIFY(r.Ok || !r.Error.isEmpty());
        // This runs for refused rows too: whatever was read before the error has to be a document
        // that can be written and read back.
        CheckStable(doc);
    }

    void TruncatedAtEveryByte_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("old control") << "platform/richedit/rtf/data/oldcontrol.rtf";
        QTest::newRow("word processor") << "platform/richedit/rtf/data/wordprocessor.rtf";
    }
    void TruncatedAtEveryByte()
    {
        QFETCH(QString, fixture);
        const QByteArray data = testsupport::ReadData(fixture);
        // Without this check a missing fixture would give a loop of no rounds, and the test would
        // pass without testing anything.
        QVERIFY(!data.isEmpty());
        // The document is complete at its last closing brace, and line breaks after it do not
        // matter. Every shorter piece, from the empty one on, lacks that brace and so has to be
        // refused.
        const qsizetype complete = data.lastIndexOf('}') + 1;
        for (qsizetype n = 0; n < complete; ++n) {
            QTextDocument doc;
            const rtf::ReadResult r = rtf::ReadRtf(data.left(n), &doc);
            QVERIFY2(!r.Ok, qPrintable(QString::number(n)));
            // The part read before the cut must still write to valid RTF that comes back as the
            // same bytes, wherever the cut falls, even inside a control word, an escape or a
            // table.
            const QByteArray once = rtf::WriteRtf(&doc);
            QTextDocument again;
            QVERIFY(rtf::ReadRtf(once, &again).Ok);
            QCOMPARE(rtf::WriteRtf(&again), once);
        }
    }
};

QTEST_MAIN(TestRtf)
#include "test_rtf.moc"
