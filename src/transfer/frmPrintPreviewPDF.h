#pragma once

#include <QDialog>
#include <QTemporaryDir>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace rv {

class PdfDocument;

// Shows a PDF document filling the dialog, one page below the other.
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
    // A file path or a web address; a web document is fetched into a private folder first.
    // A document that cannot be read leaves the dialog empty.
    void setSource(const QString& value);

    int shownPageCount() const noexcept { return shownPages_; }

private:
    void showPages();

    QString title_;
    QString source_;
    std::unique_ptr<PdfDocument> document_;
    std::unique_ptr<QTemporaryDir> fetched_;
    QScrollArea* Acrobat = nullptr;
    QVBoxLayout* pages_ = nullptr;
    int shownPages_ = 0;
};

} // namespace rv
