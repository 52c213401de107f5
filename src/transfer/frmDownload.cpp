#include "frmDownload.h"

#include "CallBackOverwrite.h"
#include "DestinationFolders.h"
#include "IndexPruning.h"
#include "SourceDocument.h"
#include "TransferPaths.h"
#include "platform/automation/AutomationError.h"
#include "platform/files/HttpRequest.h"
#include "platform/files/PendingFileCopy.h"
#include "platform/files/SafeFileCopy.h"
#include "platform/modal/ModalSeam.h"
#include "platform/work/BackgroundFileCopier.h"
#include "shared/DebugTrace.h"
#include "submission/SubmissionLayout.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace rv {

namespace {

constexpr int ProgressMaximum = 10000;

// How often a wait for a copy lets the window answer.
constexpr std::chrono::milliseconds PumpInterval{50};

// Waits for a copy while the window answers.
void waitPumping(PendingFileCopy& copy)
{
    while (!copy.waitFor(PumpInterval))
        DoEvents();
}

QString copyDetails(const QString& src, const QString& dst)
{
    return QStringLiteral("Source: %1\nDestination: %2").arg(src, dst);
}

} // namespace

frmDownload::frmDownload(QWidget* parent)
    : TransferJobDialog(QStringLiteral("Download"), 4335, 6480, parent),
      HttpRequest_(std::make_unique<HttpRequest>())
{
    setObjectName(QStringLiteral("frmDownload"));
    frameDestination_ = new QGroupBox(QStringLiteral("Destination"), this);
    txtDestination = new QLineEdit(frameDestination_);
    txtDestination->setObjectName(QStringLiteral("txtDestination"));
    txtDestination->setReadOnly(true);
    (new QVBoxLayout(frameDestination_))->addWidget(txtDestination);
    pathFrames_->addWidget(frameDestination_);
    DebugTrace(objectName() + QStringLiteral(" was loaded"));
}

frmDownload::~frmDownload()
{
    DebugTrace(objectName() + QStringLiteral(" was unloaded"));
}

void frmDownload::setDestinationFolder(const QString& value)
{
    DestinationFolder_ = normalisedRoot(value);
}

void frmDownload::setDOMDocument(const XmlNode& node)
{
    if (node.isNull()) {
        DocumentCopy_ = {};
        return;
    }
    // An independent copy of the whole document, so pruning never reaches the page's model.
    DocumentCopy_ = node.ownerDocument().cloneDocument().documentElement();
}

