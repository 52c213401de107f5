// Items pushed to a worker queue are each handled once, on a worker when there is one, and
// none is dropped when the queue is destroyed.
#include "platform/work/WorkerQueue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

namespace rv {
namespace {

using namespace std::chrono_literals;

struct Handled {
    std::mutex mutex;
    std::condition_variable opened;
    bool gateOpen = false;
    std::vector<int> items;
    std::vector<std::thread::id> threads;
};

TEST(WorkerQueue, DestroyingItHandlesEveryItemPushedOnce)
{
    constexpr int kItems = 50;
    for (const int workers : {0, 1, 3}) {
        SCOPED_TRACE(workers);
        Handled handled;
        {
            // The workers wait at the gate until every item is pushed, so that the queue
            // still holds items when it is destroyed.
            std::optional<WorkerQueue<std::unique_ptr<int>>> queue;
            queue.emplace(workers, [&](std::unique_ptr<int> item) {
                std::unique_lock lock(handled.mutex);
                handled.opened.wait_for(lock, 60s, [&] { return handled.gateOpen; });
                handled.items.push_back(*item);
                handled.threads.push_back(std::this_thread::get_id());
            });
            ASSERT_EQ(queue->workers(), workers);
            if (workers == 0) {
                const std::lock_guard lock(handled.mutex);
                handled.gateOpen = true;
            }
            for (int i = 0; i < kItems; ++i)
                queue->push(std::make_unique<int>(i));
            {
                const std::lock_guard lock(handled.mutex);
                handled.gateOpen = true;
            }
            handled.opened.notify_all();
            queue.reset();
        }
        std::vector<int> expected(kItems);
        std::iota(expected.begin(), expected.end(), 0);
        std::sort(handled.items.begin(), handled.items.end());
        EXPECT_EQ(handled.items, expected);
        const std::thread::id caller = std::this_thread::get_id();
        // Without a worker the caller handles each item; with one, never the caller.
        for (const std::thread::id thread : handled.threads)
            EXPECT_EQ(thread == caller, workers == 0);
    }
}

} // namespace
} // namespace rv
