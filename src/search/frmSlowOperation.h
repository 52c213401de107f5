#pragma once

#include "search/ISlowOperationPresentation.h"

#include <QDialog>
#include <QPointer>
#include <exception>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace rv {

// Where the progress dialog takes its time from: seconds on a monotonic clock, and the
// pause before it closes. Tests put in their own.
struct SlowOperationClock {
    std::function<double()> seconds;
    std::function<void(int milliseconds)> sleep;

    static SlowOperationClock system();
};

// Runs one long operation (the worker, a member of another object called by name) inside
// its own first showing, with a progress bar, the found count, elapsed and estimated time
// left, and the buttons Stop and Cancel.
class frmSlowOperation : public QDialog, public ISlowOperationPresentation {
    Q_OBJECT
public:
    explicit frmSlowOperation(QWidget* parent = nullptr);
    ~frmSlowOperation() override;

    // ISlowOperationPresentation, in slot order.
    Q_INVOKABLE void SetCurrentCount(rv::Currency v = rv::Currency::fromUnits(1)) override;
    Q_INVOKABLE void SetTotalCount(rv::Currency v) override;
    Q_INVOKABLE bool CancelState() const override { return cancelled_; }
    Q_INVOKABLE bool StopState() const override { return stopped_; }
    Q_INVOKABLE void Idle() override;
    Q_INVOKABLE void SetInfo(const QString& v) override;

    // Shows the dialog modally over owner and, on its first showing, calls the member
    // named method on executor with this dialog and param. Returns when the dialog has
    // closed. An error the worker lets through is raised here, after the dialog closed.
    Q_INVOKABLE void StartIterations(QObject* executor, const QString& method, QWidget* owner,
                                     QObject* param);

    // The estimate timer's tick: elapsed time and the time left from the counts.
    void estimationTimer_Timer();
    void cmCancel_Click();
    void cmStop_Click();

    // Whole seconds as "1 h 2 min 5 sec ".
    static QString FormatDuration(long long seconds);

    void setClock(SlowOperationClock clock) { clock_ = std::move(clock); }

    QProgressBar* theProgressBar() const { return theProgressBar_; }
    QLabel* labEstimated() const { return labEstimated_; }
    QLabel* labElapsed() const { return labElapsed_; }
    QLabel* labInfo() const { return labInfo_; }
    QPushButton* cmStop() const { return cmStop_; }
    QPushButton* cmCancel() const { return cmCancel_; }
    QTimer* estimationTimer() const { return estimationTimer_; }
    Currency currentCount() const { return current_; }
    Currency totalCount() const { return total_; }

public slots:
    // Closing the window while the worker runs counts as Cancel; the dialog stays until
    // the worker has returned.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ISlowOperationPresentation* Presentation() { return this; }
    void firstActivation();
    void UpdateProgress(long long percent);
    double elapsedSeconds() const;
    void showElapsed(double elapsed);
    void showLeft(bool known, double left);
    void restorePointer();

    QProgressBar* theProgressBar_ = nullptr;
    QLabel* labEstimated_ = nullptr;
    QLabel* labElapsed_ = nullptr;
    QLabel* labInfo_ = nullptr;
    QPushButton* cmStop_ = nullptr;
    QPushButton* cmCancel_ = nullptr;
    QTimer* estimationTimer_ = nullptr;

    SlowOperationClock clock_;
    QPointer<QObject> executor_;
    QString method_;
    QPointer<QObject> param_;
    bool pending_ = false;
    bool running_ = false;
    bool cancelled_ = false;
    bool stopped_ = false;
    bool hourglass_ = false;
    Currency total_;
    Currency current_;
    double startTime_ = 0;
    std::exception_ptr workerError_;
};

} // namespace rv
