/*
 * Hosts a DocumentView that fills the dialog and feeds it a PDF in one of three ways: from a path,
 * from an address fetched into a temporary folder, or from a file the caller has already opened.
 * Fetch limits must be set before setSource, because the fetch uses whatever limits are held at
 * that moment. The temporary folder lives as long as the dialog, so a fetched file stays readable
 * while it is shown.
 */
#include "frmPrintPreviewPDF.h"

#include "TransferPaths.h"
#include "platform/automation/AutomationError.h"
#include "platform/files/HttpRequest.h"
#include "platform/widgets/DocumentView.h"
#include "shared/DebugTrace.h"

#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>

namespace rv {

frmPrintPreviewPDF::frmPrintPreviewPDF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintPreviewPDF"));
    setWindowTitle(QStringLiteral("Print Preview"));
    Acrobat = new DocumentView(this);
    Acrobat->setObjectName(QStringLiteral("Acrobat"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Acrobat);
    // Sized for the parent's screen when there is a parent, otherwise for the dialog's own screen.
    resize(DocumentView::sensibleWindowSize(parent ? parent->screen() : screen()));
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
        // Backslashes become slashes before the address is parsed for its name and fetched.
        source_.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Each web source gets a fresh folder; the previous one is released with its unique_ptr.
        fetched_ = std::make_unique<QTemporaryDir>();
        QString name = QFileInfo(QUrl(source_).path()).fileName();
        if (name.isEmpty())
            name = QStringLiteral("document.pdf");
        local = fetched_->filePath(name);
        if (resumeNext([&] { HttpRequest().getToFile(source_, local, fetchLimits_); }))
            local.clear();
    }
    if (!local.isEmpty())
        Acrobat->openPdf(local);
}

void frmPrintPreviewPDF::setOpenedSource(const QString& path, std::unique_ptr<QIODevice> file)
{
    source_ = path;
    Acrobat->openPdf(std::move(file), path);
}

int frmPrintPreviewPDF::shownPageCount() const
{
    return Acrobat->pageCount();
}

} // namespace rv
