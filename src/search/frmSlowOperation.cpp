/*
 * Runs one worker call inside the dialog's first showing and reports its progress. StartIterations
 * stores the executor, method name and param, starts the clock, sets the wait cursor and resets
 * counts and flags, then blocks in ShowModal. showEvent queues firstActivation, which calls the
 * worker by name with this dialog and param, keeps any error it throws, pauses and closes the
 * dialog. While it runs, the worker calls SetTotalCount, SetCurrentCount, SetInfo and Idle; each
 * of these but SetTotalCount pumps events, so a Stop or Cancel click sets a flag that the next
 * Idle raises as an error. Once ShowModal returns, StartIterations clears its references and
 * rethrows the worker's error.
 */
#include "frmSlowOperation.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/modal/ModalSeam.h"
#include "shared/DebugTrace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace rv {
namespace {

// Milliseconds between ticks of the timer that refreshes the elapsed and left labels.
constexpr int kEstimateIntervalMs = 900;
// Milliseconds the dialog stays up, showing its last values, after the worker has returned.
constexpr int kCloseDelayMs = 780;
// Raised by SetCurrentCount when no total count has been set.
constexpr int ErrDivisionByZero = 11;

// Rounds half to even, as the runtime's conversions to whole numbers do, and keeps the
// result inside a range any label or bar can take.
long long roundToWhole(double value)
{
    // Without this check a NaN would reach the cast to a whole number, whose result is then
    // undefined.
    if (std::isnan(value))
        return 0;
    // The clamp also keeps infinities inside the range of long long. nearbyint in the default
    // rounding mode gives 2.5 → 2 and 3.5 → 4.
    return static_cast<long long>(std::nearbyint(std::clamp(value, -1e15, 1e15)));
}

} // namespace

// The timer is shared through the lambda, so every copy of this clock counts from the same start.
SlowOperationClock SlowOperationClock::system()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return {[timer] { return static_cast<double>(timer->nsecsElapsed()) / 1e9; },
            [](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }};
}

