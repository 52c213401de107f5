#include "platform/work/PumpClock.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

// A loop of many short steps looks at the messages once an interval, not once a step.
TEST(PumpClock, DueOnceAnIntervalWhateverTheNumberOfSteps)
{
    qint64 now = 1000;
    PumpClock clock(20, [&] { return now; });
    int due = 0;
    // 1,000 steps, ten a millisecond.
    for (int step = 1; step <= 1000; ++step) {
        if (step % 10 == 0)
            ++now;
        if (clock.due())
            ++due;
    }
    EXPECT_EQ(due, 5); // 100 ms
    // A step longer than the interval is followed by a look at once.
    now += 500;
    EXPECT_TRUE(clock.due());
    EXPECT_FALSE(clock.due());
}

} // namespace
} // namespace rv
