// Printing the whole note as one job named after the job title, embedded objects drawn.
#include "platform/richedit/RichEditObjects.h"
#include "platform/richedit/TRxRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

// Owns the painter around PrintPages: begin starts the job, end closes it, and a failure at any
// stage returns false with LastErrorText set.
bool TRxRichEdit::Print(const QString& jobTitle, QPrinter& printer)
{
    LastErrorText.clear();
    printer.setDocName(jobTitle);
    QPainter painter;
    if (!painter.begin(&printer)) {
        LastErrorText = QStringLiteral("The printer could not start.");
        return false;
    }
    // PrintPages has already set LastErrorText, so the painter is only closed here and that reason
    // is kept.
    if (!PrintPages(painter, printer)) {
        painter.end();
        return false;
    }
    // Ending the painter finishes the job, so a device failure may show only now, after the last
    // page was drawn.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        LastErrorText = QStringLiteral("The printer reported an error.");
        return false;
    }
    return true;
}

// Needs a painter already begun on the printer: the first page is then open, and newPage is called
// only from the second page on.
bool TRxRichEdit::PrintPages(QPainter& painter, QPrinter& printer)
{
    LastErrorText.clear();
    // A copy laid out for the printer; QTextDocument::print would lose the object handler.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    TRichEditObjectHandler objects;
    // The layout has to measure with the printer's metrics before the pages are counted.
    copy->documentLayout()->setPaintDevice(&printer);
    objects.Install(copy.get());

    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QRectF body(0, 0, page.width(), page.height());
    copy->setPageSize(body.size());
    // The page rectangle already leaves out the printer margins.
    copy->setDocumentMargin(0);
    const int pages = qMax(1, copy->pageCount());
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !printer.newPage()) {
            LastErrorText = QStringLiteral("The printer failed on page %1.").arg(i + 1);
            return false;
        }
        painter.save();
        // The copy is one tall strip, moved up by whole pages and clipped to one slice. With a
        // height of 1000, i = 2 shifts by -2000 and shows 2000 to 3000.
        painter.translate(0, -body.height() * i);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, body.height() * i, body.width(), body.height());
        ctx.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(ctx.clip);
        copy->documentLayout()->draw(&painter, ctx);
        painter.restore();
    }
    if (printer.printerState() == QPrinter::Error) {
        LastErrorText = QStringLiteral("The printer reported an error.");
        return false;
    }
    return true;
}