void frmDownload::setImagesList(QObject* images)
{
    setImages(images);
    theList->headerItem()->setIcon(0, imageIcon(QStringLiteral("title")));
    theList->headerItem()->setIcon(1, imageIcon(QStringLiteral("filesize")));
    theList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

void frmDownload::setDownloadList(const QueuedListItems& items)
{
    QueuedItems_ = items;
    queuedKeys_.clear();
    for (const QueuedListItem& item : items) {
        queuedKeys_.insert(item.Key);
        addRow(item.Key, item.Text, item.SmallIcon, item.SizeText, item.Tag);
    }
}

bool frmDownload::IsInDownloadList(const QString& id) const
{
    return queuedKeys_.contains(QStringLiteral("L") + id);
}

void frmDownload::CalculateTotalSize()
{
    TotalSize_ = Currency::fromDouble(totalSize().toDouble() / 10000.0);
    if (TotalSize_.scaled == 0)
        TotalSize_ = Currency::fromUnits(1);
}

void frmDownload::RunDownload()
{
    if (!checkDestinationOutsideSource())
        return;
    folders_ = std::make_unique<DestinationFolders>(DestinationFolder_);
    if (!isWebAddress(SourceFolder_))
        openSource_ = [files = sourceFiles()](const QString& path) {
            return openSourceDocument(*files, path);
        };
    Progress->setRange(0, ProgressMaximum);
    Progress->setValue(0);
    OverwriteCallBack_ = std::make_unique<CallBackOverwrite>();
    written_.reserve(rowCount());
    CalculateTotalSize();
    theList->setFocus();

    // The index lists what was queued, whatever happens to each copy.
    QString indexXml;
    if (DocumentCopy_)
        indexXml = PruneDocument(DocumentCopy_,
                                 [this](const QString& id) { return IsInDownloadList(id); });
    DoEvents();

    handleRows(TotalSize_.toDouble(), [this](QObject*, const QString& href) {
        showPath(txtTarget, SourceFolder_ + normalizePath(href));
        showPath(txtDestination, DestinationFolder_ + normalizePath(href));
        return CopyFile(href, true);
    });

    if (jobRunning_ && DocumentCopy_)
        writeIndex(indexXml);
    Progress->setValue(Progress->maximum());
    DoEvents();
    copyUtilFiles();
}

bool frmDownload::checkDestinationOutsideSource()
{
    // Copies into the submission would replace the documents they are read from, and the
    // index would land in one of its sequences.
    const QString overlap = destinationOverlap(SourceFolder_, DestinationFolder_);
    if (overlap.isEmpty())
        return true;
    jobRunning_ = false;
    txtStatus->setText(QStringLiteral("Operation was aborted"));
    MsgBox(overlap, vbOKOnly | vbExclamation, QStringLiteral("Download"), this);
    return false;
}

void frmDownload::writeIndex(const QString& xml)
{
    const std::optional<QString> token = newestSequenceToken(DocumentCopy_);
    if (!token)
        return;
    const QString path =
        DestinationFolder_ + checkedRelativePath(*token) + QStringLiteral("/CTOCindex.xml");
    // A failed write (a full disk) shows its box like a document's and keeps the old index.
    // Without a destination the index would land in the working folder.
    QString status;
    const StepOutcome outcome = guarded(
        [&] {
            checkDestination();
            folders_->makeFolderOf(path);
            writeIndexFile(path, xml);
        },
        [&] { return QStringLiteral("Destination: ") + path; }, status);
    if (outcome == StepOutcome::Done)
        written_.insert(path);
    else if (outcome == StepOutcome::Ignored)
        txtStatus->setText(QStringLiteral("Error occured: ") + status);
    DoEvents();
}

void frmDownload::copyUtilFiles()
{
    if (!DocumentCopy_)
        return;
    for (const XmlNode& util : DocumentCopy_.selectNodes(QStringLiteral("//util"))) {
        // Cancel, or Abort in an error box, ends the job here too.
        if (!jobRunning_)
            return;
        CopyFile(util.attributeText(QStringLiteral("href")));
        DoEvents();
    }
}

std::optional<QString> frmDownload::CopyFile(const QString& href, bool inBackground)
{
    QString status = QStringLiteral("Downloaded");
    const QString relative = normalizePath(href);
    const QString src = SourceFolder_ + relative;
    const QString dst = DestinationFolder_ + relative;
    // A web source is fetched one document at a time.
    const bool background = inBackground && !isWebAddress(src);
    // A row behind the one in hand at Cancel is not started: it stays in the queue.
    if (background && jobRow() > lastRow_) {
        requeueRow(jobRow());
        return std::nullopt;
    }

    // A path that would leave its root, or a folder that cannot be made inside the
    // destination, fails here, before anything is written.
    bool freshFolder = false;
    const auto prepare = [&] {
        checkRoots();
        checkedRelativePath(href);
        freshFolder = folders_->makeFolderOf(dst);
    };
    if (background && resumeNext(prepare) && !settleBeforeAsking())
        return std::nullopt;
    if (guarded(
            prepare, [&] { return copyDetails(src, dst); }, status) != StepOutcome::Done)
        return status;

    // A copy still under way to the same target decides whether this one replaces a file.
    if (isCopyingTo(dst) && !settleBeforeAsking())
        return std::nullopt;
    // A folder this dialog made holds nothing but what the dialog wrote into it.
    if (freshFolder ? written_.contains(dst) : isRegularFile(dst)) {
        // Existing util files are left as they are: a util folder of the document's own
        // path, not one the destination happens to lie in.
        if ((u'/' + relative).contains(u'/' + layout::kUtilFolder + u'/'))
            return QString();
        if (background && !settleBeforeAsking())
            return std::nullopt;
        showJobRow();
        if (!OverwriteCallBack_->DoOverwrite(dst, this))
            return QStringLiteral("Skipped");
    }
    if (background) {
        copying_.push_back({jobRow(), copier().copy(src, dst, openSource_)});
        return std::nullopt;
    }
    copyGuarded(src, dst, status, {}, true);
    return status;
}

BackgroundFileCopier& frmDownload::copier()
{
    if (!copier_)
        copier_ = std::make_unique<BackgroundFileCopier>();
    return *copier_;
}

std::shared_ptr<PendingFileCopy>
frmDownload::copyWhilePumping(const QString& src, const QString& dst, bool stopsWithJob)
{
    // A large file keeps the window painted and Cancel within reach.
    std::shared_ptr<PendingFileCopy> copy = copier().copy(src, dst, openSource_);
    // Cancel drops it from its handler, before anything else runs.
    if (stopsWithJob)
        copyEndingWithJob_ = copy;
    const auto forget = qScopeGuard([&] {
        if (stopsWithJob)
            copyEndingWithJob_.reset();
    });
    while (!copy->waitFor(PumpInterval)) {
        DoEvents();
        if (stopsWithJob && !jobRunning_) {
            copy->drop();
            waitPumping(*copy); // nothing of it is left once the step has ended
            throw AutomationError(ErrCancelPressed,
                                  QStringLiteral("The copy was cancelled: %1").arg(src));
        }
    }
    return copy;
}

TransferJobDialog::StepOutcome
frmDownload::copyGuarded(const QString& src, const QString& dst, QString& status,
                         const std::shared_ptr<PendingFileCopy>& staged, bool stopsWithJob)
{
    std::shared_ptr<PendingFileCopy> copy = staged;
    return guarded(
        [&] {
            try {
                if (isWebAddress(src)) {
                    folders_->makeFolderOf(dst);
                    HttpRequest_->getToFile(src, dst, fetchLimits(jobRow(), jobRow() >= 0));
                } else {
                    // Retry copies again, on a worker as the first time.
                    if (!copy) {
                        folders_->makeFolderOf(dst);
                        copy = copyWhilePumping(src, dst, stopsWithJob);
                    }
                    std::exchange(copy, nullptr)->place();
                }
            } catch (const AutomationError& error) {
                if (error.number() == ErrPathNotFound)
                    folders_->forget(dst);
                throw;
            }
            written_.insert(dst);
        },
        [&] { return copyDetails(src, dst); }, status);
}

void frmDownload::settleRows(bool all)
{
    const std::size_t inFlight = 4 * std::size_t(copier_ ? copier_->workers() : 1);
    while (!copying_.empty()) {
        // The first row still copying is the one in hand: Cancel and Abort drop only the
        // rows behind it, so it stays at the front until it is finished.
        const CopyingRow head = copying_.front();
        if (!all && copying_.size() < inFlight && !head.copy->finished())
            return;
        // A long copy keeps the window painted and Cancel within reach.
        waitPumping(*head.copy);
        finishCopyingRow(head);
        copying_.pop_front();
    }
    if (!all)
        return;
    // Once the rows have ended nothing of a dropped copy is written any more, temporary
    // files included; each stops at its next chunk.
    while (!stopping_.empty()) {
        waitPumping(*stopping_.front());
        stopping_.pop_front();
    }
}

void frmDownload::finishCopyingRow(const CopyingRow& row)
{
    QString status = QStringLiteral("Downloaded");
    const int inHand = jobRow();
    setJobRow(row.index); // the box is about this row
    const StepOutcome outcome =
        copyGuarded(row.copy->source(), row.copy->target(), status, row.copy, false);
    finishRow(row.index, status);
    // After an Abort the job ends on the failing row, which stays the one in hand (and
    // selected), as it would had it been copied in sequence.
    if (outcome != StepOutcome::Aborted) {
        setJobRow(inHand);
        return;
    }
    lastRow_ = row.index;
    dropCopiesAfter(row.index);
}

void frmDownload::jobCancelled()
{
    // The row in hand is the first still copying, else the one the loop is at (or takes
    // next); the rows begun behind it are not finished.
    lastRow_ = copying_.empty() ? std::max(jobRow(), 0) : copying_.front().index;
    dropCopiesAfter(lastRow_);
    if (copyEndingWithJob_)
        copyEndingWithJob_->drop();
}

void frmDownload::dropCopiesAfter(int last)
{
    // Those under way stop at their next chunk; nothing of them is put in place.
    while (!copying_.empty() && copying_.back().index > last) {
        CopyingRow row = std::move(copying_.back());
        copying_.pop_back();
        row.copy->drop();
        requeueRow(row.index);
        stopping_.push_back(std::move(row.copy));
    }
}

bool frmDownload::isCopyingTo(const QString& dst) const
{
    return std::any_of(copying_.cbegin(), copying_.cend(),
                       [&](const CopyingRow& row) { return row.copy->target() == dst; });
}

bool frmDownload::settleBeforeAsking()
{
    const int inHand = jobRow();
    settleRows(true);
    if (inHand <= lastRow_)
        return true;
    requeueRow(inHand);
    return false;
}

void frmDownload::checkRoots() const
{
    // Without roots the relative paths would be read and written from the working folder.
    if (SourceFolder_.isEmpty())
        throw AutomationError(ErrPathNotFound, QStringLiteral("No source folder was given"));
    checkDestination();
}

void frmDownload::checkDestination() const
{
    if (DestinationFolder_.isEmpty())
        throw AutomationError(ErrPathNotFound, QStringLiteral("No destination folder was given"));
}

void frmDownload::ShowSelectedPaths()
{
    const int selected = selectedRow();
    if (selected < 0 || jobRunning_)
        return;
    QString href;
    if (resumeNext([&] { href = normalizePath(hrefOf(rowTag(selected))); }))
        return;
    showPath(txtTarget, SourceFolder_ + href);
    showPath(txtDestination, DestinationFolder_ + href);
}

} // namespace rv
