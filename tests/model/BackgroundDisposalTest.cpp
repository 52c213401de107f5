// What is handed over for freeing is freed in turn, and never on the thread that hands it over.
#include "model/BackgroundDisposal.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rv::model {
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

} // namespace
} // namespace rv::model
