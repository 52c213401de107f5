/*
 * Tests frmSlowOperation, the modal progress dialog that calls a worker's member by name and
 * reports counts, estimates and cancellation. The fixture replaces the dialog's clock with the
 * settable time now and a recorder of requested sleeps, and registers a handler with
 * ScriptedModalDriver before each modal show. That way, a whole run finishes inside
 * StartIterations. The tests follow a run from start to close, check how SetCurrentCount adds to
 * or sets the count and moves the bar, how elapsed and remaining time are shown, and how Cancel
 * and Stop turn every later call into an error, read as a number through resumeNext.
 */
#include "search/frmSlowOperation.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "support/ScriptedModalDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

namespace rv {
namespace {

// The object whose member the dialog calls by name.
class Worker : public QObject {
    Q_OBJECT
public:
    // Runs inside Run with the presentation and the method data. sender records which object
    // called Run, and runs counts the calls.
    std::function<void(ISlowOperationPresentation&, QObject*)> body;
    QObject* sender = nullptr;
    int runs = 0;

    // Must be invokable for the dialog to find it by name. If the presentation is not an
    // ISlowOperationPresentation, the assertion fails and returns before body runs.
    Q_INVOKABLE void Run(QObject* presentation, QObject* methodData)
    {
        ++runs;
        sender = presentation;
        auto* view = dynamic_cast<ISlowOperationPresentation*>(presentation);
        ASSERT_NE(view, nullptr);
        if (body)
            body(*view, methodData);
    }
};

int errorOf(const std::function<void()>& statement)
{
    return resumeNext(statement).number;
}

class SlowOperation : public ::testing::Test {
protected:
    // The first function gives the current time in seconds (the tests move now from 100 to 160 to
    // get 60 s elapsed); the second records each pause instead of sleeping.
    SlowOperation()
    {
        form.setClock({[this] { return now; }, [this](int ms) { sleeps.push_back(ms); }});
    }

    // Each StartIterations needs its own handler for the dialog's modal show, so one is registered
    // before every start.
    void run(QObject* param = nullptr)
    {
        driver.onModal([](QDialog&) {}, QStringLiteral("frmSlowOperation"));
        form.StartIterations(&worker, QStringLiteral("Run"), nullptr, param);
    }

    ScriptedModalDriver driver;
    frmSlowOperation form;
    Worker worker;
    double now = 100.0;
    std::vector<int> sleeps;
};

// During the run the dialog must be visible, show the wait cursor and have its estimation timer
// active. All three are undone afterwards, followed by one recorded closing pause of 780 ms.
TEST_F(SlowOperation, RunsTheWorkerByNameOnceInsideTheModalShowAndCloses)
{
    QObject param;
    bool hourglassDuringRun = false;
    bool timerDuringRun = false;
    bool visibleDuringRun = false;
    worker.body = [&](ISlowOperationPresentation&, QObject* data) {
        EXPECT_EQ(data, &param);
        hourglassDuringRun = QApplication::overrideCursor() != nullptr &&
                             QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        timerDuringRun = form.estimationTimer()->isActive();
        visibleDuringRun = form.isVisible();
    };
    run(&param);

    EXPECT_EQ(worker.runs, 1);
    EXPECT_EQ(worker.sender, &form);
    EXPECT_TRUE(hourglassDuringRun);
    EXPECT_TRUE(timerDuringRun);
    EXPECT_TRUE(visibleDuringRun);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.estimationTimer()->isActive());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(sleeps, std::vector<int>{780});
    ASSERT_EQ(driver.modalForms().size(), 1u);
    EXPECT_EQ(driver.modalForms()[0].windowTitle, "Search in progress ...");
    EXPECT_EQ(form.estimationTimer()->interval(), 900);

