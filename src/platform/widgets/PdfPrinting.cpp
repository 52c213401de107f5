/*
 * Prints a PDF document by drawing each page as an image onto the printer, one page per sheet, at
 * the printer's resolution capped at 300 dpi.
 */
#include "PdfPrinting.h"

#include "platform/content/PdfDocument.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace rv {

namespace {

// Enough for print quality; more only costs memory per page.
constexpr int MaximumPrintDotsPerInch = 300;

} // namespace

bool printPdfPages(const PdfDocument& document, QPrinter& printer)
{
    int first = 1;
    int last = document.pageCount();
    // Only a set first page makes the range count, and a last page of 0 means the end: from 3 to 0
    // on a ten-page document prints pages 3 to 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    if (first > last)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int dotsPerInch = std::min(printer.resolution(), MaximumPrintDotsPerInch);
    for (int number = first; number <= last; ++number) {
        if (number > first)
            printer.newPage();
        // The printer counts pages from 1 and the document from 0; a page that fails to draw
        // leaves its sheet blank.
        const QImage image = document.renderPage(number - 1, dotsPerInch);
        if (image.isNull())
            continue;
        const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
        QSizeF size = image.size();
        size.scale(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), size), image);
    }
    return painter.end();
}

} // namespace rv
