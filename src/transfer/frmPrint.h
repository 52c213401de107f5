#pragma once

#include "IPrintTollBarHandler.h"
#include "TransferJobDialog.h"

#include <QTemporaryDir>
#include <memory>

class QAction;
class QToolBar;

namespace rv {

class PreviewBrowser;

// The print dialog: hands the queued documents one after another to the desktop's print
// command, fetching documents of a web source into a private folder first, and previews
// the selected document (PDF in its own dialog, other types through the browser's print
// preview).
class frmPrint : public TransferJobDialog, public IPrintTollBarHandler {
    Q_OBJECT
    Q_PROPERTY(QString SourceFolder READ sourceFolder WRITE setSourceFolder)
    Q_PROPERTY(QObject* ImagesList READ imagesList WRITE setImagesList)
    Q_PROPERTY(rv::QueuedListItems DownloadList READ downloadList WRITE setDownloadList)
public:
    explicit frmPrint(QWidget* parent = nullptr);
    ~frmPrint() override;

    void setImagesList(QObject* images);
    QueuedListItems downloadList() const { return DownloadList_; }
    void setDownloadList(const QueuedListItems& items);

    // Queues the nodes of the list's tree that have no children.
    Q_INVOKABLE void SetPrintTreeList(const rv::QueuedTreeNodes& nodes);
    // The short wait before each document goes to the printer.
    Q_INVOKABLE void zzz();
    Q_INVOKABLE void PreviewSelectedItem() override;

    // How long zzz waits, in milliseconds (about a second unless changed).
    void setShortWait(int milliseconds) { shortWaitMs_ = milliseconds; }
    bool browserReady() const noexcept { return BrowserReady_; }

    // Bytes per progress step for a total size.
    static Currency progressUnitFor(Currency total);

protected:
    void runJob() override { RunPrint(); }
    void showSelectedRowPaths() override { ShowSelectedPath(); }

private:
    void RunPrint();
    void ShowSelectedPath();
    QObject* ToolbarHandler() { return this; }
    void CalculateTotalSize();
    QString PrintFile(const QString& path);
    QString fetchCopy(const QString& url);
    void Tool_ButtonClick(QAction* button);
    void theList_Click();
    void IE_DocumentComplete(QObject* frame, const QString& url);

    QueuedListItems DownloadList_;
    Currency ProgressUnit_ = Currency::fromUnits(1);
    Currency Total_;
    bool BrowserReady_ = false;
    int shortWaitMs_ = 1000;
    int fetchCount_ = 0;
    std::unique_ptr<QTemporaryDir> fetched_;
    QToolBar* Tool = nullptr;
    QAction* previewButton_ = nullptr;
    PreviewBrowser* IE = nullptr;
};

} // namespace rv
