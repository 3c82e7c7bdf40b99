// Printing the whole note as one job named after the job title, embedded objects drawn.
#include "platform/richedit/RichEditObjects.h"
#include "platform/richedit/TRxRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>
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

namespace {
// Printers and PDF files often allow a few millimetres; text that close to the edge is cut off
// by many printers and hard to read on all of them.
constexpr qreal MinimumMarginMm = 15.0;

// The part of the printer's page rectangle (painter coordinates) the text goes into: the printer's
// margins, widened where they are below the minimum.
QRectF PrintBody(const QPrinter& printer)
{
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QMarginsF has = printer.pageLayout().margins(QPageLayout::Millimeter);
    const qreal perMm = printer.resolution() / 25.4;
    auto more = [perMm](qreal mm) { return std::max<qreal>(0, MinimumMarginMm - mm) * perMm; };
    const qreal left = more(has.left()), top = more(has.top());
    return QRectF(left, top, std::max<qreal>(1, page.width() - left - more(has.right())),
                  std::max<qreal>(1, page.height() - top - more(has.bottom())));
}
} // namespace

bool TRxRichEdit::PrintPages(QPainter& painter, QPrinter& printer)
{
    LastErrorText.clear();
    // A copy laid out for the printer; QTextDocument::print would lose the object handler.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    TRichEditObjectHandler objects;
    copy->documentLayout()->setPaintDevice(&printer);
    objects.Install(copy.get());

    const QRectF body = PrintBody(printer);
    copy->setPageSize(body.size());
    // The body already leaves out the margins.
    copy->setDocumentMargin(0);
    const int pages = qMax(1, copy->pageCount());
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !printer.newPage()) {
            LastErrorText = QStringLiteral("The printer failed on page %1.").arg(i + 1);
            return false;
        }
        painter.save();
        painter.translate(body.left(), body.top() - body.height() * i);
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
