/*
 * Runs the print job over the queued rows and previews the selected document. RunPrint sizes the
 * progress bar from the total size. Then, for each row, it checks that the href stays inside the
 * source folder and hands printable types to PrintFile. PrintFile checks a local file by opening
 * it, waits briefly, fetches a web document into a numbered temporary folder and passes the result
 * to the shell's print command. The toolbar calls the invokable method named by the clicked
 * action, so the preview button reaches PreviewSelectedItem. A hidden browser loads previews; its
 * first load only marks it ready, and later loads of the selected document open the print preview.
 */
#include "frmPrint.h"

#include "PreviewBrowser.h"
#include "SourceDocument.h"
#include "TransferPaths.h"
#include "frmPrintPreviewPDF.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/files/HttpRequest.h"
#include "platform/files/PrintVerb.h"
#include "platform/modal/ModalSeam.h"
#include "shared/DebugTrace.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace rv {

namespace {

// Types are judged by the last three characters, lower-cased: "a.PDF" gives "pdf", but "a.docx"
// gives "ocx" and is not printable.
QString lastThree(const QString& href)
{
    return href.right(3).toLower();
}

bool isPrintable(const QString& href)
{
    static const QStringList types{QStringLiteral("rtf"), QStringLiteral("pdf"),
                                   QStringLiteral("txt"), QStringLiteral("doc")};
    return types.contains(lastThree(href));
}

// "tml" lets ".html" names through, along with any other name ending in those three letters.
bool isPreviewable(const QString& href)
{
    static const QStringList types{QStringLiteral("pdf"), QStringLiteral("xml"),
                                   QStringLiteral("htm"), QStringLiteral("tml")};
    return types.contains(lastThree(href));
}

// Runs normalizePath and then lower-cases, so the browser's reported location and an href can be
// compared without regard to case.
QString comparable(QString text)
{
    return normalizePath(text).toLower();
}

} // namespace

frmPrint::frmPrint(QWidget* parent)
    : TransferJobDialog(QStringLiteral("Printing"), 4440, 5415, parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    setCloseOnCancel(true);

    Tool = new QToolBar(this);
    Tool->setObjectName(QStringLiteral("Tool"));
    previewButton_ = Tool->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     QStringLiteral("Print Preview"));
    previewButton_->setObjectName(QStringLiteral("PreviewSelectedItem"));
    previewButton_->setToolTip(QStringLiteral("Print Preview"));
    connectHandler(Tool, &QToolBar::actionTriggered, this,
                   [this](QAction* button) { Tool_ButtonClick(button); });
    topArea_->addWidget(Tool);

    connectHandler(theList, &QTreeWidget::itemClicked, this, [this] { theList_Click(); });

    // The browser lies outside the visible part of the dialog; it only loads pages for the
    // print preview.
    IE = new PreviewBrowser(this);
    IE->hide();
    connectHandler(IE, &PreviewBrowser::DocumentComplete, this,
                   [this](QObject* frame, const QString& url) { IE_DocumentComplete(frame, url); });
    IE->Navigate(QStringLiteral("about:blank"));
    // The load of this blank page is expected to raise the first DocumentComplete, which only sets
    // BrowserReady_.
    DoEvents();
    DebugTrace(objectName() + QStringLiteral(" was loaded"));
}

frmPrint::~frmPrint()
{
    // Errors are of no interest once the dialog goes.
    resumeNext([this] {
        // Quit is only called once something other than the blank page was loaded.
        if (IE->LocationURL() != QLatin1String("about:blank"))
            IE->Quit();
    });
    DebugTrace(objectName() + QStringLiteral(" was unloaded"));
}

void frmPrint::setImagesList(QObject* images)
{
    setImages(images);
    // The first two header columns take the images at indices 0 and 1; the third takes the one
    // keyed "net".
    theList->headerItem()->setIcon(0, imageIconAt(0));
    theList->headerItem()->setIcon(1, imageIconAt(1));
    theList->headerItem()->setIcon(2, imageIcon(QStringLiteral("net")));
    // The list's images carry the preview button's "view" image too.
    const QIcon view = imageIcon(QStringLiteral("view"));
    // When the list has no "view" image, the standard icon set in the constructor stays.
    if (!view.isNull())
        previewButton_->setIcon(view);
}

void frmPrint::setDownloadList(const QueuedListItems& items)
{
    DownloadList_ = items;
    for (const QueuedListItem& item : items)
        addRow(item.Key, item.Text, item.SmallIcon, item.SizeText, item.Tag);
}

