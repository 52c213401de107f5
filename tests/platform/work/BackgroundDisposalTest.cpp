// What is handed over for freeing is freed in turn, and never on the thread that hands it over.
#include "platform/work/BackgroundDisposal.h"
#include "platform/work/FreedMemory.h"
#include "support/DisposalWait.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rv {
namespace {

using namespace std::chrono_literals;

// What the freed objects saw, kept alive by each of them until the last is gone.
struct Freeing {
    std::mutex mutex;
    std::condition_variable changed;
    bool gateOpen = false;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
};

class Recorder {
public:
    Recorder(std::shared_ptr<Freeing> freeing, int id, bool waitsAtGate)
        : freeing_(std::move(freeing)), id_(id), waitsAtGate_(waitsAtGate)
    {
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder()
    {
        std::unique_lock lock(freeing_->mutex);
        if (waitsAtGate_)
            freeing_->changed.wait_for(lock, 60s, [&] { return freeing_->gateOpen; });
        freeing_->order.push_back(id_);
        freeing_->threads.push_back(std::this_thread::get_id());
        freeing_->changed.notify_all();
    }

private:
    std::shared_ptr<Freeing> freeing_;
    int id_;
    bool waitsAtGate_;
};

TEST(BackgroundDisposal, FreesInTheOrderHandedOverOnAThreadOfItsOwn)
{
    const auto freeing = std::make_shared<Freeing>();
    constexpr int kCount = 20;
    // The first one holds the freeing thread until all others are pending, so that the order
    // they are freed in is the queue's, not the timing's. Of two kinds, as any may be handed
    // over.
    for (int id = 0; id < kCount; ++id) {
        if (id % 2 == 0)
            BackgroundDisposal::dispose(std::make_unique<Recorder>(freeing, id, id == 0));
        else
            BackgroundDisposal::dispose(std::make_shared<Recorder>(freeing, id, false));
    }
    std::unique_lock lock(freeing->mutex);
    freeing->gateOpen = true;
    freeing->changed.notify_all();
    ASSERT_TRUE(freeing->changed.wait_for(
        lock, 60s, [&] { return freeing->order.size() == static_cast<size_t>(kCount); }))
        << freeing->order.size() << " freed";

    std::vector<int> expected;
    for (int id = 0; id < kCount; ++id)
        expected.push_back(id);
    EXPECT_EQ(freeing->order, expected);
    for (const std::thread::id thread : freeing->threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(thread, freeing->threads.front());
    }
}

// What is handed over as large is freed and then the memory handed back to the system, on the
// disposal's thread; what is handed over plainly is only freed.
TEST(BackgroundDisposal, HandsTheMemoryBackAfterFreeingWhatIsLarge)
{
    waitForBackgroundDisposal();
    const std::uint64_t before = freedMemoryReturns();
    struct Freed {
        Freed(std::uint64_t* returns, std::thread::id* thread)
            : returnsWhenFreed(returns), freedOn(thread)
        {
        }
        Freed(const Freed&) = delete;
        Freed& operator=(const Freed&) = delete;
        std::uint64_t* returnsWhenFreed;
        std::thread::id* freedOn;
        ~Freed()
        {
            *returnsWhenFreed = freedMemoryReturns();
            *freedOn = std::this_thread::get_id();
        }
    };
    std::uint64_t returnsWhenFreed = 0;
    std::thread::id freedOn;
    BackgroundDisposal::dispose(std::make_unique<Freed>(&returnsWhenFreed, &freedOn));
    waitForBackgroundDisposal();
    EXPECT_EQ(freedMemoryReturns(), before);

    BackgroundDisposal::disposeReturningMemory(
        std::make_unique<Freed>(&returnsWhenFreed, &freedOn));
    waitForBackgroundDisposal();
    EXPECT_EQ(returnsWhenFreed, before); // freed first
    EXPECT_EQ(freedMemoryReturns(), before + 1);
    EXPECT_NE(freedOn, std::this_thread::get_id());
}

} // namespace
} // namespace rv
