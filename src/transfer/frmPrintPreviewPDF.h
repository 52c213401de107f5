#pragma once

#include "platform/files/FetchLimits.h"

#include <QDialog>
#include <QIODevice>
#include <QTemporaryDir>
#include <memory>

namespace rv {

class DocumentView;

// Shows a PDF document filling the dialog: pages one below the other, fitted to the width,
// zoomed, scrolled and printed from the view's tools.
class frmPrintPreviewPDF : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Title READ title WRITE setTitle)
    Q_PROPERTY(QString Source READ source WRITE setSource)
public:
    explicit frmPrintPreviewPDF(QWidget* parent = nullptr);
    ~frmPrintPreviewPDF() override;

    QString title() const { return title_; }
    void setTitle(const QString& value);
    QString source() const { return source_; }
    // What fetching the next source may take.
    void setFetchLimits(FetchLimits limits) { fetchLimits_ = std::move(limits); }
    // A file path or a web address; a web document is fetched into a private folder first.
    // A document that cannot be read leaves the dialog empty.
    void setSource(const QString& value);
    // The local file at path, already open: read from that open, never by path again.
    void setOpenedSource(const QString& path, std::unique_ptr<QIODevice> file);

    int shownPageCount() const;
    DocumentView* view() const { return Acrobat; }

private:
    QString title_;
    QString source_;
    std::unique_ptr<QTemporaryDir> fetched_;
    FetchLimits fetchLimits_;
    DocumentView* Acrobat = nullptr;
};

} // namespace rv