void frmPrint::SetPrintTreeList(const QueuedTreeNodes& nodes)
{
    for (const QueuedTreeNode& node : nodes) {
        // Only leaf nodes are queued, each with a size taken from its tag.
        if (node.Children != 0)
            continue;
        addRow(node.Key, node.Text, QString(), sizeOf(node.Tag.get()).toString(), node.Tag);
    }
}

// Each tier keeps the step count below 1,048,576 up to 1 TiB. For example, 5 MiB (5,242,880 bytes)
// is below 1 GiB, so the unit is 1024 and there are 5120 steps. Totals of 1 TiB and above count in
// gibibytes.
Currency frmPrint::progressUnitFor(Currency total)
{
    constexpr std::int64_t KiB = 1024;
    const Currency mebibyte = Currency::fromUnits(KiB * KiB);
    const Currency gibibyte = Currency::fromUnits(KiB * KiB * KiB);
    const Currency tebibyte = Currency::fromUnits(KiB * KiB * KiB * KiB);
    if (total < mebibyte)
        return Currency::fromUnits(1);
    if (total < gibibyte)
        return Currency::fromUnits(KiB);
    if (total < tebibyte)
        return mebibyte;
    return gibibyte;
}

void frmPrint::CalculateTotalSize()
{
    Total_ = totalSize();
    ProgressUnit_ = progressUnitFor(Total_);
}

void frmPrint::zzz()
{
    // A monotonic clock: the wait ends after the same time whatever the wall clock does.
    QElapsedTimer clock;
    clock.start();
    do {
        DoEvents();
        // The last pass skips the sleep, so the wait overshoots by one event pass at most. With a
        // wait of zero or less, events are still processed once.
        if (clock.elapsed() < shortWaitMs_)
            QThread::msleep(10);
    } while (clock.elapsed() < shortWaitMs_);
}

void frmPrint::RunPrint()
{
    cmClose->setFocus();
    Progress->setMinimum(0);
    Progress->setValue(0);
    CalculateTotalSize();
    const double unit = ProgressUnit_.toDouble();
    // For example, a 3 MiB total with unit 1024 gives 3072 + 2 = 3074 steps; the clamp below keeps
    // the value in int range.
    const double steps = std::nearbyint(Total_.toDouble() / unit) + 2;
    Progress->setMaximum(static_cast<int>(std::min<double>(steps, 1 << 30)));

    handleRows(unit, [this](QObject*, const QString& href) {
        const QString path = SourceFolder_ + normalizePath(href);
        showPath(txtTarget, path);
        // A path that would leave the source folder is an item error; nothing is printed.
        QString status;
        if (guarded([&] { documentPath(SourceFolder_, href); },
                    [&] { return QStringLiteral("Source: ") + path; }, status) != StepOutcome::Done)
            return status;
        // Other types are not errors; the row just gets this status line.
        return isPrintable(href) ? PrintFile(path)
                                 : QStringLiteral("Files of this type currently are not supported");
    });
    // Filled to the end whatever the rounding left, once every row has been handled.
    Progress->setValue(Progress->maximum());
    DoEvents();
}

QString frmPrint::fetchCopy(const QString& url)
{
    // Created on the first fetch and kept until the dialog is destroyed, when QTemporaryDir
    // removes it with its contents.
    if (!fetched_)
        fetched_ = std::make_unique<QTemporaryDir>();
    if (!fetched_->isValid())
        throw AutomationError(ErrPathNotFound, fetched_->errorString());
    // One folder per fetch keeps the document's own name for the printer.
    const QString folder = fetched_->filePath(QString::number(++fetchCount_));
    QDir().mkpath(folder);
    QString name = QFileInfo(QUrl(url).path()).fileName();
    // An address that ends in "/" has no file name part.
    if (name.isEmpty())
        name = QStringLiteral("document");
    const QString local = folder + QLatin1Char('/') + name;
    HttpRequest().getToFile(url, local, fetchLimits(jobRow(), true));
    return local;
}