    // A second run starts afresh and runs the worker again.
    worker.body = [&](ISlowOperationPresentation& view, QObject*) {
        EXPECT_FALSE(view.CancelState());
        EXPECT_EQ(form.currentCount(), Currency{});
    };
    // Cancel is pressed between runs, yet the second run must see CancelState false and a zero
    // count, so each start resets both.
    form.cmCancel_Click();
    run();
    EXPECT_EQ(worker.runs, 2);
}

// Marks a step that calls SetCurrentCount by name with no argument, so its default is used.
constexpr double kDefault = -1000;

struct CountCase {
    const char* name;
    double total;
    std::vector<double> steps; // kDefault: the default argument
    double current;
    int bar;
};

class SlowOperationCounts : public SlowOperation,
                            public ::testing::WithParamInterface<CountCase> {};

TEST_P(SlowOperationCounts, MoveTheBar)
{
    const CountCase& c = GetParam();
    form.SetTotalCount(Currency::fromDouble(c.total));
    for (double step : c.steps) {
        if (step == kDefault)
            callByName(&form, QStringLiteral("SetCurrentCount"));
        else
            form.SetCurrentCount(Currency::fromDouble(step));
    }
    EXPECT_EQ(form.currentCount(), Currency::fromDouble(c.current));
    EXPECT_EQ(form.theProgressBar()->value(), c.bar);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlowOperationCounts,
    ::testing::Values(CountCase{"DefaultAdds", 10, {kDefault, kDefault}, 2, 20},
                      CountCase{"OneAddsRatherThanSets", 10, {5, 1}, 6, 60},
                      CountCase{"AboveOneSets", 10, {3, 5}, 5, 50},
                      CountCase{"FractionAdds", 10, {5, 0.5}, 5.5, 55},
                      CountCase{"HalfRoundsDownToEven", 8, {kDefault}, 1, 12},
                      CountCase{"HalfRoundsUpToEven", 8, {3}, 3, 38},
                      CountCase{"AboveTotalPinsAtMax", 4, {9}, 9, 100},
                      CountCase{"NegativePinsAtMin", 4, {2, -3}, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlowOperation, EstimatesFromTheBarAndFromTheCounts)
{
    run(); // sets the start time to 100
    // Until something is counted, the remaining time shows "?".
    EXPECT_EQ(form.labEstimated()->text(), "Left: ?");
    now = 160.0;
    form.estimationTimer_Timer();
    EXPECT_EQ(form.labEstimated()->text(), "Left: ?") << "nothing counted yet";
    EXPECT_EQ(form.labElapsed()->text(), "Elapsed: 60 sec ");

    form.SetTotalCount(Currency::fromUnits(8));
    form.SetCurrentCount(Currency::fromUnits(2)); // 25 %: 100 * 60 / 25 - 60
    EXPECT_EQ(form.labEstimated()->text(), "Left: 3 min 0 sec ");
    EXPECT_EQ(form.labElapsed()->text(), "Elapsed: 60 sec ");

    // Counting at 3725 s past the start, with half done, gives a remaining time equal to the
    // elapsed time.
    now = 100.0 + 3725.0;
    form.SetCurrentCount(Currency::fromUnits(4)); // 50 %
    EXPECT_EQ(form.labElapsed()->text(), "Elapsed: 1 h 2 min 5 sec ");
    EXPECT_EQ(form.labEstimated()->text(), "Left: 1 h 2 min 5 sec ");

    now = 100.0 + 90.0;
    form.estimationTimer_Timer(); // 8 * 90 / 4 - 90
    EXPECT_EQ(form.labEstimated()->text(), "Left: 1 min 30 sec ");
    EXPECT_EQ(form.labElapsed()->text(), "Elapsed: 1 min 30 sec ");

    form.SetInfo(QStringLiteral("7"));
    EXPECT_EQ(form.labInfo()->text(), "Found: 7");
}

TEST_F(SlowOperation, CountingWithoutTotalIsAnArithmeticError)
{
    // With no total set, counting raises error 11.
    EXPECT_EQ(errorOf([&] { form.SetCurrentCount(); }), 11);
}

TEST(SlowOperationDuration, FormatsLeftToRight)
{
    // Minutes appear only above 60 s and hours only above 3600 s. After hours the seconds left are
    // not turned into minutes (3660 gives "1 h 60 sec"), and zero minutes are dropped. Negative
    // values stay in seconds.
    const struct {
        long long seconds;
        const char* text;
    } table[] = {{0, "0 sec "},           {59, "59 sec "},
                 {60, "60 sec "},         {61, "1 min 1 sec "},
                 {3600, "60 min 0 sec "}, {3601, "1 h 1 sec "},
                 {3660, "1 h 60 sec "},   {3725, "1 h 2 min 5 sec "},
                 {-5, "-5 sec "}};
    for (const auto& row : table)
        EXPECT_EQ(frmSlowOperation::FormatDuration(row.seconds), row.text) << row.seconds;
}

// With both pressed, Cancel's error wins. Pressing either one stops the timer. After that, Idle,
// SetInfo and SetCurrentCount raise the error on every call and leave the labels, count and bar as
// they were.
TEST_F(SlowOperation, CancelAndStopRaiseFromEveryLaterIdleAndFreezeTheLabels)
{
    const struct {
        bool cancel;
        bool stop;
        int error;
    } table[] = {{true, false, ErrCancelPressed},
                 {false, true, ErrStopPressed},
                 {true, true, ErrCancelPressed}};
    for (const auto& row : table) {
        ScriptedModalDriver local;
        frmSlowOperation dialog;
        dialog.SetTotalCount(Currency::fromUnits(10));
        dialog.SetCurrentCount(Currency::fromUnits(2));
        dialog.SetInfo(QStringLiteral("1"));
        dialog.estimationTimer()->start();
        if (row.stop)
            dialog.cmStop()->click();
        if (row.cancel)
            dialog.cmCancel()->click();
        EXPECT_FALSE(dialog.estimationTimer()->isActive());
        EXPECT_EQ(dialog.CancelState(), row.cancel);
        EXPECT_EQ(dialog.StopState(), row.stop);
        EXPECT_EQ(errorOf([&] { dialog.Idle(); }), row.error);
        EXPECT_EQ(errorOf([&] { dialog.Idle(); }), row.error) << "the flag stays set";
        EXPECT_EQ(errorOf([&] { dialog.SetInfo(QStringLiteral("9")); }), row.error);
        EXPECT_EQ(errorOf([&] { dialog.SetCurrentCount(); }), row.error);
        EXPECT_EQ(dialog.labInfo()->text(), "Found: 1");
        EXPECT_EQ(dialog.currentCount(), Currency::fromUnits(2));
        EXPECT_EQ(dialog.theProgressBar()->value(), 20);
        dialog.SetTotalCount(Currency::fromUnits(20));
        EXPECT_EQ(dialog.theProgressBar()->value(), 0) << "only the total still resets the bar";
    }
}

TEST_F(SlowOperation, WorkerSeesCancelAsAnErrorAndTheDialogStillCloses)
{
    int seen = 0;
    worker.body = [&](ISlowOperationPresentation& view, QObject*) {
        view.SetTotalCount(Currency::fromUnits(3));
        seen = resumeNext([&] {
                   for (;;)
                       view.Idle();
               }).number;
    };
    // Stop is clicked while the dialog pumps events, so the worker's Idle loop ends only through
    // the raised error. The dialog still closes with the usual 780 ms pause.
    driver.onPump([&] { form.cmStop()->click(); });
    run();
    EXPECT_EQ(seen, ErrStopPressed);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(sleeps, std::vector<int>{780});
}

TEST_F(SlowOperation, ClosingTheWindowDuringTheRunCancelsItInsteadOfClosing)
{
    bool visibleAfterClose = false;
    int seen = 0;
    // reject during a run leaves the dialog open and sets the cancel flag, which the next Idle
    // raises; the dialog closes once the worker returns.
    worker.body = [&](ISlowOperationPresentation& view, QObject*) {
        form.reject();
        visibleAfterClose = form.isVisible();
        seen = errorOf([&] { view.Idle(); });
    };
    run();
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(seen, ErrCancelPressed);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SlowOperation, AnErrorTheWorkerLetsThroughReachesTheCallerAfterTheDialogClosed)
{
    // An error the worker does not catch leaves StartIterations only after the dialog is hidden
    // and the cursor is restored. An unknown member name gives ErrMemberNotFound.
    worker.body = [](ISlowOperationPresentation&, QObject*) { raiseError(ErrObjectNotSet); };
    driver.onModal([](QDialog&) {}, QStringLiteral("frmSlowOperation"));
    EXPECT_EQ(
        errorOf([&] { form.StartIterations(&worker, QStringLiteral("Run"), nullptr, nullptr); }),
        ErrObjectNotSet);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    driver.onModal([](QDialog&) {}, QStringLiteral("frmSlowOperation"));
    EXPECT_EQ(errorOf([&] {
                  form.StartIterations(&worker, QStringLiteral("NoSuchMember"), nullptr, nullptr);
              }),
              ErrMemberNotFound);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace rv

#include "SlowOperationTest.moc"
