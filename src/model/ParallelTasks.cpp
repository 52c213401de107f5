/*
 * Runs count indexed tasks on the calling thread plus helper threads, each thread repeatedly
 * claiming the next index from a shared atomic counter until it reaches count.
 */
#include "ParallelTasks.h"

#include "platform/work/WorkAheadCore.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace rv::model {

void runInParallel(int count, const std::function<void(int)>& task)
{
    std::atomic<int> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        // Each index is claimed by exactly one thread; once the counter passes count, every thread
        // stops.
        for (int i = next++; i < count; i = next++) {
            try {
                task(i);
            } catch (...) {
                // Only the first exception is kept; the others are dropped, and the remaining
                // tasks still run.
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    {
        // With count 0 there are no helpers and work returns at once; with count 3 and 8 workers,
        // two helpers join the caller.
        const int threads = std::min(WorkAheadCore::defaultWorkers(), count);
        // Each jthread joins when this block ends, so every task has finished before failure is
        // read.
        std::vector<std::jthread> helpers;
        for (int i = 1; i < threads; ++i)
            helpers.emplace_back(work);
        work();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace rv::model
