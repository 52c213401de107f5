/*
 * Runs a queued download or print job in one dialog: a list of rows with title, size and status, a
 * progress bar, a status line, Start and Close buttons, and a hidden extended area for paths.
 * startJob turns Close into Cancel and runs runJob; handleRows walks the rows, and each finished
 * row's status is written by finishRow, which adds the row's share to the bar. While the loop
 * runs, repaints are held to one per frame, and the current row, bar and count are brought up to
 * date when the window paints. A close asked for during the loop waits until the loop returns.
 */
#include "TransferJobDialog.h"

#include "TransferPaths.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/modal/ModalSeam.h"
#include "platform/widgets/FitToContent.h"
#include "platform/widgets/ImageList.h"
#include "submission/ConfinedFiles.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace rv {

namespace {

// Heights arrive in twips; at 15 per pixel, 4500 twips gives 300 pixels, and integer division
// drops any part-pixel.
constexpr int TwipsPerPixel = 15;
// Painting the job's progress more often than this shows nothing more.
constexpr int FrameMilliseconds = 80;
// A document this large takes longer than a frame to copy.
const Currency SlowRowBytes = Currency::fromUnits(8 * 1024 * 1024);
// The Close button's Tag says which of its two roles it has; cmCloseClick compares it with
// CloseTag only.
const QString CloseTag = QStringLiteral("close");
const QString CancelTag = QStringLiteral("canclel");

} // namespace

