#include "frmPrintPreviewPDF.h"

#include "TransferPaths.h"
#include "platform/AutomationError.h"
#include "platform/HttpRequest.h"
#include "platform/PdfDocument.h"
#include "shared/DebugTrace.h"

#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace rv {

namespace {

constexpr double PreviewDotsPerInch = 96.0;

} // namespace

frmPrintPreviewPDF::frmPrintPreviewPDF(QWidget* parent)
    : QDialog(parent), document_(std::make_unique<PdfDocument>())
{
    setObjectName(QStringLiteral("frmPrintPreviewPDF"));
    setWindowTitle(QStringLiteral("Print Preview"));
    Acrobat = new QScrollArea(this);
    Acrobat->setObjectName(QStringLiteral("Acrobat"));
    Acrobat->setWidgetResizable(true);
    auto* pageColumn = new QWidget(Acrobat);
    pages_ = new QVBoxLayout(pageColumn);
    pages_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Acrobat->setWidget(pageColumn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Acrobat);
    resize(640, 800);
    DebugTrace(objectName() + QStringLiteral(" was loaded"));
}

frmPrintPreviewPDF::~frmPrintPreviewPDF()
{
    DebugTrace(objectName() + QStringLiteral(" was unloaded"));
}

void frmPrintPreviewPDF::setTitle(const QString& value)
{
    title_ = value;
    setWindowTitle(QStringLiteral("Print Preview: ") + value);
}

void frmPrintPreviewPDF::setSource(const QString& value)
{
    source_ = value;
    QString local = value;
    if (isWebAddress(value)) {
        source_.replace(QLatin1Char('\\'), QLatin1Char('/'));
        fetched_ = std::make_unique<QTemporaryDir>();
        QString name = QFileInfo(QUrl(source_).path()).fileName();
        if (name.isEmpty())
            name = QStringLiteral("document.pdf");
        local = fetched_->filePath(name);
        if (resumeNext([&] { HttpRequest().getToFile(source_, local); }))
            local.clear();
    }
    if (!local.isEmpty())
        document_->load(local);
    showPages();
}

void frmPrintPreviewPDF::showPages()
{
    while (QLayoutItem* item = pages_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    shownPages_ = 0;
    for (int i = 0; i < document_->pageCount(); ++i) {
        const QImage image = document_->renderPage(i, PreviewDotsPerInch);
        if (image.isNull())
            continue;
        auto* page = new QLabel(pages_->parentWidget());
        page->setPixmap(QPixmap::fromImage(image));
        pages_->addWidget(page);
        ++shownPages_;
    }
}

} // namespace rv
