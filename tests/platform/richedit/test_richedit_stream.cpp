// Streaming the editor in and out, links and the URL overlay, embedded objects and printing.
#include "platform/richedit/PlainTextCodec.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/UrlDetect.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/values/TFontValue.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QSignalSpy>
#include <QAbstractTextDocumentLayout>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>
#include <functional>

namespace {
// Two paragraphs, "first bold line" and "second line", with "bold" at positions 6 to 9 and the
// word "second" protected. One space after a control word only ends that word, so the text " line"
// after \b0 needs two. Tests below rely on these positions.
const QByteArray Body = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
                        "{\\colortbl ;\\red255\\green0\\blue0;}\n"
                        "\\viewkind4\\uc1\\pard\\f0\\fs20 first \\b bold\\b0  line\\par\n"
                        "\\cf1\\protect second\\protect0\\cf0  line\\par\n}";
const QByteArray ObjectGroup = "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw600\\objh400{\\*\\objdata 0102}}";

// A refused save comes back as the word "failed" instead of a partly filled buffer, so a
// comparison with expected bytes shows it.
QByteArray Save(TRxRichEdit& e)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    if (!e.SaveToStream(b))
        return "failed";
    return out;
}
// QBuffer keeps a pointer to the array and wants it non-const, hence the local copy; declared
// first, it outlives the buffer.
bool Load(TRxRichEdit& e, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    return e.LoadFromStream(b);
}

// A device that refuses every write.
class TFullDevice : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Returning -1 makes QIODevice::write report an error, while the device still opens normally,
    // so a save fails at the write itself.
    qint64 writeData(const char*, qint64) override { return -1; }
};

// Clicks just inside the character that follows pos: cursorRect gives the caret's place in
// viewport coordinates, and 3 pixels to the right is past the boundary with the character before.
// The viewport is where a QTextEdit gets its mouse input.
void Click(TRxRichEdit& e, int pos)
{
    QTextCursor c(e.document());
    c.setPosition(pos);
    const QRect r = e.cursorRect(c);
    const QPoint p(r.x() + 3, r.center().y());
    QTest::mouseClick(e.viewport(), Qt::LeftButton, Qt::NoModifier, p);
}
} // namespace

