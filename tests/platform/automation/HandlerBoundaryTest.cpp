// Errors raised inside event handlers end the handler, never the program.
#include "platform/automation/HandlerBoundary.h"
#include "platform/automation/AutomationError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace rv {
namespace {

class Sender : public QObject {
    Q_OBJECT
signals:
    void changed(int number, const QString& text);
};

class Receiver : public QObject {
    Q_OBJECT
public:
    void takeNumber(int number)
    {
        numbers << number;
        raiseError(ErrObjectNotSet);
    }
    QList<int> numbers;
};

// A widget whose key handler fails halfway.
class FailingWidget : public QWidget {
public:
    int reached = 0;

protected:
    void keyPressEvent(QKeyEvent*) override
    {
        runHandler([&] {
            ++reached;
            raiseError(ErrObjectNotSet);
            ++reached;
        });
    }
};

TEST(HandlerBoundary, SlotsThatRaiseEndThereAndTakeTheArgumentsTheyName)
{
    Sender sender;
    Receiver receiver;
    QStringList heard;
    // A lambda taking both arguments, one taking the first only, a member taking the first.
    connectHandler(&sender, &Sender::changed, &receiver, [&](int number, const QString& text) {
        heard << QString::number(number) + text;
        throw AutomationError(ErrInvalidProcedureCall, "failed");
    });
    connectHandler(&sender, &Sender::changed, &receiver, [&](int number) {
        heard << QString::number(number);
        throw std::runtime_error("not an automation error");
    });
    connectHandler(&sender, &Sender::changed, &receiver, &Receiver::takeNumber);
    connectHandler(&sender, &Sender::changed, &receiver, [&] { heard << "none"; });
    emit sender.changed(7, "x");
    // Every slot ran to the point where it raised; none kept the next from running.
    EXPECT_EQ(heard, (QStringList{"7x", "7", "none"}));
    EXPECT_EQ(receiver.numbers, QList<int>{7});
}

TEST(HandlerBoundary, ATimerSlotThatRaisesLeavesTheEventLoopRunning)
{
    QObject context;
    QTimer timer;
    timer.setInterval(1);
    int ticks = 0;
    connectHandler(&timer, &QTimer::timeout, &context, [&] {
        ++ticks;
        raiseError(ErrObjectNotSet);
    });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    while (ticks < 3 && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(ticks, 3);
}

TEST(HandlerBoundary, AnEventOverrideThatRaisesEndsThere)
{
    FailingWidget widget;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    EXPECT_EQ(widget.reached, 1);
    // A handler with a result answers the fallback when it raised.
    EXPECT_TRUE(runHandler(true, []() -> bool { raiseError(ErrObjectNotSet); }));
    EXPECT_FALSE(runHandler(true, [] { return false; }));
}

} // namespace
} // namespace rv

#include "HandlerBoundaryTest.moc"
