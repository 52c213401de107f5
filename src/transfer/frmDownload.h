#pragma once

#include "TransferJobDialog.h"
#include "platform/files/SafeFileCopy.h"
#include "platform/xml/XmlDocument.h"

#include <QSet>
#include <deque>
#include <limits>
#include <memory>
#include <optional>

namespace rv {

class BackgroundFileCopier;
class CallBackOverwrite;
class DestinationFolders;
class HttpRequest;
class PendingFileCopy;

// The download dialog: copies the queued documents from the submission's source (a folder
// or a web address) into the destination folder under their relative paths, asking before
// it replaces a file, then writes the reduced index "CTOCindex.xml" into the newest
// sequence's folder and copies the util files. A local source's files are read only where
// they really lie inside it; everything written stays inside the destination, which must lie
// outside the submission. The list sets the properties in the order declared here and then
// shows the dialog modally.
class frmDownload : public TransferJobDialog {
    Q_OBJECT
    Q_PROPERTY(QString DestinationFolder READ destinationFolder WRITE setDestinationFolder)
    Q_PROPERTY(QString SourceFolder READ sourceFolder WRITE setSourceFolder)
    Q_PROPERTY(rv::XmlNode DOMDocument READ domDocument WRITE setDOMDocument)
    Q_PROPERTY(QObject* ImagesList READ imagesList WRITE setImagesList)
    Q_PROPERTY(rv::QueuedListItems DownloadList READ downloadList WRITE setDownloadList)
public:
    explicit frmDownload(QWidget* parent = nullptr);
    ~frmDownload() override;

    QString destinationFolder() const { return DestinationFolder_; }
    void setDestinationFolder(const QString& value);
    // The private copy the job prunes; the page's document is never changed.
    XmlNode domDocument() const { return DocumentCopy_; }
    void setDOMDocument(const XmlNode& node);
    void setImagesList(QObject* images);
    QueuedListItems downloadList() const { return QueuedItems_; }
    void setDownloadList(const QueuedListItems& items);

protected:
    void runJob() override { RunDownload(); }
    void showSelectedRowPaths() override { ShowSelectedPaths(); }
    void settleRows(bool all) override;
    void jobCancelled() override;

private:
    // A queued document whose copy goes on in the background.
    struct CopyingRow {
        int index;
        std::shared_ptr<PendingFileCopy> copy;
    };

    void RunDownload();
    void ShowSelectedPaths();
    // Copies one document and returns its status. In the background (queued rows of a local
    // source), copies go a few at a time and are put in place in row order: no status then,
    // the row finishes in settleRows, or was put back in the queue after Cancel or Abort.
    std::optional<QString> CopyFile(const QString& href, bool inBackground = false);
    BackgroundFileCopier& copier();
    // Copies src to dst on a worker while the window answers. With stopsWithJob, Cancel
    // stops the copy, which leaves nothing behind, and raises AutomationError 16640.
    std::shared_ptr<PendingFileCopy> copyWhilePumping(const QString& src, const QString& dst,
                                                      bool stopsWithJob);
    // Copies src to dst (placing a background copy first, when there is one) under the
    // error box; status gets the error text. Without stopsWithJob a copy is finished
    // after Cancel (the row in hand).
    StepOutcome copyGuarded(const QString& src, const QString& dst, QString& status,
                            const std::shared_ptr<PendingFileCopy>& staged, bool stopsWithJob);
    // Finishes every copying row before a box or prompt, so they come in row order. False
    // when the row in hand lies behind the job's last row (Cancel, or Abort on one of
    // them): it is then put back.
    bool settleBeforeAsking();
    void finishCopyingRow(const CopyingRow& row);
    // Puts the copying rows after last back in the queue, their copies dropped.
    void dropCopiesAfter(int last);
    bool isCopyingTo(const QString& dst) const;
    bool IsInDownloadList(const QString& id) const;
    void CalculateTotalSize();
    // Raises when the source or destination folder was not given.
    void checkRoots() const;
    void checkDestination() const;
    // Refuses a destination in the submission before anything is written; false then.
    bool checkDestinationOutsideSource();
    void writeIndex(const QString& xml);
    // Copies the util files one after the other until the job ends.
    void copyUtilFiles();

    QString DestinationFolder_;
    QueuedListItems QueuedItems_;
    QSet<QString> queuedKeys_;
    std::unique_ptr<DestinationFolders> folders_;
    SourceOpener openSource_; // a local source's documents, confined to it
    QSet<QString> written_;
    XmlNode DocumentCopy_;
    std::unique_ptr<HttpRequest> HttpRequest_;
    std::unique_ptr<BackgroundFileCopier> copier_;
    std::deque<CopyingRow> copying_; // in row order
    // Dropped copies, until they have stopped.
    std::deque<std::shared_ptr<PendingFileCopy>> stopping_;
    // The copy that ends with the job (a util file), while it is waited for.
    std::shared_ptr<PendingFileCopy> copyEndingWithJob_;
    // The last row the job handles: the one in hand at Cancel, or the one aborted.
    int lastRow_ = std::numeric_limits<int>::max();
    std::unique_ptr<CallBackOverwrite> OverwriteCallBack_;
    Currency TotalSize_;
    QGroupBox* frameDestination_ = nullptr;
    QLineEdit* txtDestination = nullptr;
};

} // namespace rv
