/*
 * Wraps a Poppler document for page counting, rendering, sizing and text search. load replaces
 * whatever was held before, and a locked document counts as a failed load. Each page query first
 * checks that a document is loaded and that the index is within 0 to numPages()-1. It then fetches
 * that page afresh and drops it on return. With nothing loaded, every query returns zero, an empty
 * result or false.
 */
#include "PdfDocument.h"

#include <poppler-qt6.h>

namespace rv {

PdfDocument::PdfDocument() = default;

PdfDocument::~PdfDocument() = default;

bool PdfDocument::load(const QString& path)
{
    // The assignment discards any earlier document even when this load fails, so a failed load
    // leaves nothing loaded.
    document_ = Poppler::Document::load(path);
    // A document that needs a password to open is dropped and reported like one that did not load.
    if (document_ && document_->isLocked())
        document_.reset();
    if (document_) {
        document_->setRenderHint(Poppler::Document::Antialiasing);
        document_->setRenderHint(Poppler::Document::TextAntialiasing);
    }
    return document_ != nullptr;
}

int PdfDocument::pageCount() const
{
    return document_ ? document_->numPages() : 0;
}

QImage PdfDocument::renderPage(int index, double dotsPerInch) const
{
    if (!document_ || index < 0 || index >= document_->numPages())
        return {};
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    return page ? page->renderToImage(dotsPerInch, dotsPerInch) : QImage();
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
    // An empty phrase yields no rectangles without fetching the page.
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
        // The stop request is checked before each page, so a cancelled search returns false just
        // as a search that found nothing does.
        if (stop.stop_requested())
            return false;
        const std::unique_ptr<Poppler::Page> page = document_->page(index);
        // The page text has its white-space runs collapsed to single spaces and is lowercased
        // before the plain substring test.
        if (page && page->text(QRectF()).simplified().toLower().contains(phrase))
            return true;
    }
    return false;
}

} // namespace rv