// The bar's range is 0 to 100 percent. The timer is created here but only runs while the worker
// runs.
frmSlowOperation::frmSlowOperation(QWidget* parent)
    : QDialog(parent), clock_(SlowOperationClock::system())
{
    setObjectName(QStringLiteral("frmSlowOperation"));
    setWindowTitle(QStringLiteral("Search in progress ..."));

    theProgressBar_ = new QProgressBar(this);
    theProgressBar_->setObjectName(QStringLiteral("theProgressBar"));
    theProgressBar_->setRange(0, 100);
    theProgressBar_->setValue(0);

    labEstimated_ = new QLabel(QStringLiteral("Left: ?"), this);
    labEstimated_->setObjectName(QStringLiteral("labEstimated"));
    labElapsed_ = new QLabel(QStringLiteral("Elapsed: "), this);
    labElapsed_->setObjectName(QStringLiteral("labElapsed"));
    labElapsed_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labInfo_ = new QLabel(QStringLiteral("Found: "), this);
    labInfo_->setObjectName(QStringLiteral("labInfo"));

    cmStop_ = new QPushButton(QStringLiteral("&Stop"), this);
    cmStop_->setObjectName(QStringLiteral("cmStop"));
    // A button that is not auto-default does not become the default button when it has focus, so
    // Enter does not trigger Stop or Cancel.
    cmStop_->setAutoDefault(false);
    cmCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmCancel_->setObjectName(QStringLiteral("cmCancel"));
    cmCancel_->setAutoDefault(false);
    connectHandler(cmStop_, &QPushButton::clicked, this, &frmSlowOperation::cmStop_Click);
    connectHandler(cmCancel_, &QPushButton::clicked, this, &frmSlowOperation::cmCancel_Click);

    estimationTimer_ = new QTimer(this);
    estimationTimer_->setObjectName(QStringLiteral("estimationTimer"));
    estimationTimer_->setInterval(kEstimateIntervalMs);
    connectHandler(estimationTimer_, &QTimer::timeout, this,
                   &frmSlowOperation::estimationTimer_Timer);

    auto* times = new QHBoxLayout;
    times->addWidget(labEstimated_);
    times->addStretch(1);
    times->addWidget(labElapsed_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(labInfo_, 1);
    bottom->addWidget(cmStop_);
    bottom->addWidget(cmCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(theProgressBar_);
    layout->addLayout(times);
    layout->addLayout(bottom);
    resize(420, 130);

    DebugTrace(objectName() + QStringLiteral(" was loaded"));
}

frmSlowOperation::~frmSlowOperation()
{
    // Clears the wait cursor in case the dialog is destroyed while it is still set.
    restorePointer();
    DebugTrace(objectName() + QStringLiteral(" was unloaded"));
}

void frmSlowOperation::StartIterations(QObject* executor, const QString& method, QWidget* owner,
                                       QObject* param)
{
    executor_ = executor;
    method_ = method;
    param_ = param;
    // This flag lets showEvent start the worker for this run only, and lets reject treat closing
    // as Cancel before the worker has started.
    pending_ = true;
    startTime_ = clock_.seconds();
    // The override cursor is a stack, so it is pushed once here and popped once in restorePointer.
    if (!hourglass_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        hourglass_ = true;
    }
    // Clears the counts, flags and error left by any earlier run on the same dialog.
    theProgressBar_->setValue(theProgressBar_->minimum());
    total_ = Currency{};
    current_ = Currency{};
    cancelled_ = false;
    stopped_ = false;
    workerError_ = nullptr;

    ShowModal(*this, owner);

    // A dialog that never came up leaves no hourglass and no references behind.
    pending_ = false;
    restorePointer();
    executor_ = nullptr;
    param_ = nullptr;
    // exchange empties workerError_ before the rethrow, so the dialog does not hold the error
    // afterwards.
    if (workerError_)
        std::rethrow_exception(std::exchange(workerError_, nullptr));
}

void frmSlowOperation::showEvent(QShowEvent* event)
{
    runHandler([&] {
        QDialog::showEvent(event);
        // The call is queued, so the worker starts from the modal event loop after the show event
        // has finished, not inside it.
        if (pending_)
            QMetaObject::invokeMethod(this, &frmSlowOperation::firstActivation,
                                      Qt::QueuedConnection);
    });
}

void frmSlowOperation::firstActivation()
{
    // A second show event finds pending_ already cleared and starts nothing.
    if (!pending_)
        return;
    pending_ = false;
    repaint();
    DoEvents();
    estimationTimer_->start();
    // While running_ is set, reject only records a Cancel and leaves the window open.
    running_ = true;
    try {
        callByName(executor_, method_, {variantFromObject(this), variantFromObject(param_.data())});
    } catch (...) {
        // Nothing may escape an event handler: the error goes to StartIterations' caller.
        workerError_ = std::current_exception();
    }
    running_ = false;
    estimationTimer_->stop();
    clock_.sleep(kCloseDelayMs);
    restorePointer();
    executor_ = nullptr;
    param_ = nullptr;
    // The result is Accepted even after Stop or Cancel; the caller learns of those through the
    // error that StartIterations rethrows.
    done(QDialog::Accepted);
}

void frmSlowOperation::Idle()
{
    DoEvents();
    // Cancel is checked first, so it wins when both buttons were pressed. Neither flag is reset
    // before the next StartIterations, so every later Idle raises again.
    if (cancelled_)
        raiseError(ErrCancelPressed);
    if (stopped_)
        raiseError(ErrStopPressed);
}

void frmSlowOperation::SetCurrentCount(Currency v)
{
    Idle();
    // A value above one unit is taken as the absolute count; one unit or less, including the
    // default, is added to it. With a total of 200, five default calls give 5, which is 2.5 % and
    // rounds to 2; a later SetCurrentCount(50) gives 25.
    if (v > Currency::fromUnits(1))
        current_ = v;
    else
        current_ = current_ + v;
    // current_ has already been updated when this raises.
    if (total_.scaled == 0)
        raiseError(ErrDivisionByZero);
    UpdateProgress(roundToWhole(current_.toDouble() * 100.0 / total_.toDouble()));
    DoEvents();
}

void frmSlowOperation::UpdateProgress(long long percent)
{
    Idle();
    // A percentage outside the bar's range only pins the bar at its end; the labels are not
    // refreshed.
    if (percent < theProgressBar_->minimum()) {
        theProgressBar_->setValue(theProgressBar_->minimum());
        return;
    }
    if (percent > theProgressBar_->maximum()) {
        theProgressBar_->setValue(theProgressBar_->maximum());
        return;
    }
    theProgressBar_->setValue(static_cast<int>(percent));
    const double elapsed = elapsedSeconds();
    showElapsed(elapsed);
    const int value = theProgressBar_->value();
    // Time left scales elapsed time up to the full bar: at 25 % after 10 s it is 100·10/25 − 10 =
    // 30 s. At 0 % the value is not finite and "Left: ?" is shown instead.
    showLeft(value > 0, theProgressBar_->maximum() * elapsed / value - elapsed);
    DoEvents();
}

// Neither calls Idle nor resets the current count; only the bar goes back to its start.
void frmSlowOperation::SetTotalCount(Currency v)
{
    total_ = v;
    theProgressBar_->setValue(theProgressBar_->minimum());
}

void frmSlowOperation::SetInfo(const QString& v)
{
    // A pending Cancel or Stop is raised before the label changes.
    Idle();
    labInfo_->setText(QStringLiteral("Found: ") + v);
}

void frmSlowOperation::cmCancel_Click()
{
    // Stopping the timer freezes the time labels. The worker only notices the flag at its next
    // Idle, or when it reads CancelState.
    estimationTimer_->stop();
    cancelled_ = true;
}

void frmSlowOperation::cmStop_Click()
{
    estimationTimer_->stop();
    stopped_ = true;
}

void frmSlowOperation::reject()
{
    // Also covers Escape, which QDialog routes through reject.
    if (running_ || pending_) {
        cmCancel_Click();
        return;
    }
    QDialog::reject();
}

void frmSlowOperation::estimationTimer_Timer()
{
    const double elapsed = elapsedSeconds();
    showElapsed(elapsed);
    // The estimate here comes from the counts, not from the bar: a total of 200, a current count
    // of 50 and 12 s elapsed give 200·12/50 − 12 = 36 s.
    const bool known = current_ > Currency{};
    const double left = known ? total_.toDouble() * elapsed / current_.toDouble() - elapsed : 0.0;
    showLeft(known, static_cast<float>(left));
    DoEvents();
}

double frmSlowOperation::elapsedSeconds() const
{
    // Passes through float, so the result carries single precision.
    return static_cast<float>(clock_.seconds() - startTime_);
}

void frmSlowOperation::showElapsed(double elapsed)
{
    labElapsed_->setText(QStringLiteral("Elapsed: ") + FormatDuration(roundToWhole(elapsed)));
}

void frmSlowOperation::showLeft(bool known, double left)
{
    labEstimated_->setText(known ? QStringLiteral("Left: ") + FormatDuration(roundToWhole(left))
                                 : QStringLiteral("Left: ?"));
}

void frmSlowOperation::restorePointer()
{
    // Pops the cursor only if this dialog pushed it, so repeated calls are harmless.
    if (hourglass_) {
        QApplication::restoreOverrideCursor();
        hourglass_ = false;
    }
}

QString frmSlowOperation::FormatDuration(long long seconds)
{
    QString text;
    // The comparisons are strict: 3725 gives "1 h 2 min 5 sec ", 3600 gives "60 min 0 sec " and 60
    // gives "60 sec ". A negative value comes out as seconds only.
    if (seconds > 3600) {
        const long long hours = seconds / 3600;
        text += QString::number(hours) + QStringLiteral(" h ");
        seconds -= hours * 3600;
    }
    if (seconds > 60) {
        const long long minutes = seconds / 60;
        text += QString::number(minutes) + QStringLiteral(" min ");
        seconds -= minutes * 60;
    }
    return text + QString::number(seconds) + QStringLiteral(" sec ");
}

} // namespace rv
