#pragma once

#include <QIODevice>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <stop_token>

namespace Poppler {
class Document;
}

namespace rv {

// A PDF file opened for display: its pages rendered as images.
class PdfDocument {
public:
    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // False when the file cannot be read as a PDF or is locked with a password.
    bool load(const QString& path);
    // The same for a file already open, which the document keeps and reads as it needs.
    bool load(std::unique_ptr<QIODevice> file);
    bool isLoaded() const noexcept { return document_ != nullptr; }
    int pageCount() const;
    // The file load(path) read; empty for a document read from an open file.
    QString path() const { return path_; }
    // The page (0-based) at the given resolution, or the region of it (pixels of the whole
    // page at that resolution; empty: all of it); a null image when it cannot be drawn or
    // stop was requested meanwhile, which ends the drawing early where the page allows.
    QImage renderPage(int index, double dotsPerInch, const QRect& region = {},
                      std::stop_token stop = {}) const;
    // The page's size in points (1/72 inch); empty when there is no such page.
    QSizeF pageSize(int index) const;
    // Where the phrase occurs on the page, ignoring letter case, in points from the page's
    // top left corner.
    QList<QRectF> findText(int index, const QString& phrase) const;
    // Whether the text of some page, lower-cased and with every run of white space read
    // as one blank, contains the phrase (given in lower case with single blanks). Once stop
    // is requested it reads no further page and answers false.
    bool containsText(const QString& phrase, std::stop_token stop = {}) const;

private:
    bool accept(std::unique_ptr<Poppler::Document> document);

    QString path_;
    std::unique_ptr<QIODevice> file_; // read by document_, so gone after it
    std::unique_ptr<Poppler::Document> document_;
};

} // namespace rv
