// Print Note and Print With Children Notes, printed to PDF files and read back with poppler.
#include "../MainFormFixture.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Drives the two print commands of the main form through scripted dialogs, lets them print into a
// PDF in a temporary directory and checks that file with the poppler command-line tools. The
// helpers run those tools: text and document facts come back through standard output, while the
// page image takes a detour through a PNG beside the PDF. A test builds a form of its own, fills
// the notes, selects one, queues the dialog answers and only then starts the command, because the
// dialogs are answered while it runs. Tool gives an empty path for a program that is not
// installed, and the tests skip on that.
QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

QString RunTool(const char* name, const QStringList& args)
{
    // The exit code and standard error are not looked at, so a run that fails shows up as empty or
    // partial output. If the 30 seconds run out, the destructor of p kills the tool.
    QProcess p;
    p.start(Tool(name), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// -layout keeps words in the places they have on the page, and "-" sends the text to standard
// output instead of a file.
QString PdfText(const QString& pdf) { return RunTool("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

// Takes the value from a line such as "Pages:   6", which gives "6". The colon belongs to the
// match, so asking for "Page" would not pick up "Pages". A field that is not listed gives a null
// string.
QString PdfInfo(const QString& pdf, const QString& field)
{
    for (const QString& line : RunTool("pdfinfo", {pdf}).split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// Where a PDF's first page has ink, in points from its top left corner (rendered at 72 dpi).
QRect InkOnFirstPage(const QString& pdf, QSize* pageSize)
{
    // pdftoppm appends the extension itself, so this is only the stem: note.pdf leads to
    // note.pdf.page.png.
    const QString png = pdf + QStringLiteral(".page");
    // -singlefile leaves the page number out of the file name, which makes the image's path
    // predictable. At 72 dpi a pixel is a point, so the callers can compare pixels with margins
    // directly.
    RunTool("pdftoppm", {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                         pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    *pageSize = page.size();
    // United with a null rectangle, the first dark pixel becomes the box and later ones only widen
    // it; a blank page returns the null rectangle. The limit of 160 leaves out the pale edge
    // pixels of smoothed letters.
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The text goes in as it is, so it must not contain braces or backslashes, which RTF would read as
// markup.
QByteArray Body(const QByteArray& text) { return "{\\rtf1\\ansi " + text + "\\par}"; }

// A body holding a small picture.
QByteArray PictureBody()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    // The goal sizes are in twips: 600 for 40 pixels and 450 for 30 are both 15 twips a pixel, so
    // the picture keeps its proportions.
    return "{\\rtf1\\ansi Picture note\\par {\\pict\\pngblip\\picw40\\pich30\\picwgoal600\\pichgoal450 " + png.toHex() +
           "}\\par}";
}
}

class TestPrint : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and data row, and a skip here skips that one.
    // Tests that need a further tool check for it themselves.
    void init()
    {
        if (Tool("pdftotext").isEmpty() || Tool("pdfinfo").isEmpty())
            QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed");
    }

    void PrintNoteNamesTheJobAfterItsTitle_data()
    {
        QTest::addColumn<bool>("withTitle");
        QTest::newRow("print with title") << true;
        QTest::newRow("without title") << false;
    }
    void PrintNoteNamesTheJobAfterItsTitle()
    {
        QFETCH(bool, withTitle);
        QTemporaryDir dir;
        MainFormFixture f;
        TTreeNode* other = f.AddChild(f.Root(), "Other");
        TTreeNode* note = f.AddChild(f.Root(), "Shopping list");
        NoteOf(note)->Content = Body("Bread, milk and apples");
        NoteOf(other)->Content = Body("Not this one");
        // The selection decides what is printed; the body of Other is there to show that its text
        // stays out of the PDF.
        f.Nodes().SetSelected(note);
        f.Form->PrintTitleEnabled = withTitle;
        // Cleared after the set-up, so the check after printing tells whether printing itself
        // marks the document as changed.
        f.Form->Doc.Modified = false;
        const QString pdf = dir.filePath("note.pdf");
        f.Dialogs->AnswerPrinter(pdf);
        f.Form->Control("PrintNote")->trigger();
        QVERIFY(f.Dialogs->AllAnswered());
        QVERIFY(f.Dialogs->Failures.isEmpty());
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains("Bread, milk and apples"), qPrintable(text));
        QVERIFY(!text.contains("Not this one"));
        // The title names the job; it is not printed on the page.
        QVERIFY(!text.contains("Shopping list"));
        // PdfInfo gives an empty value both for a blank title and for one that is not listed, and
        // either equals QString().
        QCOMPARE(PdfInfo(pdf, "Title"), withTitle ? QStringLiteral("Shopping list") : QString());
        QVERIFY(!f.Form->Doc.Modified);
        // The command leaves its status text standing and the idle pass puts Ready back, so this
        // has to be read before Idle().
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Printing note..."));
        f.Idle();
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Ready"));
    }

    void PicturesArePrinted()
    {
        if (Tool("pdfimages").isEmpty())
            QSKIP("pdfimages is not installed");
        QTemporaryDir dir;
        MainFormFixture f;
        TTreeNode* note = f.AddChild(f.Root(), "Picture");
        NoteOf(note)->Content = PictureBody();
        f.Nodes().SetSelected(note);
        const QString pdf = dir.filePath("picture.pdf");
        f.Dialogs->AnswerPrinter(pdf);
        f.Form->PrintNoteClick();
        QVERIFY(PdfText(pdf).contains("Picture note"));
        // Without trimming, the final line break would add an empty element, and the two header
        // lines alone would then pass as three.
        const QStringList images = RunTool("pdfimages", {QStringLiteral("-list"), pdf}).trimmed().split(QLatin1Char('\n'));
        QVERIFY2(images.size() >= 3, qPrintable(images.join('\n')));   // two header lines, then one per image
    }

    // The text keeps the printer's own margins, and at least 15 mm on every side.
    void PagesKeepMargins_data()
    {
        QTest::addColumn<qreal>("printerMm");   // the margins set in the print dialog; < 0: as it comes
        QTest::addColumn<qreal>("expectedMm");
        // The expected margin is the larger of 15 mm and the printer's own: 4 becomes 15, 25 stays
        // 25.
        QTest::newRow("printer as it comes") << -1.0 << 15.0;
        QTest::newRow("narrow printer margins") << 4.0 << 15.0;
        QTest::newRow("wider printer margins") << 25.0 << 25.0;
    }
    void PagesKeepMargins()
    {
        QFETCH(qreal, printerMm);
        QFETCH(qreal, expectedMm);
        if (Tool("pdftoppm").isEmpty())
            QSKIP("pdftoppm is not installed");
        QTemporaryDir dir;
        MainFormFixture f;
        TTreeNode* note = f.AddChild(f.Root(), "Long");
        // Enough words to run past the first page; the checks at the right and bottom edges mean
        // something only on a full page.
        QByteArray words;
        for (int i = 0; i < 1500; ++i)
            words += "word" + QByteArray::number(i) + ' ';
        NoteOf(note)->Content = Body(words);
        f.Nodes().SetSelected(note);
        const QString pdf = dir.filePath("margins.pdf");
        f.Dialogs->AnswerPrinter(pdf, printerMm);
        f.Form->PrintNoteClick();
        QVERIFY(f.Dialogs->Failures.isEmpty());

        QSize page;
        const QRect ink = InkOnFirstPage(pdf, &page);
        // A page image that could not be read has size 0 by 0, so a failed rendering ends here as
        // well.
        QVERIFY(page.width() > 500 && page.height() > 700);   // A4 or Letter, in points
        // 15 mm is 42.5 points and rounds to 43; 25 mm is 70.9 and rounds to 71.
        const int margin = qRound(expectedMm * 72 / 25.4);
        const QString where = QStringLiteral("ink from %1,%2 to %3,%4")
                                  .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom());
        // The first word starts at the corner of the margins (its letters a little below the line's top)...
        QVERIFY2(ink.left() >= margin - 1 && ink.left() <= margin + 2, qPrintable(where));
        QVERIFY2(ink.top() >= margin - 1 && ink.top() <= margin + 8, qPrintable(where));
        // ...the lines wrap, and the page ends, inside the margins, and use the room they leave.
        QVERIFY2(ink.right() < page.width() - margin + 1 && ink.right() > page.width() - margin - 60, qPrintable(where));
        // On a page 842 points high with a margin of 43, the lowest ink must lie from 770 to 799.
        // The slack of 30 leaves room for a line that no longer fitted.
        QVERIFY2(ink.bottom() < page.height() - margin + 1 && ink.bottom() > page.height() - margin - 30, qPrintable(where));
        QVERIFY(PdfInfo(pdf, "Pages").toInt() > 1);
    }

    void BranchPrintsEveryNoteInPreOrderAndRestoresTheTree()
    {
        QTemporaryDir dir;
        MainFormFixture f;
        TTreeNode* start = f.AddChild(f.Root(), "Start");
        TTreeNode* a = f.AddChild(start, "A");
        TTreeNode* a1 = f.AddChild(a, "A1");
        TTreeNode* a2 = f.AddChild(a, "A2");
        TTreeNode* a21 = f.AddChild(a2, "A21");
        TTreeNode* b = f.AddChild(start, "B");
        TTreeNode* outside = f.AddChild(f.Root(), "Outside");
        // Each note comes before its children and siblings keep their order, so A21 follows A2 and
        // B comes last.
        const QList<TTreeNode*> order = {start, a, a1, a2, a21, b};
        for (TTreeNode* n : order)
            NoteOf(n)->Content = Body("Body of note " + n->Text().toLatin1());
        NoteOf(outside)->Content = Body("Body of note Outside");
        // A caret position kept with the note; the editor must show it again after the command has
        // gone through the other notes.
        NoteOf(start)->SelStart = 3;
        start->Expand(false);
        a->Expand(false);
        a2->Collapse(false);
        f.Nodes().SetSelected(start);
        a->Collapse(false);    // a collapsed sub-branch inside the printed one
        f.Form->Doc.Modified = false;

        const QString pdf = dir.filePath("branch.pdf");
        f.Dialogs->AnswerPrinter(pdf);
        f.Form->Control("PrintNoteWithChildren")->trigger();
        QVERIFY(f.Dialogs->Failures.isEmpty());
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));   // one print dialog, no message

        const QString text = PdfText(pdf);
        // indexOf gives -1 for a missing text, which is never greater than at, so an absent note
        // fails the same check as a misplaced one.
        qsizetype at = -1;
        for (TTreeNode* n : order) {
            // The line break closes the name; without it "A" would also match inside "A1" or
            // "A21".
            const qsizetype next = text.indexOf("Body of note " + n->Text() + "\n");
            QVERIFY2(next > at, qPrintable(n->Text() + " out of order in:\n" + text));
            at = next;
        }
        QVERIFY(!text.contains("Outside"));
        QCOMPARE(PdfInfo(pdf, "Pages").toInt(), int(order.size()));   // each note on pages of its own

        QCOMPARE(f.Nodes().Selected(), start);
        QVERIFY(f.Form->Note->toPlainText().contains("Body of note Start"));
        QCOMPARE(f.Form->Note->SelStart(), 3);
        QVERIFY(start->Expanded());
        QVERIFY(!a->Expanded());
        QVERIFY(!a2->Expanded());
        QVERIFY(!f.Form->Doc.Modified);
        // Idle() has not been called since the command, so its status text is still there.
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Printing notes..."));
    }

    void FailedPrintSaysWhy()
    {
        QTemporaryDir dir;
        MainFormFixture f;
        TTreeNode* start = f.AddChild(f.Root(), "Start");
        f.AddChild(start, "Child");
        f.Nodes().SetSelected(start);
        for (auto command : {&TMainForm::PrintNoteClick, &TMainForm::PrintNoteWithChildrenClick}) {
            // Emptied for each command, so that back() below belongs to this round.
            f.Dialogs->Calls.clear();
            // The folder does not exist, so the PDF cannot be created; the second answer closes
            // the message that reports it.
            f.Dialogs->AnswerPrinter(dir.filePath("no/such/folder/x.pdf")).AnswerOk();
            (f.Form.get()->*command)();
            QVERIFY(f.Dialogs->AllAnswered());
            QCOMPARE(f.Dialogs->Calls.back().Kind, QStringLiteral("ShowMessage"));
            const QString message = f.Dialogs->Calls.back().Text;
            QVERIFY2(message.startsWith("Failed in printing.\n\n"), qPrintable(message));
            QVERIFY(message.contains("x.pdf"));
            QCOMPARE(f.Nodes().Selected(), start);
        }
    }

    void CancelledDialogPrintsNothing()
    {
        MainFormFixture f;
        // An empty path plays the cancelled dialog. Exactly one recorded call then means that no
        // message followed it.
        f.Dialogs->AnswerPrinter({});
        f.Form->PrintNoteClick();
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Ready"));
    }
};

QTEST_MAIN(TestPrint)
#include "test_print.moc"
