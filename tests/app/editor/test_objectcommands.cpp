// Insert Object, Paste Special and Object Properties, through the commands and a save and reopen.
#include "../MainFormFixture.h"

#include "platform/richedit/RichEditObjects.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/richedit/rtf/RtfObjects.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>
#include "TestSupport.h"

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Writes the image through a buffer into the returned array. A format that Qt has no writer for
// yields an empty array, not an error, so a new data row needs a format Qt can write.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, format);
    return out;
}

// A new QImage has undefined pixels, so it is filled before use; the encoded bytes are then the
// same on each call.
QImage TestImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
}

// A 1 × 1 GIF (Qt reads GIF but does not write it).
const QByteArray Gif1x1 = QByteArray::fromHex("47494638396101000100800000ff000000000021f90401000000002c00000000010001000002024401003b");
// The width and height here are the pixel size the svg row below expects.
const QByteArray Svg40x20 = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                            "<rect width=\"40\" height=\"20\" fill=\"green\"/></svg>";

// One object character: its position in the document and the format that carries the object's
// properties.
struct Found { int Pos; QTextCharFormat Format; };

// Collects the objects in document order by their character format, not by the character itself.
// Qt joins neighbouring characters of equal format into one fragment, so a fragment of length 2
// stands for two objects, and the inner loop lists each with its own position.
QList<Found> Objects(const QTextDocument* doc)
{
    QList<Found> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().objectType() == rtf::ObjectTextFormat)
                for (int i = 0; i < it.fragment().length(); ++i)
                    out << Found{it.fragment().position() + i, it.fragment().charFormat()};
    return out;
}

// Gives a null image when the format has no such property, which the tests use to tell whether an
// object has a face.
QImage ImageOf(const QTextCharFormat& f) { return qvariant_cast<QImage>(f.property(rtf::PropObjectImage)); }
// The object's own RTF group as bytes; empty when the format carries none.
QByteArray GroupOf(const QTextCharFormat& f) { return f.property(rtf::PropObjectRtf).toByteArray(); }

// Saves the document and opens it again; the root's note is then in the editor.
void SaveAndReopen(MainFormFixture& f, const QString& path)
{
    QVERIFY(f.Form->SaveDocument(path));
    // The document is loaded into the same form, so a pointer to its editor stays usable
    // afterwards. Lists and formats taken before the call describe the old document and have to be
    // read again.
    QVERIFY(f.Form->LoadDocument(path));
    QCOMPARE(f.Nodes().Selected(), f.Root());
    f.Idle();   // loading ends in busy mode, which the next idle pass ends
}

// The clipboard takes ownership of the data, so callers create it with new and neither delete nor
// reuse it.
void Clip(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }

} // namespace