// Qt Test runs the private slots one by one; a slot named X_data fills the table whose rows the
// slot X is run with. The tests build their own editors, so order does not matter. The clipboard
// belongs to the whole process, so a test that uses it first fills or clears it.
class TestRichEditStream : public QObject {
    Q_OBJECT
private slots:
    void WholeLoadIsNoChange()
    {
        TRxRichEdit e;
        QTest::keyClicks(&e, "typed");
        QVERIFY(e.CanUndo());
        bool asked = false;
        // Grants the change and records that it was asked for. The typed text is not protected, so
        // the first load must not call this.
        e.OnProtectChange = [&](int, int, bool& allow) { asked = true; allow = true; };
        QSignalSpy changed(&e, &TRxRichEdit::Changed);
        QVERIFY(Load(e, Body));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!e.CanUndo());
        QCOMPARE(e.UndoKind(), int(ukNone));
        QVERIFY(!e.ChangedSinceLoad());
        QCOMPARE(e.LineCount(), 2);
        QCOMPARE(e.LineText(1), QString("second line"));
        // The loaded body holds protected text: a second load asks, since it replaces it.
        QVERIFY(!asked);
        QVERIFY(Load(e, Body));
        QVERIFY(asked);
        QCoreApplication::processEvents(); // overlay passes raise nothing either
        QCOMPARE(changed.count(), 0);
        e.SetSelStart(0);
        QTest::keyClick(&e, Qt::Key_X);
        QCOMPARE(changed.count(), 1);
        QVERIFY(e.ChangedSinceLoad());
    }

    // A large body shown in the editor is laid out only as far as it is shown; the rest follows
    // as the layout gets to it. The caret starts at the beginning and moves with what is typed.
    void LargeLoadLaysOutWhatIsShown()
    {
        QTextDocument source;
        QTextCursor c(&source);
        for (int i = 0; i < 4000; ++i) {
            c.insertText(QStringLiteral("paragraph %1 with some words to wrap and shape").arg(i));
            c.insertBlock();
        }
        TRxRichEdit e;
        e.resize(400, 300);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QVERIFY(Load(e, rtf::WriteRtf(&source)));
        QCOMPARE(e.SelStart(), 0);
        QCOMPARE(e.SelLength(), 0);
        // repaint paints at once instead of queueing an update, so the count below is taken after
        // a real paint and before the event loop can lay out more.
        e.viewport()->repaint();
        // Laid out so far: the paragraphs of a few screens, not the 4,000.
        int laidOut = 0;
        // A block's QTextLayout has no lines until the block is laid out, and asking for lineCount
        // does not start a layout.
        for (QTextBlock b = e.document()->begin(); b.isValid(); b = b.next())
            laidOut += b.layout()->lineCount() > 0;
        QVERIFY(laidOut > 0);
        QVERIFY(laidOut < 1000);
        QTest::keyClicks(&e, "ab");
        QCOMPARE(e.SelStart(), 2);
        QVERIFY(e.toPlainText().startsWith("abparagraph 0 "));
        // Asked for, a far position is laid out and shown.
        e.SetSelStart(e.TextLength());
        QVERIFY(e.viewport()->rect().contains(e.cursorRect().center()));
    }

    void SaveIsStable()
    {
        TRxRichEdit a, b;
        // An empty note must give the same bytes twice and from two editors, so nothing that
        // varies by call or by instance, such as a time or a counter, may go into the stream.
        const QByteArray empty = Save(a);
        QCOMPARE(Save(a), empty);
        QCOMPARE(Save(b), empty);
        QVERIFY(Load(a, Body));
        const QByteArray once = Save(a);
        // The comparison runs from the first save and not from Body: the writer may word its RTF
        // differently, but reading its own output and writing it again must change nothing.
        QVERIFY(Load(b, once));
        QCOMPARE(Save(b), once);
        QCOMPARE(b.toPlainText(), a.toPlainText());
    }

    // Text put in right after a picture takes the caret's attributes, not the picture's: saved and
    // read back it is still text, beside one picture (each letter was written as a picture).
    void TextAfterAPictureStaysText()
    {
        // A picture of one pixel, shown at 300 twips, which is 15 points. Loaded, it is a single
        // character, so position 1 is right after it.
        const QByteArray picture = "{\\rtf1\\ansi{\\pict\\pngblip\\picw1\\pich1\\picwgoal300\\pichgoal300 "
            "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
            "0000000d49444154789c63f8cfc0f01f00050001ff89993d1d0000000049454e44ae426082}}";
        const QString object(QChar::ObjectReplacementCharacter);
        // Three routes by which text reaches the caret, each run on a fresh editor. A QVERIFY
        // inside Put leaves only that lambda; the text check after the call is what then ends the
        // test.
        struct TCase { const char* Name; std::function<void(TRxRichEdit&)> Put; };
        const TCase cases[] = {
            {"selection text", [](TRxRichEdit& e) { QVERIFY(e.SetSelText("stamp")); }},
            {"plain text file", [](TRxRichEdit& e) {
                 // Both settings stay with the editor until changed, so they are put back below;
                 // with smSelection still on, the later Save would write the selection instead of
                 // the whole note.
                 e.StreamMode = smSelection;
                 e.StreamFormat = sfPlainText;
                 QVERIFY(Load(e, "stamp"));
                 e.StreamMode = 0;
                 e.StreamFormat = sfRichText;
             }},
            {"bold, then typing", [](TRxRichEdit& e) {
                 e.SelAttributes().SetStyle(fsBold);
                 QTest::keyClicks(&e, "stamp");
             }},
        };
        for (const TCase& c : cases) {
            TRxRichEdit e;
            QVERIFY(Load(e, picture));
            QCOMPARE(e.toPlainText(), object);
            e.SetSelStart(1);
            c.Put(e);
            QCOMPARE(e.toPlainText(), object + "stamp");
            TRxRichEdit back;
            QVERIFY(Load(back, Save(e)));
            // Letters that carry the picture's format still read as letters in the first editor,
            // so only this second one, filled from the saved bytes, can show the difference.
            QVERIFY2(back.toPlainText() == object + "stamp", c.Name);
        }
    }

    void SelectionStreaming()
    {
        TRxRichEdit src;
        QVERIFY(Load(src, Body));
        src.StreamMode = smSelection;
        src.SetSelStart(6);
        src.SetSelLength(4); // "bold"
        const QByteArray part = Save(src);
        QVERIFY(rtf::LooksLikeRtf(part));

        TRxRichEdit dst;
        dst.setPlainText("one [] two");
        dst.StreamMode = smSelection;
        // Position 5 is between the brackets; the four letters go in there and the caret ends at 5
        // + 4 = 9.
        dst.SetSelStart(5);
        QSignalSpy changed(&dst, &TRxRichEdit::Changed);
        QVERIFY(Load(dst, part));
        QCOMPARE(dst.toPlainText(), QString("one [bold] two"));
        QCOMPARE(dst.SelStart(), 9); // the caret after the inserted text
        QVERIFY(changed.count() > 0);
        QVERIFY(dst.CanUndo()); // a selection load is an edit
        dst.SetSelStart(6);
        dst.SetSelLength(1);
        QCOMPARE(dst.SelAttributes().Style() & fsBold, int(fsBold));

        // Replacing a selection, in plain text.
        dst.StreamFormat = sfPlainText;
        dst.SetSelStart(0);
        dst.SetSelLength(3);
        QVERIFY(Load(dst, "ONE"));
        QCOMPARE(dst.toPlainText(), QString("ONE [bold] two"));
        dst.SetSelStart(5);
        dst.SetSelLength(4);
        QCOMPARE(Save(dst), QByteArray("bold"));
    }

    // A row holds the bytes read, the text they must become and the bytes written back. Writing
    // has one form whatever was read: UTF-8 with no byte-order mark added, and LF at line ends. CR
    // LF, a lone CR and LF each read as one line end.
    void PlainText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("utf-8, CR LF") << QByteArray("gr\xC3\xBC\xC3\x9F\r\nzwei") << QString::fromUtf8("grüß\nzwei")
                                      << QByteArray("gr\xC3\xBC\xC3\x9F\nzwei");
        // 0xE9 followed by a space is not valid UTF-8, so the bytes are read as Windows-1252,
        // where 0xE9 is é and 0x80 is the euro sign.
        QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80\rb") << QString::fromUtf8("café €\nb")
                                      << QByteArray("caf\xC3\xA9 \xE2\x82\xAC\nb");
        QTest::newRow("LF, trailing line end") << QByteArray("a\nb\n") << QString("a\nb\n") << QByteArray("a\nb\n");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFx") << QString("x") << QByteArray("x");
        QTest::newRow("a second byte-order mark is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx")
                                                         << QChar(0xFEFF) + QString("x")
                                                         << QByteArray("\xEF\xBB\xBFx");
        // The length is passed because the constructor would otherwise stop at the first zero
        // byte. The literal is split after \x03 since a hex escape swallows the hex digits that
        // follow, and "a" is one.
        QTest::newRow("utf-16 LE after its mark") << QByteArray("\xFF\xFE\x93\x03" "a\0\r\0\n\0" "b\0", 12)
                                                 << QString::fromUtf8("\u0393a\nb") << QByteArray("\xCE\x93" "a\nb");
        QTest::newRow("utf-16 BE after its mark") << QByteArray("\xFE\xFF\x04\x1A\0\r\0\n\0b", 10)
                                                 << QString::fromUtf8("\u041A\nb") << QByteArray("\xD0\x9A\nb");
        // Damaged UTF-16: a lone half of a surrogate pair would be saved as it is and read back as
        // U+FFFD, so the note changed with every save; a surrogate pair stays one character.
        QTest::newRow("utf-16, lone surrogates") << QByteArray("\xFF\xFE" "a\0\xDF\xDF" "b\0\x3D\xD8", 10)
                                                << QString::fromUtf8("a\uFFFDb\uFFFD")
                                                << QByteArray("a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
        QTest::newRow("utf-16, a second mark is text") << QByteArray("\xFF\xFE\xFF\xFE" "x\0", 6)
                                                      << QChar(0xFEFF) + QString("x") << QByteArray("\xEF\xBB\xBFx");
        // D83D and DE00 combine as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, four bytes in UTF-8.
        QTest::newRow("utf-16, a pair") << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6)
                                       << QString::fromUtf8("\U0001F600") << QByteArray("\xF0\x9F\x98\x80");
        // U+FDD0 and U+FDD1 are the document's frame marks: kept as they are, each would end a line.
        QTest::newRow("frame marks") << QByteArray("a\xEF\xB7\x90" "b\xEF\xB7\x91" "c")
                                     << QString::fromUtf8("a\uFFFDb\uFFFDc")
                                     << QByteArray("a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c");
    }
    void PlainText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        TRxRichEdit e;
        e.StreamFormat = sfPlainText;
        QVERIFY(Load(e, bytes));
        QCOMPARE(e.toPlainText(), text);
        QCOMPARE(Save(e), written);
        // Text that is no RTF loads as plain text in rich-text mode too.
        TRxRichEdit r;
        QVERIFY(Load(r, bytes));
        QCOMPARE(r.toPlainText(), text);
    }

    // Failures return false, and a failed load leaves the note as it was. The same editor then
    // saves to a good path, so a failure must not block later saves.
    void FailuresAreReported()
    {
        TRxRichEdit e;
        e.setPlainText("text");
        TFullDevice full;
        full.open(QIODevice::WriteOnly);
        QVERIFY(!e.SaveToStream(full));
        QVERIFY(!e.SaveToFile("/nonexistent-folder/x.rtf"));
        QVERIFY(!e.LastError().isEmpty());
        QVERIFY(!e.LoadFromFile("/nonexistent-folder/x.rtf"));
        QCOMPARE(e.toPlainText(), QString("text"));
        QTemporaryDir dir;
        const QString path = dir.filePath("note.rtf");
        QVERIFY(e.SaveToFile(path));
        TRxRichEdit f;
        QVERIFY(f.LoadFromFile(path));
        QCOMPARE(f.toPlainText(), QString("text"));
    }

    // The rows fix where an address starts and ends: the comma after "b=1", the full stop after
    // "x.org" and the angle brackets are left out, while the dot inside "here12.3" stays. Letter
    // case does not matter.
    void UrlDetection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("web and mail") << "see http://x.org/a?b=1, or mailto:me@x.org." << QStringList{"http://x.org/a?b=1", "mailto:me@x.org"};
        QTest::newRow("www and case") << "WWW.example.com HTTPS://A.B" << QStringList{"WWW.example.com", "HTTPS://A.B"};
        QTest::newRow("note link") << "<file:here12.3>" << QStringList{"file:here12.3"};
        QTest::newRow("inside a word") << "xhttp://no" << QStringList{};
        QTest::newRow("prefix alone") << "http: and www." << QStringList{};
    }
    void UrlDetection()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, urls);
        QStringList found;
        for (const richedit::TUrlSpan& s : richedit::FindUrls(text))
            found << text.mid(s.Start, s.Length);
        QCOMPARE(found, urls);
    }

    void UrlClick()
    {
        TRxRichEdit e;
        e.resize(500, 200);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.setPlainText("go http://example.org now\nfile:here5.2 plain");
        // A link made by the link attribute, over "plain".
        e.SetSelStart(e.LineIndex(1) + 13);
        // "file:here5.2 " takes 13 characters, so "plain" fills columns 13 to 17 of the second
        // line.
        e.SetSelLength(5);
        e.SelAttributes().SetLink(true);
        e.RefreshUrlOverlay();
        QStringList clicks;
        // The handler gets the text of the link: the address for a detected one, and for the link
        // attribute the words that carry it, here "plain".
        e.OnURLClick = [&](const QString& t) { clicks << t; };
        Click(e, 8);                   // detected URL
        Click(e, e.LineIndex(1) + 2);  // detected note link
        Click(e, e.LineIndex(1) + 15); // link attribute
        Click(e, 1);                   // no link
        // Four clicks give three entries, as the one on "go" reports nothing. The extra
        // parentheses keep the preprocessor from splitting the macro's arguments at the commas in
        // the braces.
        QCOMPARE(clicks, (QStringList{"http://example.org", "file:here5.2", "plain"}));
        e.SetAutoURLDetect(false);
        e.RefreshUrlOverlay();
        QVERIFY(e.extraSelections().isEmpty());
        Click(e, 8);
        QCOMPARE(clicks.size(), 3);
    }

    // Detected addresses are shown through extraSelections, which QTextEdit paints without
    // changing the document. Formatting the text itself would disturb the saved bytes and the undo
    // list, so the test compares both around a pass.
    void OverlayDoesNotTouchTheDocument()
    {
        TRxRichEdit e;
        QVERIFY(Load(e, "{\\rtf1\\ansi see www.example.com\\par}"));
        const QByteArray before = Save(e);
        QSignalSpy changed(&e, &TRxRichEdit::Changed);
        e.RefreshUrlOverlay();
        QCOMPARE(e.extraSelections().size(), 1);
        QCOMPARE(e.extraSelections().first().cursor.selectedText(), QString("www.example.com"));
        QCOMPARE(Save(e), before);
        QVERIFY(!e.CanUndo());
        QVERIFY(!e.ChangedSinceLoad());
        QCOMPARE(changed.count(), 0);
        // It follows edits: typing a new address shows it once the pass has run.
        e.SetSelStart(0);
        e.SetSelText("ftp://host ");
        e.RefreshUrlOverlay();
        QCOMPARE(e.extraSelections().size(), 2);
        // A change of format at the end of the address would put a control word, and so a
        // backslash, right after it; only its plain space may follow.
        QVERIFY(!Save(e).contains("ftp://host\\"));
    }

    void ClipboardFormats()
    {
        TRxRichEdit a;
        QVERIFY(Load(a, Body));
        a.SetSelStart(6);
        a.SetSelLength(4);
        a.CopyToClipboard();
        // The clipboard owns this object and may delete it when the content is replaced, so it is
        // read only before the next change.
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        QVERIFY(m->hasFormat("text/rtf") && m->hasFormat("application/rtf") && m->hasHtml());
        QCOMPARE(m->text(), QString("bold"));
        TRxRichEdit b;
        QVERIFY(b.CanPaste());
        QVERIFY(b.PasteFromClipboard());
        QCOMPARE(b.toPlainText(), QString("bold"));
        b.SelectAll();
        QCOMPARE(b.SelAttributes().Style() & fsBold, int(fsBold));

        // HTML: its pictures name outside files and are dropped, the text stays.
        auto* html = new QMimeData;
        html->setHtml("<p>x<img src=\"file:///etc/hostname\">y <b>z</b></p>");
        QGuiApplication::clipboard()->setMimeData(html);
        TRxRichEdit c;
        QVERIFY(c.PasteFromClipboard());
        QCOMPARE(c.toPlainText(), QString("xy z"));

        // Plain text, pasted and pasted as unformatted text, gets the same line ends and frame
        // marks as a plain-text file.
        for (const QString& how : {QString(), TRxRichEdit::PastePlainText}) {
            // Set afresh for each way of pasting. The CR LF must count as one line end, giving two
            // lines, and U+FDD0 must become U+FFFD.
            QGuiApplication::clipboard()->setText(QString::fromUtf8("p\r\nq\uFDD0r"));
            TRxRichEdit t;
            QVERIFY(how.isEmpty() ? t.PasteFromClipboard() : t.PasteAs(how) == TRxRichEdit::prDone);
            QCOMPARE(t.LineCount(), 2);
            QCOMPARE(t.toPlainText(), QString::fromUtf8("p\nq\uFFFDr"));
        }

        // A pasted picture becomes an object that is written and read back as a picture.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(image);
        TRxRichEdit d;
        QVERIFY(d.PasteFromClipboard());
        QCOMPARE(d.UndoKind(), int(ukPaste));
        const QByteArray saved = Save(d);
        QVERIFY(saved.contains("\\pict"));
        TRxRichEdit r;
        QVERIFY(Load(r, saved));
        // A lone object is one character; more would mean that the round trip added a paragraph or
        // other text.
        QCOMPARE(r.TextLength(), 1);
        r.SelectAll();
        const QImage back = r.SelAttributes().Format().property(rtf::PropObjectImage).value<QImage>();
        QCOMPARE(back.size(), image.size());
    }

    void ObjectsSurviveAndPrint()
    {
        TRxRichEdit e;
        const QByteArray body = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0 a " + ObjectGroup + " b\\par}";
        QVERIFY(Load(e, body));
        QCOMPARE(e.toPlainText().count(QChar::ObjectReplacementCharacter), 1);
        QVERIFY(Save(e).contains(ObjectGroup));
        e.StreamMode = smNoObjects;
        QVERIFY(!Save(e).contains("objclass"));
        e.StreamMode = 0;

        QTemporaryDir dir;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("note.pdf"));
        QVERIFY(e.Print("My note", printer));
        QCOMPARE(printer.docName(), QString("My note"));
        // QFileInfo reports size 0 for a file that does not exist, so this catches a missing PDF
        // as well as an empty one.
        QVERIFY(QFileInfo(dir.filePath("note.pdf")).size() > 0);

        QPrinter broken;
        broken.setOutputFormat(QPrinter::PdfFormat);
        broken.setOutputFileName("/nonexistent-folder/note.pdf");
        QVERIFY(!e.Print("x", broken));
        QVERIFY(!e.LastError().isEmpty());
    }

    void CanPasteFollowsTheClipboard()
    {
        TRxRichEdit e;
        QGuiApplication::clipboard()->clear();
        QVERIFY(!e.CanPaste());
        QVERIFY(!e.CanPaste());   // asked twice, answered from what it knows
        QGuiApplication::clipboard()->setText(QStringLiteral("now there is text"));
        QVERIFY(e.CanPaste());
        QGuiApplication::clipboard()->clear();
        QVERIFY(!e.CanPaste());
        // Read-only is set before text is put on the clipboard, so the last answer is false
        // because of the mode and not for lack of content.
        e.setReadOnly(true);
        QGuiApplication::clipboard()->setText(QStringLiteral("text"));
        QVERIFY(!e.CanPaste());
    }
};

// Defines main, which creates the application and runs the slots. The Q_OBJECT class sits in a
// .cpp, so its moc output is included after it.
QTEST_MAIN(TestRichEditStream)
#include "test_richedit_stream.moc"
