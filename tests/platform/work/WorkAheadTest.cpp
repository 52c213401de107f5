#include "platform/work/WorkAhead.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace rv {
namespace {

using namespace std::chrono_literals;
using testing::waitFor;

TEST(WorkAhead, ResultsComeInOrderErrorsGoToTheirTakerAndPassedOverOnesAreGone)
{
    std::atomic<int> runs = 0;
    WorkAhead<int> ahead(40,
                         [&](std::size_t position, std::stop_token) {
                             ++runs;
                             if (position == 7)
                                 throw std::runtime_error("unreadable");
                             return int(position) * 3;
                         },
                         {}, {.workers = 3, .window = 6});
    for (std::size_t position = 0; position < 7; ++position)
        EXPECT_EQ(ahead.take(position, {}), int(position) * 3);
    EXPECT_THROW(ahead.take(7, {}), std::runtime_error);
    // Taken or passed over: nothing to give, and the taker does that work itself.
    EXPECT_EQ(ahead.take(7, {}), std::nullopt);
    EXPECT_EQ(ahead.take(20, {}), 60);
    EXPECT_EQ(ahead.take(12, {}), std::nullopt);
    EXPECT_EQ(ahead.take(39, {}), 117);
    // The positions passed over and not begun by then never ran.
    EXPECT_LT(runs, 40);
    EXPECT_EQ(ahead.core().bytesInFlight(), 0);
}

// The work of each position holds its cost until the taker has its result: here 40 bytes
// each, except position 3 with 500, within a budget of 100.
TEST(WorkAhead, WorkBegunAndNotTakenStaysWithinTheBytesAndALargeOneRunsAlone)
{
    std::atomic<bool> release = false;
    std::atomic<int> begun = 0;
    std::atomic<int> running = 0;
    std::atomic<int> runningBeside3 = -1;
    const auto cost = [](std::size_t position) -> qint64 { return position == 3 ? 500 : 40; };
    WorkAhead<int> ahead(12,
                         [&](std::size_t position, std::stop_token) {
                             ++running;
                             ++begun;
                             if (position == 0)
                                 while (!release)
                                     std::this_thread::sleep_for(1ms);
                             if (position == 3)
                                 runningBeside3 = running - 1;
                             --running;
                             return int(position);
                         },
                         cost, {.workers = 4, .window = 12, .bytes = 100});
    std::atomic<int> waits = 0;
    std::atomic<bool> twoBegun = false;
    std::thread releaser([&] {
        twoBegun = waitFor([&] { return begun >= 2 && waits >= 2; });
        release = true;
    });
    const auto whileWaiting = [&] {
        // While the first is held, a third of 40 would pass the budget.
        if (!release) {
            EXPECT_LE(begun, 2);
            EXPECT_LE(ahead.core().bytesInFlight(), 100);
        }
        ++waits;
    };
    for (std::size_t position = 0; position < 12; ++position)
        ASSERT_EQ(ahead.take(position, whileWaiting), int(position));
    releaser.join();
    EXPECT_TRUE(twoBegun);
    EXPECT_EQ(runningBeside3, 0);
    // Position 3 alone, never beside another.
    EXPECT_EQ(ahead.core().mostBytesInFlight(), 500);
    EXPECT_EQ(ahead.core().bytesInFlight(), 0);
}

// Asking a cost may take a look at a file: several workers ask at once, and only a few
// positions ahead of those begun, as each may hold its file open until it runs.
TEST(WorkAhead, CostsAreAskedSideBySideAndOnlyAFewAhead)
{
    constexpr int kWorkers = 3;
    std::atomic<int> asking = 0;
    std::atomic<int> asked = 0;
    std::atomic<int> begun = 0;
    std::atomic<int> mostAhead = 0;
    std::atomic<bool> sideBySide = false;
    std::atomic<bool> alone = false; // a cost waited in vain for another beside it
    const auto cost = [&](std::size_t) -> qint64 {
        ++asking;
        const int ahead = ++asked - begun;
        for (int most = mostAhead; ahead > most && !mostAhead.compare_exchange_weak(most, ahead);)
            ;
        if (!sideBySide && !alone) {
            if (waitFor([&] { return asking >= 2 || sideBySide; }))
                sideBySide = true;
            else
                alone = true;
        }
        --asking;
        return 1;
    };
    WorkAhead<int> ahead(40,
                         [&](std::size_t position, std::stop_token) {
                             ++begun;
                             return int(position);
                         },
                         cost, {.workers = kWorkers, .window = 40});
    for (std::size_t position = 0; position < 40; ++position)
        ASSERT_EQ(ahead.take(position, {}), int(position));
    EXPECT_TRUE(sideBySide);
    // Asked and not yet begun: a position a worker at most, and those begun whose run has
    // not started yet.
    EXPECT_LE(mostAhead, 2 * kWorkers);
}

} // namespace
} // namespace rv