class TestObjectCommands : public QObject {
    Q_OBJECT
private slots:
    void InsertObjectRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("pixels");      // empty: embedded as a file
        QTest::addColumn<bool>("keepsBytes");   // the picture's own encoding goes into the note
        QTest::newRow("png") << "a.png" << Encoded(TestImage(30, 20), "PNG") << QSize(30, 20) << true;
        QTest::newRow("jpeg") << "b.jpg" << Encoded(TestImage(24, 16), "JPEG") << QSize(24, 16) << true;
        QTest::newRow("bmp") << "c.bmp" << Encoded(TestImage(10, 12), "BMP") << QSize(10, 12) << false;
        QTest::newRow("gif") << "d.gif" << Gif1x1 << QSize(1, 1) << false;
        QTest::newRow("svg") << "e.svg" << Svg40x20 << QSize(40, 20) << false;
        // A picture by its content, not its name.
        QTest::newRow("png named .dat") << "f.dat" << Encoded(TestImage(8, 8), "PNG") << QSize(8, 8) << true;
        QByteArray binary;
        for (int i = 0; i < 70000; ++i)
            binary.append(char((i * 31 + 7) % 256));
        QTest::newRow("other file") << "report.pdf" << binary << QSize() << false;
        QTest::newRow("not a readable picture") << "broken.png" << QByteArray("\x89PNG\r\n\x1a\n garbage") << QSize() << false;
        QTest::newRow("empty file") << "empty.txt" << QByteArray() << QSize() << false;
    }
    void InsertObjectRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, pixels);
        QFETCH(bool, keepsBytes);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        WriteBytes(file, bytes);

        MainFormFixture f;
        TRxRichEdit* note = f.Form->Note;
        note->SetSelText(QStringLiteral("before after"));
        note->SetSelStart(7);
        f.Form->Doc.Modified = false;
        f.Dialogs->AnswerFile(file);
        f.Form->Control("InsertObject")->trigger();
        QVERIFY2(f.Dialogs->Failures.isEmpty(), qPrintable(f.Dialogs->Failures.join('\n')));
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
        QCOMPARE(f.Dialogs->Calls[0].File.Title, QStringLiteral("Insert Object"));
        QVERIFY(f.Form->Doc.Modified);
        QCOMPARE(note->toPlainText(), QStringLiteral("before \uFFFCafter"));
        const QByteArray group = GroupOf(Objects(note->document()).value(0).Format);
        if (keepsBytes)
            QVERIFY(QByteArray(group).replace("\r\n", "").contains(bytes.toHex()));

        // Typing right after the object is text, not another object.
        QTest::keyClicks(note, "x");
        QCOMPARE(Objects(note->document()).size(), 1);

        SaveAndReopen(f, dir.filePath("doc.mt2"));
        QCOMPARE(note->toPlainText(), QStringLiteral("before \uFFFCxafter"));
        const QList<Found> found = Objects(note->document());
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].Pos, 7);
        if (!pixels.isEmpty()) {
            QCOMPARE(found[0].Format.stringProperty(rtf::PropObjectClass), QStringLiteral("Picture"));
            QCOMPARE(ImageOf(found[0].Format).size(), pixels);
        } else {
            QCOMPARE(found[0].Format.stringProperty(rtf::PropObjectClass), QStringLiteral("Package"));
            const auto embedded = rtf::ReadEmbeddedFile(GroupOf(found[0].Format));
            QVERIFY(embedded);
            QCOMPARE(embedded->Name, name);
            QCOMPARE(embedded->Bytes, bytes);
            QVERIFY(!ImageOf(found[0].Format).isNull());   // its face, with the name
        }
    }

    void InsertObjectCancelledOrRefused()
    {
        QTemporaryDir dir;
        MainFormFixture f;
        TRxRichEdit* note = f.Form->Note;
        f.Dialogs->AnswerFile(QString());
        f.Form->Control("InsertObject2")->trigger();
        QCOMPARE(note->TextLength(), 0);
        QVERIFY(!f.Form->Doc.Modified);

        f.Dialogs->AnswerFile(dir.filePath("missing.png")).AnswerOk();
        f.Form->Control("InsertObject1")->trigger();
        QCOMPARE(f.Dialogs->Calls.back().Kind, QStringLiteral("ShowMessage"));
        QVERIFY(f.Dialogs->Calls.back().Text.startsWith(QStringLiteral("Cannot open the file")));
        QCOMPARE(note->TextLength(), 0);

        // Into protected text: refused, nothing inserted.
        WriteBytes(dir.filePath("a.png"), Encoded(TestImage(4, 4), "PNG"));
        const QByteArray locked = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\protect locked\\protect0\\par}";
        QBuffer buffer;
        buffer.setData(locked);
        buffer.open(QIODevice::ReadOnly);
        {
            TMainForm::TEditorScope scope(f.Form.get(), TMainForm::TEditorScope::Protect);
            QVERIFY(note->LoadFromStream(buffer));
        }
        note->SetSelStart(2);
        f.Dialogs->AnswerFile(dir.filePath("a.png"));
        f.Form->Control("InsertObject")->trigger();
        QVERIFY(Objects(note->document()).isEmpty());
        QVERIFY(f.Dialogs->AllAnswered());
    }

    void WidePictureIsScaledToFitButKeepsItsPixels()
    {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("wide.png"), Encoded(TestImage(3000, 100), "PNG"));
        MainFormFixture f;
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Dialogs->AnswerFile(dir.filePath("wide.png"));
        f.Form->Control("InsertObject")->trigger();
        const QList<Found> found = Objects(f.Form->Note->document());
        QCOMPARE(found.size(), 1);
        QCOMPARE(ImageOf(found[0].Format).width(), 3000);
        const double width = found[0].Format.doubleProperty(rtf::PropObjectWidth);
        QVERIFY2(width * 96 / 72 <= f.Form->Note->viewport()->width(), qPrintable(QString::number(width)));
        QVERIFY(rtf::ReadObjectScale(GroupOf(found[0].Format)).X < 100);
    }

    void ClickOnAPictureSelectsIt()
    {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("p.png"), Encoded(TestImage(60, 40), "PNG"));
        MainFormFixture f;
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        TRxRichEdit* note = f.Form->Note;
        note->SetSelText(QStringLiteral("ab "));
        f.Dialogs->AnswerFile(dir.filePath("p.png"));
        f.Form->Control("InsertObject")->trigger();
        QTextCursor c(note->document());
        c.setPosition(3);
        const QRect before = note->cursorRect(c);
        const QPoint onPicture(before.x() + 45, before.bottom() - 10);
        QTest::mouseClick(note->viewport(), Qt::LeftButton, {}, onPicture);
        QCOMPARE(note->SelStart(), 3);
        QCOMPARE(note->SelLength(), 1);
        QCOMPARE(note->SelectedObject(), 3);
        // A click on text places the caret as ever.
        QTest::mouseClick(note->viewport(), Qt::LeftButton, {}, QPoint(before.x() - 3, before.bottom() - 3));
        QCOMPARE(note->SelLength(), 0);
    }

    void PasteSpecialRoundTrip_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");      // the note's text after the paste
        QTest::addColumn<bool>("picture");
        QTest::newRow("rich text") << "Rich Text Format" << "a bold b" << false;
        QTest::newRow("html") << "HTML Format" << "a html b" << false;
        QTest::newRow("plain text") << "Unformatted Text" << "a plain b" << false;
        QTest::newRow("picture") << "Picture" << "a \uFFFC b" << true;
    }
    void PasteSpecialRoundTrip()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(bool, picture);
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b bold\\b0}");
        data->setHtml(QStringLiteral("<i>html</i><img src=\"http://example.invalid/x.png\">"));
        data->setText(QStringLiteral("plain"));
        data->setImageData(TestImage(16, 8));
        Clip(data);

        QTemporaryDir dir;
        MainFormFixture f;
        TRxRichEdit* note = f.Form->Note;
        note->SetSelText(QStringLiteral("a X b"));
        note->SetSelStart(2);
        note->SetSelLength(1);
        f.Form->Doc.Modified = false;
        f.Dialogs->AnswerPasteFormat(format);
        f.Form->Control("PasteSpecial1")->trigger();
        QVERIFY2(f.Dialogs->Failures.isEmpty(), qPrintable(f.Dialogs->Failures.join('\n')));
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
        QCOMPARE(f.Dialogs->Calls[0].Items,
                 QStringList({"Rich Text Format", "HTML Format", "Unformatted Text", "Picture"}));
        QCOMPARE(note->toPlainText(), text);
        QVERIFY(f.Form->Doc.Modified);
        QCOMPARE(note->UndoKind(), int(ukPaste));

        SaveAndReopen(f, dir.filePath("doc.mt2"));
        QCOMPARE(note->toPlainText(), text);
        const QList<Found> found = Objects(note->document());
        QCOMPARE(found.size(), picture ? 1 : 0);
        if (picture)
            QCOMPARE(ImageOf(found[0].Format).size(), QSize(16, 8));
        if (format == "Rich Text Format") {
            note->SetSelStart(3);
            QVERIFY(note->SelAttributes().Style() & 1);
        }
    }

    void PasteSpecialFailuresLeaveTheNote()
    {
        MainFormFixture f;
        TRxRichEdit* note = f.Form->Note;
        note->SetSelText(QStringLiteral("keep"));

        // An empty clipboard: nothing is asked.
        QGuiApplication::clipboard()->clear();
        f.Form->Control("PasteSpecial")->trigger();
        QVERIFY(f.Dialogs->Calls.empty());

        // Rich text that does not read: the message, and the note as it was.
        auto* data = new QMimeData;
        // The outer group is never closed, which makes the text unreadable as RTF.
        data->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi unfinished");
        Clip(data);
        // Two answers again: the choice of format, then the message about the failure.
        f.Dialogs->AnswerPasteFormat("Rich Text Format").AnswerOk();
        f.Form->Control("PasteSpecial")->trigger();
        QCOMPARE(f.Dialogs->Calls.back().Text, QStringLiteral("Failed to paste object(s)."));
        QCOMPARE(note->toPlainText(), QStringLiteral("keep"));

        // Only formats the note cannot take.
        data = new QMimeData;
        data->setData(QStringLiteral("application/x-other"), "zz");
        Clip(data);
        // Only the message is answered here: with no usable format there is nothing to choose
        // from, so no format dialog may come first.
        f.Dialogs->AnswerOk();
        f.Form->Control("PasteSpecial")->trigger();
        QCOMPARE(f.Dialogs->Calls.back().Text, QStringLiteral("Failed to paste object(s)."));

        // Cancelled: nothing.
        data = new QMimeData;
        data->setText(QStringLiteral("new"));
        Clip(data);
        // An empty format stands for a cancelled dialog; "new" on the clipboard must not reach the
        // note.
        f.Dialogs->AnswerPasteFormat(QString());
        f.Form->Control("PasteSpecial")->trigger();
        QCOMPARE(note->toPlainText(), QStringLiteral("keep"));
        QVERIFY(f.Dialogs->AllAnswered());
        QVERIFY(f.Dialogs->Failures.isEmpty());
    }

    void ObjectPropertiesScalesAPicture()
    {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("p.png"), Encoded(TestImage(64, 32), "PNG"));
        MainFormFixture f;
        TRxRichEdit* note = f.Form->Note;
        f.Dialogs->AnswerFile(dir.filePath("p.png"));
        f.Form->Control("InsertObject")->trigger();
        f.Form->Doc.Modified = false;

        // The caret right after the picture finds it; a wider selection does not.
        note->SetSelStart(1);
        note->SetSelText(QStringLiteral("x"));
        note->SelectAll();
        f.Form->Control("ObjectProperties")->trigger();
        QVERIFY(f.Dialogs->Calls.back().Kind != QStringLiteral("ObjectProperties"));

        note->SetSelStart(0);
        note->SetSelLength(1);
        QCOMPARE(note->SelectedObject(), 0);
        note->SetSelStart(1);
        QCOMPARE(note->SelectedObject(), 0);
        f.Dialogs->AnswerObjectProperties(true, 50, 25);
        f.Form->Control("ObjectProperties1")->trigger();
        const ScriptedDialogs::Call& call = f.Dialogs->Calls.back();
        QCOMPARE(call.Kind, QStringLiteral("ObjectProperties"));
        QCOMPARE(call.Object.Kind, QStringLiteral("Picture"));
        QCOMPARE(call.Object.Pixels, QSize(64, 32));
        QCOMPARE(call.Object.BasePoints, QSizeF(48, 24));
        QCOMPARE(call.Object.ScaleX, 100);
        QVERIFY(f.Form->Doc.Modified);
        QCOMPARE(Objects(note->document())[0].Format.doubleProperty(rtf::PropObjectWidth), 24.0);
        QCOMPARE(Objects(note->document())[0].Format.doubleProperty(rtf::PropObjectHeight), 6.0);

        // Undone in one step; the scale survives a save and reopen.
        note->Undo();
        QCOMPARE(Objects(note->document())[0].Format.doubleProperty(rtf::PropObjectWidth), 48.0);
        note->Redo();
        SaveAndReopen(f, dir.filePath("doc.mt2"));
        const QList<Found> found = Objects(note->document());
        QCOMPARE(found[0].Format.doubleProperty(rtf::PropObjectWidth), 24.0);
        QCOMPARE(ImageOf(found[0].Format).size(), QSize(64, 32));

        // Shown again, it starts from the scale it has.
        note->SetSelStart(0);
        f.Dialogs->AnswerObjectProperties(false);
        f.Form->Control("ObjectProperties")->trigger();
        QCOMPARE(f.Dialogs->Calls.back().Object.ScaleX, 50);
        QCOMPARE(f.Dialogs->Calls.back().Object.ScaleY, 25);
        QCOMPARE(f.Dialogs->Calls.back().Object.BasePoints, QSizeF(48, 24));
        QVERIFY(f.Dialogs->AllAnswered());
    }

    void ObjectPropertiesNamesAnEmbeddedFile()
    {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("notes.odt"), "not a picture at all");
        MainFormFixture f;
        f.Dialogs->AnswerFile(dir.filePath("notes.odt"));
        f.Form->Control("InsertObject")->trigger();
        f.Dialogs->AnswerObjectProperties(false);
        f.Form->Control("ObjectProperties")->trigger();
        QCOMPARE(f.Dialogs->Calls.back().Object.Kind, QStringLiteral("Embedded file \"notes.odt\""));
        QVERIFY(f.Dialogs->Calls.back().Object.Pixels.isEmpty());
    }

    void ObjectsOfOldFilesStayByteExact()
    {
        // An object of a class we know nothing of, and a metafile picture we cannot draw.
        const QByteArray body = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 x{\\object\\objemb{\\*\\objclass Paint.Picture}"
                                "\\objw600\\objh300{\\*\\objdata 0105000002000000}{\\result{\\pict\\wmetafile8\\picw10\\pich10 0100}}}"
                                "y\\par}";
        QTemporaryDir dir;
        MainFormFixture f;
        // The RTF is put straight into the node, past the editor, so that it is exactly the text
        // an old file would hold.
        NoteOf(f.Root())->Content = body;
        f.Nodes().SetSelected(f.AddChild(f.Root(), "B"));
        // Going to another note and back makes the editor read the new content; the root must come
        // last, since its document is inspected next.
        f.Nodes().SetSelected(f.Root());
        const QByteArray group = GroupOf(Objects(f.Form->Note->document()).value(0).Format);
        // The group kept with the object has to be an unchanged piece of the source, from the
        // opening brace of the object on.
        QVERIFY(body.contains(group));
        QVERIFY(group.startsWith("{\\object"));
        // Typing around it and saving keeps the object's bytes as they were.
        QTest::keyClicks(f.Form->Note, "z");
        SaveAndReopen(f, dir.filePath("doc.mt2"));
        // The content as a whole has changed through the typed "z", so the test looks for the
        // object's group in it instead of comparing everything.
        QVERIFY(NoteOf(f.Root())->Content.contains(group));
    }
};

QTEST_MAIN(TestObjectCommands)
#include "test_objectcommands.moc"