QString frmPrint::PrintFile(const QString& path)
{
    // Returned when every step succeeds; a failing guarded step puts its error text here and
    // returns at once.
    QString status = QStringLiteral("Sent to printing host");
    QString target = path;
    // The local copy once there is one.
    const auto sourceLine = [&] { return QStringLiteral("Source: ") + target; };
    // Only a regular file inside the source folder goes to the printer, which would wait
    // for ever on a pipe.
    if (!isWebAddress(path) && guarded([&] { openSourceDocument(*sourceFiles(), path); },
                                       sourceLine, status) != StepOutcome::Done)
        return status;
    // Runs before every document, whether local or fetched.
    zzz();
    if (isWebAddress(path)) {
        const QString url = normalizePath(path);
        // From here on, target is the local copy, so the print command and any error's source line
        // use it.
        if (guarded([&] { target = fetchCopy(url); }, sourceLine, status) != StepOutcome::Done)
            return status;
    }
    if (guarded([&] { printWithShell(target); }, sourceLine, status) != StepOutcome::Done)
        return status;
    DoEvents();
    return status;
}

void frmPrint::ShowSelectedPath()
{
    const int selected = selectedRow();
    // While the job runs, a click does not move the target box away from the row being printed.
    if (selected < 0 || jobRunning_)
        return;
    resumeNext(
        [&] { showPath(txtTarget, SourceFolder_ + normalizePath(hrefOf(rowTag(selected)))); });
}

void frmPrint::theList_Click()
{
    const int selected = selectedRow();
    if (selected < 0)
        return;
    resumeNext([&] { ShowSelectedPath(); });
    // A separate resumeNext, so a failure while showing the path does not leave the preview button
    // in its old state.
    resumeNext([&] { previewButton_->setEnabled(isPreviewable(hrefOf(rowTag(selected)))); });
}

void frmPrint::Tool_ButtonClick(QAction* button)
{
    // The action's object name picks the method on ToolbarHandler; "PreviewSelectedItem" is the
    // preview button's name.
    resumeNext([&] { callByName(ToolbarHandler(), button->objectName()); });
}

void frmPrint::PreviewSelectedItem()
{
    const int selected = selectedRow();
    if (selected < 0)
        return;
    // A document outside the source folder, or one that is no regular file, is never shown;
    // the one shown is read from the open that checked it.
    QString path;
    std::unique_ptr<QFile> opened;
    // resumeNext returns true when the block failed; nothing is previewed then.
    if (resumeNext([&] {
            path = documentPath(SourceFolder_, hrefOf(rowTag(selected)));
            if (!isWebAddress(path))
                opened = openSourceDocument(*sourceFiles(), path);
        }))
        return;
    // The choice rests on the resolved path's last three letters.
    if (lastThree(path) == QLatin1String("pdf")) {
        frmPrintPreviewPDF preview(this);
        preview.setTitle(row(selected)->text(0));
        preview.setFetchLimits(fetchLimits(selected, false));
        // A local file is read through the open that checked it; a web address is fetched by the
        // preview itself.
        if (opened)
            preview.setOpenedSource(path, std::move(opened));
        else
            preview.setSource(path);
        // If a close was requested by the time the source is set, the preview is not shown.
        if (closeRequested())
            return;
        zzz();
        ShowModal(preview, this);
        return;
    }
    // A file name may hold "#", "?" or "%", which an address must escape.
    const QString address =
        isWebAddress(path) ? path
                           : QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
    IE->setFetchLimits(fetchLimits(selected, false));
    if (opened)
        IE->navigateOpened(address, *opened);
    else
        IE->Navigate(address);
}

void frmPrint::IE_DocumentComplete(QObject* /*frame*/, const QString& url)
{
    // The first completion, the blank page from the constructor, only marks the browser as ready.
    if (!BrowserReady_) {
        BrowserReady_ = true;
        return;
    }
    if (url == QLatin1String("about:blank"))
        return;
    resumeNext([&] {
        const int selected = selectedRow();
        if (selected < 0 || !rowTag(selected))
            return;
        // A file's address is escaped; its path is what the href names.
        const QUrl address(url);
        const QString shown = address.isLocalFile() ? address.toLocalFile() : url;
        // Print preview opens only when the loaded location still contains the selected row's
        // href. For example, "/src/docs/a.htm" contains "docs/a.htm". Loads of other pages, or a
        // change of selection, bring up no prompt.
        if (comparable(shown).contains(comparable(hrefOf(rowTag(selected)))))
            IE->ExecWB(PreviewBrowser::OLECMDID_PRINTPREVIEW,
                       PreviewBrowser::OLECMDEXECOPT_PROMPTUSER);
    });
}

} // namespace rv