TransferJobDialog::TransferJobDialog(const QString& caption, int collapsedTwips, int extendedTwips,
                                     QWidget* parent)
    : QDialog(parent), collapsedHeight_(collapsedTwips / TwipsPerPixel),
      extendedHeight_(extendedTwips / TwipsPerPixel)
{
    setWindowTitle(caption);

    theList = new QTreeWidget(this);
    theList->setObjectName(QStringLiteral("theList"));
    theList->setRootIsDecorated(false);
    theList->setUniformRowHeights(true);
    theList->setSelectionMode(QAbstractItemView::SingleSelection);
    theList->setHeaderLabels(
        {QStringLiteral("Title"), QStringLiteral("Size"), QStringLiteral("Status")});
    theList->header()->setSectionsClickable(true);
    // The title takes what the size and status leave, so no scroll bar appears for a few
    // pixels; the size and status columns are as wide as their usual texts at the font.
    const QFontMetrics metrics = theList->fontMetrics();
    // Four average characters of slack beside each fixed column's sample text.
    const int padding = 4 * metrics.averageCharWidth();
    theList->header()->setStretchLastSection(false);
    theList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // No column can shrink below ten average characters.
    theList->header()->setMinimumSectionSize(metrics.averageCharWidth() * 10);
    theList->setColumnWidth(1,
                            metrics.horizontalAdvance(QStringLiteral("000,000,000,000")) + padding);
    theList->setColumnWidth(2, metrics.horizontalAdvance(QStringLiteral("Sent to printing host")) +
                                   padding);
    theList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The filter shows the selected row's paths whenever the list gains focus.
    theList->installEventFilter(this);
    connectHandler(theList, &QTreeWidget::itemClicked, this, [this] { showSelectedRowPaths(); });
    connectHandler(theList->header(), &QHeaderView::sectionClicked, this,
                   [this] { showSelectedRowPaths(); });

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setTextVisible(true);
    Progress->setFormat(QStringLiteral("%p%"));
    Progress->setValue(0);
    Progress->setRange(0, 100);

    txtStatus = new QLabel(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    // A fixed size keeps the count, changed for every document, from laying out the dialog.
    txtStatus->setFixedSize(txtStatus->fontMetrics().horizontalAdvance(
                                QStringLiteral("Operation was cancelled by the user.MM")),
                            txtStatus->fontMetrics().height() + 4);

    cmInfo = new QPushButton(QStringLiteral(">>"), this);
    cmInfo->setObjectName(QStringLiteral("cmInfo"));
    cmInfo->setToolTip(QStringLiteral("Toggle extended mode"));
    connectHandler(cmInfo, &QPushButton::clicked, this, [this] { cmInfoClick(); });

    cmStart = new QPushButton(QStringLiteral("&Start"), this);
    cmStart->setObjectName(QStringLiteral("cmStart"));
    connectHandler(cmStart, &QPushButton::clicked, this, [this] { startJob(); });

    cmClose = new QPushButton(QStringLiteral("&Close"), this);
    cmClose->setObjectName(QStringLiteral("cmClose"));
    // startJob switches the Tag to CancelTag and finishJob back to CloseTag.
    cmClose->setProperty("Tag", CloseTag);
    connectHandler(cmClose, &QPushButton::clicked, this, [this] { cmCloseClick(false); });

    Frame1 = new QGroupBox(QStringLiteral("Source"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtTarget = new QLineEdit(Frame1);
    txtTarget->setObjectName(QStringLiteral("txtTarget"));
    txtTarget->setReadOnly(true);
    (new QVBoxLayout(Frame1))->addWidget(txtTarget);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(txtStatus);
    buttons->addStretch(1);
    buttons->addWidget(cmInfo);
    buttons->addWidget(cmStart);
    buttons->addWidget(cmClose);

    // The extended area holds the path frames and starts hidden; showPath keeps texts aside until
    // it is shown.
    extendedArea_ = new QWidget(this);
    pathFrames_ = new QVBoxLayout(extendedArea_);
    pathFrames_->setContentsMargins(0, 0, 0, 0);
    pathFrames_->addWidget(Frame1);
    extendedArea_->hide();

    topArea_ = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topArea_);
    layout->addWidget(theList, 1);
    layout->addWidget(Progress);
    layout->addLayout(buttons);
    layout->addWidget(extendedArea_);
    // Wide enough for a title, its size and its status at the font in use.
    resize(std::max(640, 10 * padding + theList->columnWidth(1) + theList->columnWidth(2)),
           collapsedHeight_);
    fitHeight(collapsedHeight_);

    // Single shot: deferRepaint starts it for one delayed frame at a time.
    deferredRepaint_.setSingleShot(true);
    connectHandler(&deferredRepaint_, &QTimer::timeout, this, [this] { repaintDeferred(); });
}

TransferJobDialog::~TransferJobDialog() = default;

void TransferJobDialog::setSourceFolder(const QString& value)
{
    // A new folder drops the cached ConfinedFiles; sourceFiles builds the next one on first use.
    SourceFolder_ = normalisedRoot(value);
    sourceFiles_.reset();
}

std::shared_ptr<const ConfinedFiles> TransferJobDialog::sourceFiles() const
{
    // Built from whatever SourceFolder_ is at the first call after a reset; sourceFiles_ must be
    // mutable for this const method.
    if (!sourceFiles_)
        sourceFiles_ = std::make_shared<const ConfinedFiles>(SourceFolder_);
    return sourceFiles_;
}

void TransferJobDialog::addRow(const QString& key, const QString& text, const QString& iconKey,
                               const QString& sizeText, std::shared_ptr<QObject> tag)
{
    // Every row starts "In queue", with its key kept in the title column's user data.
    auto* item = new QTreeWidgetItem(QStringList{text, sizeText, QStringLiteral("In queue")});
    item->setData(0, Qt::UserRole, key);
    if (!iconKey.isEmpty())
        item->setIcon(0, imageIcon(iconKey));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    theList->addTopLevelItem(item);
    // rowTags_ is kept parallel to the top-level items by index, so rowTag(i) belongs to row(i).
    rowTags_.push_back(std::move(tag));
}

int TransferJobDialog::rowCount() const
{
    return theList->topLevelItemCount();
}

QTreeWidgetItem* TransferJobDialog::row(int index) const
{
    return theList->topLevelItem(index);
}

QObject* TransferJobDialog::rowTag(int index) const
{
    // An index without a tag, e.g. -1 from selectedRow when nothing is selected, gives nullptr.
    if (index < 0 || index >= static_cast<int>(rowTags_.size()))
        return nullptr;
    return rowTags_[static_cast<std::size_t>(index)].get();
}

int TransferJobDialog::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = theList->selectedItems();
    return selected.isEmpty() ? -1 : theList->indexOfTopLevelItem(selected.first());
}

void TransferJobDialog::SetItemStatus(int index, const QString& text)
{
    if (QTreeWidgetItem* item = row(index))
        item->setText(2, text);
    DoEvents();
}

Currency TransferJobDialog::sizeOf(QObject* entry)
{
    // The size comes from the entry's GetSize called by name; a Currency is taken as it is,
    // anything else must convert to a number.
    const QVariant size = callByName(entry, QStringLiteral("GetSize"));
    if (size.metaType() == QMetaType::fromType<Currency>())
        return size.value<Currency>();
    bool ok = false;
    const double value = size.toDouble(&ok);
    // e.g. a string "12" converts to 12, while text that is no number raises error 13.
    if (!ok)
        raiseError(13);
    return Currency::fromDouble(value);
}

QString TransferJobDialog::hrefOf(QObject* entry)
{
    return callByName(entry, QStringLiteral("GetHref")).toString();
}

Currency TransferJobDialog::totalSize() const
{
    Currency sum;
    for (int i = 0; i < rowCount(); ++i)
        sum = sum + sizeOf(rowTag(i));
    return sum;
}

TransferJobDialog::StepOutcome TransferJobDialog::guarded(const std::function<void()>& step,
                                                          const std::function<QString()>& details,
                                                          QString& status)
{
    for (;;) {
        // Retry runs the whole step again; Ignore ends with Ignored and the error text as status,
        // Abort also stops the job.
        const ErrorInfo error = resumeNext(step);
        if (!error)
            return StepOutcome::Done;
        // A fetch ended by Cancel or by closing the dialog: the user asked for it, no box.
        if (error.number == ErrCancelPressed) {
            status = error.description;
            return StepOutcome::Ignored;
        }
        // The failing row and the bar are brought up to date before the box covers the dialog.
        showJobRow();
        const int answer =
            MsgBox(QStringLiteral("Error occured:\n%1\n\n%2").arg(error.description, details()),
                   vbAbortRetryIgnore | vbCritical, QStringLiteral("Error"), this);
        if (answer == vbRetry)
            continue;
        status = error.description;
        if (answer == vbAbort) {
            txtStatus->setText(QStringLiteral("Operation was aborted"));
            jobRunning_ = false;
            return StepOutcome::Aborted;
        }
        return StepOutcome::Ignored;
    }
}

FetchLimits TransferJobDialog::fetchLimits(int row, bool endsWithJob) const
{
    FetchLimits limits;
    // An entry without a size leaves the default cap.
    if (QObject* entry = rowTag(row))
        resumeNext(
            [&] { limits.maxBytes = FetchLimits::maxBytesFor(qint64(sizeOf(entry).toDouble())); });
    // A fetch that ends with the job also stops on Cancel or Abort; others stop only when a close
    // is requested.
    if (endsWithJob)
        limits.stopRequested = [this] { return !jobRunning_ || closeRequested(); };
    else
        limits.stopRequested = [this] { return closeRequested(); };
    return limits;
}

void TransferJobDialog::setImages(QObject* images)
{
    images_ = images;
    // The list's icons take the image list's size; any other object leaves that size, and
    // imageIcon then gives empty icons.
    if (const auto* list = qobject_cast<const ImageList*>(images))
        theList->setIconSize(list->imageSize());
}

void TransferJobDialog::startJob()
{
    // A second Start while the loop runs does nothing.
    if (loopActive_)
        return;
    cmStart->setEnabled(false);
    cmClose->setProperty("Tag", CancelTag);
    cmClose->setText(QStringLiteral("&Cancel"));
    // loopActive_ is set before the job, so reject and the close box ask to cancel and a close
    // waits instead of closing mid-loop.
    loopActive_ = true;
    jobRunning_ = true;
    // resumeNext turns an error raised by runJob into failure rather than letting it leave the
    // handler.
    const ErrorInfo failure = resumeNext([this] { runJob(); });
    if (failure) {
        // A job error ends the job where everyone can see it.
        jobRunning_ = false;
        txtStatus->setText(QStringLiteral("Error occured: %1").arg(failure.description));
    }
    finishJob();
    loopActive_ = false;
    // A close noted by requestClose during the loop happens here, after finishJob has restored the
    // Close button.
    if (closePending_) {
        closePending_ = false;
        closeNow();
    }
}

void TransferJobDialog::handleRows(double bytesPerStep, const RowHandler& handle)
{
    const int rows = rowCount();
    // The row in hand is selected, scrolled into view and counted on the bar when the window
    // is painted (see deferRepaint), not once per document.
    const bool autoScroll = theList->hasAutoScroll();
    theList->setAutoScroll(false);
    // However the loop ends, a job error included, the list is left as the job left it.
    const auto endOfRows = qScopeGuard([&] {
        theList->setAutoScroll(autoScroll);
        showJobRow();
        jobRow_ = -1;
        deferredSteps_.clear();
    });
    // The bar continues from its shown value; progressValue_ collects the steps and showJobRow
    // paints them.
    progressValue_ = Progress->value();
    handledRows_ = 0;
    QElapsedTimer rowClock;
    bool slowRows = false;
    try {
        for (int i = 0; i < rows; ++i) {
            QObject* entry = rowTag(i);
            jobRow_ = i;
            SetItemStatus(i, QStringLiteral("In progress"));
            // A size that cannot be read raises here, before the row is handled; the catch below
            // settles the earlier rows first.
            const Currency size = sizeOf(entry);
            // A row that takes longer than a frame shows "In progress" while it runs.
            if (slowRows || size >= SlowRowBytes)
                repaintNow();
            rowClock.start();
            // The row's share of the bar in whole steps; e.g. 3,000,000 bytes at 50,000 bytes per
            // step gives 60, added only when the row finishes.
            deferredSteps_[i] = static_cast<qint64>(std::nearbyint(size.toDouble() / bytesPerStep));
            // A handler that returns nothing leaves the row open, its steps still waiting in
            // deferredSteps_.
            if (const std::optional<QString> status = handle(entry, hrefOf(entry)))
                finishRow(i, *status);
            DoEvents();
            settleRows(false);
            // A document that took a frame or longer makes the next row repaint at once, as it may
            // be slow too.
            slowRows = rowClock.elapsed() >= FrameMilliseconds;
            // Cancel or Abort clears jobRunning_ during the row, and the loop stops after it.
            if (!jobRunning_)
                break;
        }
    } catch (...) {
        // The rows before the one that failed were handled, as far as the user knows.
        settleRows(true);
        // Rethrown so startJob reports the error; the scope guard still restores the list
        // afterwards.
        throw;
    }
    settleRows(true);
}

void TransferJobDialog::finishRow(int index, const QString& status)
{
    if (QTreeWidgetItem* item = row(index))
        item->setText(2, status);
    const auto steps = deferredSteps_.find(index);
    // A row adds its steps to the bar at most once, since they are erased as they are added.
    if (steps != deferredSteps_.end()) {
        advanceProgress(steps->second);
        deferredSteps_.erase(steps);
    }
    ++handledRows_;
}

void TransferJobDialog::requeueRow(int index)
{
    if (QTreeWidgetItem* item = row(index))
        item->setText(2, QStringLiteral("In queue"));
    // Requeueing drops the row's waiting steps, so the bar never counts it.
    deferredSteps_.erase(index);
}

void TransferJobDialog::showJobRow()
{
    // handleRows leaves jobRow_ at -1 when it ends, so afterwards this shows nothing.
    if (jobRow_ < 0)
        return;
    if (QTreeWidgetItem* item = row(jobRow_)) {
        // Set only when different, so a repeated call makes no selection change.
        if (theList->currentItem() != item)
            theList->setCurrentItem(item);
        theList->scrollToItem(item);
    }
    Progress->setValue(static_cast<int>(progressValue_));
    // Cancel and Abort put their own text there.
    if (jobRunning_ && handledRows_ > 0)
        txtStatus->setText(QStringLiteral("Handled %1 of %2").arg(handledRows_).arg(rowCount()));
}

void TransferJobDialog::showPath(QLineEdit* box, const QString& text)
{
    // While the area is hidden only the latest text per box is kept, e.g. two calls for txtTarget
    // keep the second, and cmInfoClick writes it when the area opens.
    if (extendedArea_->isHidden()) {
        for (auto& pending : pendingPaths_) {
            if (pending.first == box) {
                pending.second = text;
                return;
            }
        }
        pendingPaths_.emplace_back(box, text);
        return;
    }
    box->setText(text);
}

void TransferJobDialog::advanceProgress(qint64 step)
{
    // Negative steps add nothing and the bar never passes its maximum; e.g. 95 plus 10 with
    // maximum 100 gives 100.
    progressValue_ =
        std::min<qint64>(progressValue_ + std::max<qint64>(step, 0), Progress->maximum());
}

void TransferJobDialog::finishJob()
{
    cmClose->setText(QStringLiteral("&Close"));
    cmClose->setProperty("Tag", CloseTag);
}

void TransferJobDialog::cmCloseClick(bool fromCloseBox)
{
    // In its Close role the button closes at once, or after the loop if one is running.
    if (cmClose->property("Tag").toString() == CloseTag) {
        requestClose();
        return;
    }
    // No leaves the job running and only returns focus to the list.
    if (MsgBox(QStringLiteral("Are you sure to cancel the current operation?"),
               vbYesNo | vbQuestion, QStringLiteral("Cancel job"), this) == vbYes) {
        jobRunning_ = false;
        txtStatus->setText(QStringLiteral("Operation was cancelled by the user."));
        finishJob();
        jobCancelled();
        // A cancel from the window's close box, or with closeOnCancel_ set, goes on to close the
        // dialog.
        if (closeOnCancel_ || fromCloseBox) {
            DoEvents();
            requestClose();
            return;
        }
    }
    theList->setFocus();
}

void TransferJobDialog::requestClose()
{
    if (loopActive_) {
        closePending_ = true; // the job loop closes the dialog once it returns
        return;
    }
    closeNow();
}

void TransferJobDialog::closeNow()
{
    // closed_ is set before QDialog::reject hides the dialog and ends its modal run as rejected.
    closed_ = true;
    QDialog::reject();
}

void TransferJobDialog::showEvent(QShowEvent* event)
{
    runHandler([&] {
        // Opens wide enough for the longest title beside its size and status.
        layout()->activate();
        const QFontMetrics metrics = theList->fontMetrics();
        int widest = 0;
        for (int i = 0; i < rowCount(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(row(i)->text(0)));
        // e.g. a 300-pixel title, 16-pixel icons and 7-pixel average characters need 344 pixels;
        // with the column 250 wide, growToContent is asked for 94 more.
        const int title = widest + theList->iconSize().width() + 4 * metrics.averageCharWidth();
        growToContent(*this, QSize(title - theList->columnWidth(0), 0));
        QDialog::showEvent(event);
    });
}

void TransferJobDialog::fitHeight(int height)
{
    // The mode's height, or more where the font needs it.
    layout()->activate();
    resize(width(), std::max(height, minimumSizeHint().height()));
}

void TransferJobDialog::cmInfoClick()
{
    // The button's own text records the mode: ">>" means collapsed, so this click extends.
    const bool extend = cmInfo->text() == QLatin1String(">>");
    cmInfo->setText(extend ? QStringLiteral("<<") : QStringLiteral(">>"));
    extendedArea_->setVisible(extend);
    if (extend) {
        // Texts held back while hidden are written once the boxes can be seen.
        for (const auto& [box, text] : pendingPaths_)
            box->setText(text);
        pendingPaths_.clear();
    }
    fitHeight(extend ? extendedHeight_ : collapsedHeight_);
    theList->setFocus();
}

bool TransferJobDialog::event(QEvent* event)
{
    return runHandler(true, [&] {
        // During the loop an update request inside a frame is swallowed, and deferRepaint sends
        // one at the frame's end.
        if (event->type() == QEvent::UpdateRequest && deferRepaint())
            return true;
        return QDialog::event(event);
    });
}

bool TransferJobDialog::deferRepaint()
{
    // e.g. 30 ms after the last repaint, inside the loop, the request waits for a timer of 50 ms.
    const bool frameDue = !lastRepaint_.isValid() || lastRepaint_.elapsed() >= FrameMilliseconds;
    if (!loopActive_ || frameDue) {
        lastRepaint_.start();
        showJobRow();
        return false;
    }
    // The dirty regions stay with the window until the request at the frame's end.
    if (!deferredRepaint_.isActive())
        deferredRepaint_.start(static_cast<int>(FrameMilliseconds - lastRepaint_.elapsed()));
    return true;
}

void TransferJobDialog::repaintNow()
{
    // Only a waiting delayed frame is flushed; with none pending nothing is held back.
    if (!deferredRepaint_.isActive())
        return;
    deferredRepaint_.stop();
    repaintDeferred();
}

void TransferJobDialog::repaintDeferred()
{
    // Invalidating the clock makes deferRepaint treat the sent request as due, so it is not held
    // back again.
    lastRepaint_.invalidate();
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(this, &request);
}

void TransferJobDialog::closeEvent(QCloseEvent* event)
{
    runHandler([&] {
        // The native close is always ignored; the dialog closes itself through closeNow, or after
        // a confirmed cancel.
        event->ignore();
        if (loopActive_)
            cmCloseClick(true);
        else
            closeNow();
    });
}

void TransferJobDialog::reject()
{
    // Escape and other rejects take the same path as the close box.
    if (loopActive_)
        cmCloseClick(true);
    else
        closeNow();
}

bool TransferJobDialog::eventFilter(QObject* watched, QEvent* event)
{
    return runHandler(true, [&] {
        if (watched == theList && event->type() == QEvent::FocusIn)
            showSelectedRowPaths();
        return QDialog::eventFilter(watched, event);
    });
}

QIcon TransferJobDialog::imageIcon(const QString& key) const
{
    const auto* list = qobject_cast<const ImageList*>(images_.data());
    // An unknown key, or no image list, gives an empty icon.
    return list && list->contains(key) ? list->icon(key) : QIcon();
}

QIcon TransferJobDialog::imageIconAt(int index) const
{
    const auto* list = qobject_cast<const ImageList*>(images_.data());
    // An index out of range gives an empty icon too.
    return list && index >= 0 && index < list->count() ? list->iconAt(index) : QIcon();
}

} // namespace rv
