#pragma once

class QPrinter;

namespace rv {

class PdfDocument;

// Prints the pages in the printer's page range (all when none is set), each page scaled to
// fit the printable area; false when nothing could be printed.
bool printPdfPages(const PdfDocument& document, QPrinter& printer);

} // namespace rv
