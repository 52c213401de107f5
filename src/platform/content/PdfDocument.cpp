/*
 * Opens PDFs with poppler and answers questions about their pages: images, sizes, and where or
 * whether text occurs. Both load overloads first make sure poppler's process-wide state is built,
 * drop any earlier document and hand the new one to accept, which turns away locked documents and
 * sets antialiasing. Each page query checks the index against the document, fetches a fresh
 * poppler page and lets it go when the call ends.
 */
#include "platform/content/PdfDocument.h"

#include <poppler-qt6.h>

#include <mutex>

namespace rv {

namespace {

// One blank page, with the offsets its cross-reference table needs, so that poppler reads
// it without repairing anything.
QByteArray blankPagePdf()
{
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] >>",
    };
    // Each object's byte offset is recorded before the object is appended; after the 9-byte header
    // the first object starts at 9, written in the table as "0000000009".
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    // Object 0 heads the free list, so the table has one entry more than there are objects: 4
    // here.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

// Poppler builds some state shared by the whole process (its colour profiles) the first
// time any page is read, without a lock: two threads reading their first pages at once
// can free it twice. Reading one page on one thread before any document is opened builds
// it safely.
void preparePopplerOnce()
{
    static std::once_flag prepared;
    // Runs once even if the blank page fails to load; later loads do not try again.
    std::call_once(prepared, [] {
        const std::unique_ptr<Poppler::Document> document =
            Poppler::Document::loadFromData(blankPagePdf());
        const std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
        if (page)
            page->text(QRectF());
    });
}

} // namespace

PdfDocument::PdfDocument() = default;

PdfDocument::~PdfDocument() = default;

bool PdfDocument::load(const QString& path)
{
    preparePopplerOnce();
    // The document goes before the file it may read.
    document_.reset();
    file_.reset();
    path_ = path;
    return accept(Poppler::Document::load(path));
}

bool PdfDocument::load(std::unique_ptr<QIODevice> file)
{
    preparePopplerOnce();
    document_.reset();
    path_.clear();
    file_ = std::move(file);
    // A null file fails here, leaving no document and no path.
    return file_ && accept(Poppler::Document::load(file_.get()));
}

bool PdfDocument::accept(std::unique_ptr<Poppler::Document> document)
{
    document_ = std::move(document);
    if (document_ && document_->isLocked())
        document_.reset();
    if (document_) {
        // The hints are set on the document itself, so they apply to every later renderPage.
        document_->setRenderHint(Poppler::Document::Antialiasing);
        document_->setRenderHint(Poppler::Document::TextAntialiasing);
    }
    return document_ != nullptr;
}

int PdfDocument::pageCount() const
{
    return document_ ? document_->numPages() : 0;
}

QImage PdfDocument::renderPage(int index, double dotsPerInch, const QRect& region,
                               std::stop_token stop) const
{
    if (!document_ || index < 0 || index >= document_->numPages())
        return {};
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    if (!page)
        return {};
    // Poppler passes back the QVariant given below, which carries the address of stop; stop lives
    // until renderPage returns, so the pointer stays valid for the whole drawing.
    const auto stopRequested = [](const QVariant& token) {
        return static_cast<const std::stop_token*>(token.value<void*>())->stop_requested();
    };
    // For an empty region every coordinate is -1, which poppler reads as the whole page; a region
    // {100, 200, 300, 150} at 144 dpi cuts that rectangle from the page drawn at 144 dpi.
    const bool whole = region.isEmpty();
    QImage image = page->renderToImage(
        dotsPerInch, dotsPerInch, whole ? -1 : region.x(), whole ? -1 : region.y(),
        whole ? -1 : region.width(), whole ? -1 : region.height(), Poppler::Page::Rotate0, nullptr,
        nullptr, stopRequested, QVariant::fromValue(static_cast<void*>(&stop)));
    // A stop that arrived during drawing may leave a partial image, so it is thrown away.
    return stop.stop_requested() ? QImage() : image;
}

QSizeF PdfDocument::pageSize(int index) const
{
    if (!document_ || index < 0 || index >= document_->numPages())
        return {};
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    return page ? page->pageSizeF() : QSizeF();
}

QList<QRectF> PdfDocument::findText(int index, const QString& phrase) const
{
    if (!document_ || phrase.isEmpty() || index < 0 || index >= document_->numPages())
        return {};
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    return page ? page->search(phrase, Poppler::Page::IgnoreCase) : QList<QRectF>();
}

bool PdfDocument::containsText(const QString& phrase, std::stop_token stop) const
{
    if (!document_)
        return false;
    for (int index = 0; index < document_->numPages(); ++index) {
        if (stop.stop_requested())
            return false;
        const std::unique_ptr<Poppler::Page> page = document_->page(index);
        // simplified trims the ends and turns each run of white space into one blank, so "Total\n
        // Due" is compared as "total due".
        if (page && page->text(QRectF()).simplified().toLower().contains(phrase))
            return true;
    }
    return false;
}

} // namespace rv
