#pragma once

#include "QueuedEntries.h"
#include "platform/automation/Currency.h"
#include "platform/files/FetchLimits.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace rv {

class ConfinedFiles;

// What is common to the download and print dialogs: the queue of documents with a status
// each, the progress bar, the running count, Start and Close/Cancel, the extended mode with
// the source path, and the error box of a failing step. A job runs inside the Start click
// and pumps messages after each step; closing the dialog while it runs is put off until
// the job loop has returned.
class TransferJobDialog : public QDialog {
    Q_OBJECT
public:
    ~TransferJobDialog() override;

    bool jobRunning() const noexcept { return jobRunning_; }

    // The source root (a folder or a base address), stored with "/" and one trailing "/".
    QString sourceFolder() const { return SourceFolder_; }
    void setSourceFolder(const QString& value);
    QObject* imagesList() const { return images_.data(); }

protected:
    // The local source folder, confined: documents are read only where they really lie
    // inside it (made at the first call after the folder was set).
    std::shared_ptr<const ConfinedFiles> sourceFiles() const;

    // Sets the dialog's height to height pixels, or to what its controls need when more.
    void fitHeight(int height);

    // Dialog heights in twips, collapsed and extended.
    TransferJobDialog(const QString& caption, int collapsedTwips, int extendedTwips,
                      QWidget* parent);

    enum class StepOutcome { Done, Ignored, Aborted };

    // Adds a queued row; the tag is the entry's record.
    void addRow(const QString& key, const QString& text, const QString& iconKey,
                const QString& sizeText, std::shared_ptr<QObject> tag);
    int rowCount() const;
    QTreeWidgetItem* row(int index) const;
    QObject* rowTag(int index) const;
    int selectedRow() const;
    void SetItemStatus(int index, const QString& text);

    // The size and href of an entry, asked by member name.
    static Currency sizeOf(QObject* entry);
    static QString hrefOf(QObject* entry);
    // The sum of the rows' sizes.
    Currency totalSize() const;

    // Runs a step; when it fails shows the error box (details below the error text, made
    // only then) until it succeeds or the user gives up on it. Ignore and Abort leave the
    // error text in status; Abort also ends the job.
    StepOutcome guarded(const std::function<void()>& step, const std::function<QString()>& details,
                        QString& status);

    // Keeps the image list handed in (an ImageList); rows show its icons by key.
    void setImages(QObject* images);
    // The image list's icon for a key, or by 0-based position; empty when it has none.
    QIcon imageIcon(const QString& key) const;
    QIcon imageIconAt(int index) const;

    // Start pressed: disables Start, turns Close into Cancel and runs the job.
    void startJob();
    virtual void runJob() = 0;
    // Goes through the rows in list order: selects each, marks it "In progress", lets
    // handle do the work and return the row's status, advances the progress by the row's
    // size over bytesPerStep and shows the count. Stops after the row in hand once the job
    // no longer runs. A handler that returns no status leaves the row to finish later
    // (finishRow, from settleRows) or has put it back in the queue (requeueRow).
    using RowHandler = std::function<std::optional<QString>(QObject* entry, const QString& href)>;
    void handleRows(double bytesPerStep, const RowHandler& handle);
    // Finishes the rows left for later: those whose work is done, or with all, every one.
    // Called after each row and when the rows end, however they end.
    virtual void settleRows(bool all) { (void)all; }
    // Cancel was confirmed: the job ends once the row in hand is finished.
    virtual void jobCancelled() {}
    // Ends a row left for later with its status.
    void finishRow(int index, const QString& status);
    // Puts a row left for later back in the queue: it was not handled.
    void requeueRow(int index);
    // The row the job has in hand (-1 outside the rows); a row finishing later is made the
    // one in hand while its error box shows.
    int jobRow() const noexcept { return jobRow_; }
    void setJobRow(int index) noexcept { jobRow_ = index; }
    // Shows a path in one of the extended mode's boxes. Laying out text costs more than
    // copying a small file, so a collapsed dialog fills its boxes only when it is extended.
    void showPath(QLineEdit* box, const QString& text);
    // Progress value + step, kept within the bar's range.
    void advanceProgress(qint64 step);
    // Selects the row in hand, scrolls it into view and shows the progress and the handled
    // count; the job loop leaves that to the next repaint.
    void showJobRow();
    void finishJob();
    // Whether the dialog was closed, or is to close once the job loop returns.
    bool closeRequested() const noexcept { return closePending_ || closed_; }
    // Limits for fetching a row's document from a web source: its body may be somewhat
    // larger than the size the model gives. With endsWithJob the fetch ends once the job is
    // cancelled, otherwise only when the dialog closes. Row -1: a file of no row (a util
    // file), of any size up to the default.
    FetchLimits fetchLimits(int row, bool endsWithJob) const;
    // Whether Cancel confirmed also closes the dialog.
    void setCloseOnCancel(bool value) { closeOnCancel_ = value; }

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shows the selected row's paths in the extended mode's boxes.
    virtual void showSelectedRowPaths() = 0;

    QString SourceFolder_;
    bool jobRunning_ = false;

    QVBoxLayout* pathFrames_ = nullptr; // where the extended-mode frames go
    QWidget* extendedArea_ = nullptr;
    QTreeWidget* theList = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* txtStatus = nullptr;
    QPushButton* cmInfo = nullptr;
    QPushButton* cmStart = nullptr;
    QPushButton* cmClose = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtTarget = nullptr;
    QVBoxLayout* topArea_ = nullptr; // above the list (the print dialog's toolbar)

private:
    void cmCloseClick(bool fromCloseBox);
    void cmInfoClick();
    // Closes now, or once the job loop has returned.
    void requestClose();
    void closeNow();
    // While a job runs, repaints at most once a frame: the job pumps messages after every
    // step, thousands of times a second, and painting each step would cost far more than
    // the copying. A repaint asked for within a frame is put off to the frame's end.
    bool deferRepaint();
    void repaintDeferred();
    // Paints a put-off repaint at once.
    void repaintNow();

    mutable std::shared_ptr<const ConfinedFiles> sourceFiles_;
    std::vector<std::shared_ptr<QObject>> rowTags_;
    std::vector<std::pair<QLineEdit*, QString>> pendingPaths_;
    QPointer<QObject> images_;
    QElapsedTimer lastRepaint_;
    QTimer deferredRepaint_;
    int jobRow_ = -1;
    qint64 progressValue_ = 0;
    std::map<int, qint64> deferredSteps_; // progress steps of the rows left for later
    int handledRows_ = 0;
    int collapsedHeight_;
    int extendedHeight_;
    bool loopActive_ = false;
    bool closePending_ = false;
    bool closed_ = false;
    bool closeOnCancel_ = false;
};

} // namespace rv
