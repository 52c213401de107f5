/*
 * Shows a document in a QTextBrowser: a local file is read directly, a web address is first
 * fetched into a temporary folder, and the content is shown as HTML or text by its suffix, then
 * DocumentComplete is emitted. ExecWB opens a print preview of the shown document.
 */
#include "PreviewBrowser.h"

#include "TransferPaths.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/files/HttpRequest.h"
#include "platform/modal/ModalSeam.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>

namespace rv {

PreviewBrowser::PreviewBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("IE"));
    // Clicking a link does not load it.
    setOpenLinks(false);
}

PreviewBrowser::~PreviewBrowser() = default;

void PreviewBrowser::Navigate(const QString& url)
{
    location_ = url;
    clear();
    if (url != QLatin1String("about:blank")) {
        if (isWebAddress(url)) {
            // Replacing fetched_ deletes the previous page's temporary folder.
            fetched_ = std::make_unique<QTemporaryDir>();
            QString name = QFileInfo(QUrl(url).path()).fileName();
            if (name.isEmpty())
                name = QStringLiteral("page.html");
            const QString local = fetched_->filePath(name);
            // A failed or stopped fetch is caught by resumeNext and leaves the page cleared.
            if (!resumeNext([&] { HttpRequest().getToFile(url, local, fetchLimits_); }))
                showFile(local);
        } else {
            showFile(QUrl(url).toLocalFile());
        }
    }
    emit DocumentComplete(this, url);
}

void PreviewBrowser::navigateOpened(const QString& url, QIODevice& file)
{
    location_ = url;
    clear();
    // The open device is read instead of reopening by path; the path only chooses HTML or text by
    // its suffix.
    showContent(file.readAll(), QUrl(url).toLocalFile());
    emit DocumentComplete(this, url);
}

void PreviewBrowser::showFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    showContent(file.readAll(), path);
}

void PreviewBrowser::showContent(const QByteArray& content, const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The content is decoded as UTF-8 whatever encoding it declares.
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        setHtml(QString::fromUtf8(content));
    else
        setPlainText(QString::fromUtf8(content));
}

void PreviewBrowser::Quit()
{
    clear();
    location_.clear();
    fetched_.reset();
}

void PreviewBrowser::ExecWB(int command, int /*option*/)
{
    if (command != OLECMDID_PRINTPREVIEW)
        return;
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintPreviewDialog preview(&printer, window());
    preview.setObjectName(QStringLiteral("PrintPreview"));
    // The preview asks for pages through paintRequested, and each time the whole text document is
    // printed onto its printer.
    connectHandler(&preview, &QPrintPreviewDialog::paintRequested, this,
                   [this](QPrinter* target) { document()->print(target); });
    ShowModal(preview, window());
}

} // namespace rv
